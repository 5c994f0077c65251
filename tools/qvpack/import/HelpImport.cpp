/*
 * Resolves links found in imported help into entry names of the import folder, and writes the
 * contents and index as toc.txt and keywords.txt. ResolveLocal is the one path for every link:
 * both writers pass it to the sitemap converters. Each writer checks its generated text by
 * compiling it before it is saved.
 */
#include "tools/qvpack/import/HelpImport.h"
#include "engine/parse/UrlHelpers.h"

#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/KeywordsText.h"
#include "tools/qvpack/TocText.h"
#include "tools/qvpack/import/Sitemap.h"
#include "tools/qvpack/import/SitemapConvert.h"

#include <algorithm>
#include <cctype>

namespace qv::pack {
namespace {

// Accepts upper- and lowercase hex digits and returns -1 for anything else.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

} // namespace

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a complete "%HH" is decoded: "a%20b" becomes "a b", while a trailing "%2" is copied
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ResolveLocal(const std::string& local, const std::string& baseDir,
                         const std::function<bool(const std::string&)>& exists,
                         const TImportFolder& folder) {
    std::string text = local;
    if (IsExternalAddress(text)) {
        return text;
    }
    bool fromTop = false;
    const std::string lower = LowerAscii(text);
    // For an ms-its link such as "ms-its:x.chm::/a/b.htm#s", the part after "::" is kept and
    // resolved from the top, giving "a/b.htm" with anchor "s".
    if (lower.starts_with("ms-its:") || lower.starts_with("mk:@msitstore:") ||
        lower.starts_with("its:")) {
        const std::size_t sep = text.find("::");
        if (sep == std::string::npos) {
            return {};
        }
        text = text.substr(sep + 2);
        fromTop = true;
    } else if (text.find("://") != std::string::npos) {
        return {}; // another scheme (file://, javascript:...) names nothing in the book
    }
    std::string anchor;
    if (const std::size_t hash = text.find('#'); hash != std::string::npos) {
        anchor = text.substr(hash + 1);
        text.erase(hash);
    }
    // The query is cut only after the anchor has been taken off, so a "?" inside the anchor
    // survives.
    if (const std::size_t query = text.find('?'); query != std::string::npos) {
        text.erase(query);
    }
    std::replace(text.begin(), text.end(), '\\', '/');
    if (!text.empty() && text.front() == '/') {
        // All leading slashes are removed; a link made only of slashes leaves empty text and
        // resolves to nothing.
        text.erase(0, text.find_first_not_of('/'));
        fromTop = true;
    }
    if (text.empty()) {
        return {};
    }
    // Relative links are joined to baseDir, and the result must pass SafeRelativeName or the link
    // resolves to an empty string.
    auto name = SafeRelativeName(fromTop || baseDir.empty() ? text : baseDir + "/" + text);
    if (!name) {
        return {};
    }
    // An escaped name like "a%20b.htm" that is not in the help is tried decoded, and the decoded
    // name is kept only if "a b.htm" exists.
    if (!exists(*name) && name->find('%') != std::string::npos) {
        if (auto decoded = SafeRelativeName(PercentDecoded(*name)); decoded && exists(*decoded)) {
            name = decoded;
        }
    }
    return folder.EntryFor(*name) + (anchor.empty() ? "" : "#" + anchor);
}

void WriteContentsFile(std::string_view bytes, int codePage, const std::string& baseDir,
                       const std::function<bool(const std::string&)>& exists, TImportFolder& folder,
                       TImportResult& result) {
    const TSitemap map = ReadSitemap(bytes, codePage);
    TConvertReport report;
    const std::string text = SitemapToTocText(
        map, [&](const std::string& l) { return ResolveLocal(l, baseDir, exists, folder); },
        report);
    // Compiling the generated text first means a conversion error surfaces before toc.txt is
    // written.
    CompileTocText(text, "toc.txt"); // what we write must build
    folder.WriteSourceFile("toc.txt", text);
    result.ContentsNodes = report.Written;
    result.HasContents = true;
    result.Notes.insert(result.Notes.end(), report.Notes.begin(), report.Notes.end());
}

void WriteIndexFile(std::string_view bytes, int codePage, const std::string& baseDir,
                    const std::function<bool(const std::string&)>& exists, TImportFolder& folder,
                    TImportResult& result) {
    const TSitemap map = ReadSitemap(bytes, codePage);
    TConvertReport report;
    const std::string text = SitemapToKeywordsText(
        map, [&](const std::string& l) { return ResolveLocal(l, baseDir, exists, folder); },
        report);
    CompileKeywordsText(text, "keywords.txt");
    folder.WriteSourceFile("keywords.txt", text);
    result.Keywords = report.Written;
    // The index counts as present only when at least one keyword was written.
    result.Settings.HasIndex = report.Written > 0;
    result.Notes.insert(result.Notes.end(), report.Notes.begin(), report.Notes.end());
}

} // namespace qv::pack
