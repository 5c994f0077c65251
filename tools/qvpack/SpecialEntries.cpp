#include "tools/qvpack/SpecialEntries.h"

#include "platform/TextCompare.h"

namespace qv::pack {
namespace {

// The template is packed byte for byte for now; the contents and keyword files are
// compiled from their text forms (SourceForms.h).
constexpr TSpecialFile kSpecialFiles[] = {
    {"config.txt", "|CONFIG"},     {"language.txt", "|LANGUAGE"}, {"about.htm", "|ABOUT"},
    {"icon.ico", "|MAINICON"},     {"splash.bmp", "|SPLASHBMP"},  {"mainform.txt", "|MAINFORM"},
    {"toc.txt", "|TOC"},           {"keywords.txt", "|KEYWORDS"},
};

} // namespace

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

} // namespace qv::pack
