/*
 * Pairs top-level source file names with the container's special entry names, and translates a
 * special file between its source text and its entry bytes. Packing looks a file up by exact name,
 * extracting looks an entry up case-insensitively. Translation handles the window template itself,
 * passes the configuration through ProtectPasswords, and leaves contents and keywords to
 * SourceForms.
 */
#include "tools/qvpack/SpecialEntries.h"

#include "platform/TemplateText.h"
#include "platform/TextCompare.h"
#include "tools/qvpack/ConfigPassword.h"
#include "tools/qvpack/SourceForms.h"

namespace qv::pack {
namespace {

constexpr TSpecialFile kSpecialFiles[] = {
    {"config.txt", "|CONFIG"},     {"language.txt", "|LANGUAGE"}, {"about.htm", "|ABOUT"},
    {"icon.ico", "|MAINICON"},     {"splash.bmp", "|SPLASHBMP"},  {"mainform.txt", "|MAINFORM"},
    {"toc.txt", "|TOC"},           {"keywords.txt", "|KEYWORDS"},
};

} // namespace

// Pointers to the table's ends, so callers can walk it in its fixed order without seeing the
// array.
const TSpecialFile* SpecialFilesBegin() { return std::begin(kSpecialFiles); }
const TSpecialFile* SpecialFilesEnd() { return std::end(kSpecialFiles); }

std::optional<std::string> SpecialEntryForFile(std::string_view relativePath) {
    for (const auto& s : kSpecialFiles) {
        if (relativePath == s.FileName) {
            return std::string(s.Entry);
        }
    }
    return std::nullopt;
}

std::optional<std::string> FileForSpecialEntry(std::string_view entryName) {
    for (const auto& s : kSpecialFiles) {
        if (SameTextLocale(entryName, s.Entry)) {
            return std::string(s.FileName);
        }
    }
    return std::nullopt;
}

std::string SpecialSourceToEntry(std::string_view entryName, std::string source) {
    if (SameTextLocale(entryName, "|MAINFORM")) {
        return CompileTemplateText(source);
    }
    if (SameTextLocale(entryName, "|CONFIG")) {
        return ProtectPasswords(source);
    }
    // Only names in the table reach CompileSourceForm, with their source file name for messages;
    // any other entry is returned as given.
    if (const auto file = FileForSpecialEntry(entryName)) {
        return CompileSourceForm(entryName, source, *file);
    }
    return source;
}

std::string SpecialEntryToSource(std::string_view entryName, std::string entry) {
    if (SameTextLocale(entryName, "|MAINFORM")) {
        return DecompileTemplate(entry);
    }
    return DecompileSourceForm(entryName, entry);
}

} // namespace qv::pack
