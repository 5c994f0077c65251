#pragma once
// The reader's bookmarks of one book: topics with their place in the page, kept in the
// reader's configuration folder (never in the book, which the viewer only reads).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

struct TBookmark {
    std::string Topic;          // the topic reference, as the contents use it
    std::uint32_t Position = 0; // the page's encoded scroll position
    std::string Title;          // UTF-8, shown in the list

    bool operator==(const TBookmark&) const = default;
};

// The file of a book's bookmarks: $XDG_CONFIG_HOME/qv/bookmarks (~/.config/qv/bookmarks
// when the variable is unset, empty or not an absolute path), named after the book file
// with a hash of its full path, so two books of the same name keep their own lists.
// Nothing of the name can leave that folder. Empty when no folder can be found.
std::filesystem::path BookmarkFile(const std::string& bookPath);

class TBookmarks {
public:
    static constexpr std::size_t kMaxBookmarks = 200;
    static constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;
    static constexpr std::size_t kMaxTextBytes = 1024;

    explicit TBookmarks(std::filesystem::path file) : file_(std::move(file)) {}

    // Reads the file. A missing file is an empty list; a damaged one keeps what can be
    // read of it (lines that do not parse are skipped; a file too large is not read).
    void Load();
    const std::vector<TBookmark>& Items() const { return items_; }
    // The bookmark of a topic (the part before "#" compared without case), or -1.
    int IndexOf(const std::string& topic) const;
    // Puts the bookmark first, replacing the topic's older one, and saves. False when the
    // list could not be written (it stays changed in memory).
    bool Add(TBookmark mark);
    bool Remove(int index);
    // Writes the list through a temporary file renamed over the old one, so a failure
    // midway leaves the old list whole.
    bool Save() const;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::vector<TBookmark> items_;
};

} // namespace qv
