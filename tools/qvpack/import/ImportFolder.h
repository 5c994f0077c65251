#pragma once
// The source folder an import writes, and the names that may go into it.
//
// Names come from a help project or a compiled file, which may come from anyone: only
// plain relative names below the folder are written, and a file at the top whose name
// the build would take for a special entry (about.htm, config.txt, toc.txt, ...) gets
// "-topic" before its extension, so it stays a topic; links in the pages to it are
// changed to follow (only where a whole attribute value names it).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pack {

// The name with "\" read as "/", "." parts and "x/.." pairs removed; nullopt when it is
// empty, absolute (a leading "/" or a drive letter), climbs above its start, or holds a
// control character.
std::optional<std::string> SafeRelativeName(std::string_view name);

// Whether a topic reference is an address the viewer hands to the system (web, mail, ...).
bool IsExternalAddress(std::string_view reference);

class TImportFolder {
public:
    // Creates the folder; refuses one that exists and holds anything, so an import never
    // overwrites an author's work.
    explicit TImportFolder(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }
    // The entry name a file of the help gets in the book.
    std::string EntryFor(const std::string& relative) const;
    // Writes or copies a file of the help (a safe relative name) under its entry name.
    void Write(const std::string& relative, std::string_view bytes);
    void Copy(const std::string& relative, const std::filesystem::path& from);
    // Writes one of the folder's own files (toc.txt, config.txt, ...) at its top.
    void WriteSourceFile(const std::string& name, std::string_view text);

    std::size_t FilesWritten() const { return files_; }
    const std::vector<std::string>& Renamed() const { return renamed_; }

private:
    std::filesystem::path Prepare(const std::string& relative);
    std::string FollowRenames(const std::string& page, std::string_view html) const;

    std::filesystem::path root_;
    std::size_t files_ = 0;
    std::vector<std::string> renamed_;
};

} // namespace qv::pack
