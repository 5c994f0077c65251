/*
 * Parses the "|KEYWORDS" entry into lines and turns them into the rows and lookups of the index
 * page. SetText splits the raw text into lines, and GetKeyword and GetTopics cut a line at its
 * first TAB. BuildIndexItems walks the lines in order and carries the last main keyword from line
 * to line, so each sub-keyword is placed under it. FindIndexItem searches those rows for the
 * incremental search. SplitTopicReferences and TopicReferenceCaption turn a line's topic part into
 * menu captions.
 */
#include "navpane/KeywordData.h"

#include "container/QVFile.h"
#include "navpane/CaptionBudget.h"
#include "navpane/SearchText.h"
#include "platform/TextCompare.h"

namespace qv {

std::string_view TrimText(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    // Every byte up to 0x20 counts as blank, control characters included.
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') {
        --e;
    }
    return text.substr(b, e - b);
}

void TKeywordList::SetText(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    // A CR, an LF or a CR LF each end one line. For example, "a\r\nb\n" gives "a" and "b", and
    // "a\n\nb" gives "a", "" and "b".
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        lines_.emplace_back(text.substr(start, end - start));
        // A break after the last line does not start another one.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
}

void TKeywordList::LoadFrom(TQVFile& file) {
    lines_.clear();
    // With no entry the list stays empty; a null read also leaves it empty.
    if (!file.EntryExists("|KEYWORDS")) {
        return;
    }
    const TMemoryStream* data = file.ReadEntry("|KEYWORDS");
    if (data != nullptr) {
        SetText(data->View());
    }
}

std::string_view TKeywordList::GetKeyword(int index) const {
    const std::string& line = Line(index);
    const std::size_t tab = line.find('\t');
    return tab == std::string::npos ? std::string_view() : std::string_view(line).substr(0, tab);
}

std::string_view TKeywordList::GetTopics(int index) const {
    const std::string& line = Line(index);
    const std::size_t tab = line.find('\t');
    return tab == std::string::npos ? std::string_view() : std::string_view(line).substr(tab + 1);
}

// Example: the lines "Color", "Color\x07Red" and "Font\x07Size" give the rows "Color"(0), "
// Red"(1), "Font"(2) and "   Size"(2). An empty sub-keyword adds only its main row.
std::vector<TIndexItem> BuildIndexItems(const TKeywordList& keywords) {
    std::vector<TIndexItem> items;
    std::string mainKeyword;
    auto addSub = [&](std::string_view sub, int q) {
        if (!sub.empty()) {
            items.push_back({std::string(kSubKeywordIndent) + std::string(sub), q});
        }
    };
    for (int q = 0; q < keywords.Count(); ++q) {
        const std::string_view k = TrimText(CapCaption(keywords.GetKeyword(q)));
        const std::size_t bel = k.find(kSubKeywordSeparator);
        if (bel == std::string_view::npos) {
            if (!k.empty()) {
                mainKeyword = k;
                items.push_back({mainKeyword, q});
            }
            continue;
        }
        const std::string_view main = TrimText(k.substr(0, bel));
        const std::string_view sub = TrimText(k.substr(bel + 1));
        // A main row is added when no main keyword has been shown yet, or when this line's main
        // part differs from the last one shown.
        if (mainKeyword.empty() || main != mainKeyword) {
            mainKeyword = main;
            items.push_back({mainKeyword, q});
        }
        addSub(sub, q);
    }
    return items;
}

// Scans from the end toward the start, skipping sub rows, and stops at the first main keyword
// lower than the text. `found` ends on the earliest main keyword not lower than it. Example: with
// mains "Apple", "Banana", "Cherry" and typed "b", Cherry sets 2, Banana sets 1, Apple breaks, and
// the result is 1. The result is a row index, not a keyword line.
int FindIndexItem(const std::vector<TIndexItem>& items, std::string_view typed) {
    if (typed.empty()) {
        return -1;
    }
    int found = -1;
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const TIndexItem& item = items[static_cast<std::size_t>(i)];
        if (item.IsSub()) {
            continue;
        }
        if (CompareTextLocale(item.Text, typed) < 0) {
            break;
        }
        found = i;
    }
    return found;
}

// Text after the last TAB is dropped: "a\tb\tc" gives "a" and "b".
std::vector<std::string_view> SplitTopicReferences(std::string_view topics) {
    std::vector<std::string_view> refs;
    std::size_t start = 0;
    for (std::size_t tab; (tab = topics.find('\t', start)) != std::string_view::npos;
         start = tab + 1) {
        refs.push_back(topics.substr(start, tab - start));
    }
    return refs;
}

std::string TopicReferenceCaption(const TQVFile& file, std::string_view reference) {
    const std::size_t hash = reference.find('#');
    // Without '#', substr(0, npos) is the whole reference. "intro.htm#top" gives the title of
    // "intro.htm" and " (top)". The anchor is appended as it stands, without conversion.
    std::string caption = BookTextToUtf8(file.EntryTextByName(reference.substr(0, hash)));
    if (hash != std::string_view::npos) {
        caption += " (";
        caption += reference.substr(hash + 1);
        caption += ")";
    }
    return caption;
}

} // namespace qv
