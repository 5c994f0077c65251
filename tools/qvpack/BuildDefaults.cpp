/*
 * Gives a book source the built-in window template, interface texts, contents and configuration
 * when it lacks them, and tells `out` which were added. The HTML pages are gathered first as names
 * with pointers to their bytes, because the contents and configuration are made from them. Each
 * missing default is decided and its source text produced before any is added. Contents and
 * configuration are only made when there is at least one page.
 */
#include "tools/qvpack/BuildDefaults.h"

#include "tools/qvpack/BookDefaults.h"
#include "tools/qvpack/HtmlTitle.h"
#include "tools/qvpack/SpecialEntries.h"

#include <ostream>

namespace qv::pack {

void AddMissingDefaults(TBookContent& content, std::ostream& out) {
    std::vector<TSourcePage> pages;
    for (const auto& e : content.Entries()) {
        // Names starting with '|' are special entries, not pages, so they never feed the contents
        // or title.
        if (!e.Name.empty() && e.Name[0] != '|' && IsHtmlFileName(e.Name)) {
            pages.emplace_back(e.Name, &e.Bytes);
        }
    }
    // Everything the defaults need is worked out before the first is added: adding moves
    // the entries the pages point into.
    struct TDefault {
        const char* Entry;
        const char* File;
        std::string Source;
        const char* Said;
    };
    std::vector<TDefault> missing;
    if (content.Find("|MAINFORM") == nullptr) {
        missing.push_back(
            {"|MAINFORM", "mainform.txt", DefaultMainFormText(),
             "the standard window (contents, topic view, Back, Forward, Home, Print)"});
    }
    if (content.Find("|LANGUAGE") == nullptr) {
        missing.push_back(
            {"|LANGUAGE", "language.txt", DefaultLanguageText(), "English interface texts"});
    }
    // With no pages there are no titles to list, so the book is left without contents.
    if (content.Find("|TOC") == nullptr && !pages.empty()) {
        missing.push_back(
            {"|TOC", "toc.txt", DefaultTocText(pages), "contents made from the pages' titles"});
    }
    if (content.Find("|CONFIG") == nullptr && !pages.empty()) {
        missing.push_back({"|CONFIG", "config.txt",
                           DefaultConfigText(DefaultTitle(pages), StartPage(pages)),
                           "a configuration with the title and start page"});
    }
    for (auto& d : missing) {
        // The editable source form is kept apart from the entry form stored in the book, which
        // SpecialSourceToEntry makes from it.
        content.SourceTexts[d.Entry] = d.Source;
        content.Add(d.Entry, SpecialSourceToEntry(d.Entry, d.Source), d.File);
        out << "no " << d.File << ": added " << d.Said << " (qvpack init writes them to edit)\n";
    }
}

} // namespace qv::pack
