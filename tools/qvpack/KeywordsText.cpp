#include "tools/qvpack/KeywordsText.h"

#include "navpane/KeywordData.h"
#include "platform/TextCompare.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/TextEscapes.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace qv::pack {
namespace {

constexpr std::string_view kHeader = "# Keywords: keyword | topic | topic ...\n"
                                     "# Indent sub-keywords under their main keyword.\n";

// One parsed source line: the keyword and its non-empty topic references.
struct TKeywordLine {
    std::string Keyword;
    std::vector<std::string> Topics;
};

// A main keyword with its own index lines (none for a plain heading) and sub-keywords.
struct TKeywordGroup {
    std::string Keyword;
    std::vector<std::vector<std::string>> OwnLines; // the topics of each
    std::vector<TKeywordLine> Subs;
};

// Prefixes the message with source name and line, e.g. "keywords.txt:12: empty keyword".
[[noreturn]] void LineError(const std::string& sourceName, int line, const std::string& what) {
    BadInput(sourceName + ":" + std::to_string(line) + ": " + what);
}

void CheckText(const std::string& text, bool isMain, const std::string& sourceName, int line) {
    // These characters would break the compiled form, which separates fields with TAB and lines
    // with CRLF.
    if (text.find_first_of("\t\r\n") != std::string::npos) {
        LineError(sourceName, line, "keywords and topics cannot hold TAB, CR or LF");
    }
    // The separator joins main and sub-keyword in the compiled entry, so a main keyword holding it
    // would read back as a sub-keyword.
    if (isMain && text.find(kSubKeywordSeparator) != std::string::npos) {
        LineError(sourceName, line,
                  "a main keyword cannot hold character 7; indent sub-keywords instead");
    }
}

TKeywordLine ParseLine(const TSourceLine& line, bool isMain, const std::string& sourceName) {
    TKeywordLine k;
    k.Keyword = std::string(TrimText(UnescapeField(line.Fields[0])));
    if (k.Keyword.empty()) {
        LineError(sourceName, line.Number, "empty keyword");
    }
    CheckText(k.Keyword, isMain, sourceName, line.Number);
    for (std::size_t i = 1; i < line.Fields.size(); ++i) {
        std::string topic = UnescapeField(line.Fields[i]);
        CheckText(topic, false, sourceName, line.Number);
        // Empty topics are dropped, so a bar with nothing after it adds no reference.
        if (!topic.empty()) {
            k.Topics.push_back(std::move(topic));
        }
    }
    return k;
}

void AppendLine(std::string& out, std::string_view keyword,
                const std::vector<std::string>& topics) {
    // Every topic, the last too, is followed by a TAB, and the line ends in CRLF; a keyword with
    // no topics becomes the keyword, a TAB and CRLF.
    out += keyword;
    out += '\t';
    for (const auto& t : topics) {
        out += t;
        out += '\t';
    }
    out += "\r\n";
}

std::string TopicFields(const std::vector<std::string_view>& topics, bool barAlways) {
    std::string out;
    bool any = false;
    for (const auto t : topics) {
        if (!t.empty()) {
            out += " | ";
            out += EscapeField(t);
            any = true;
        }
    }
    if (!any && barAlways) {
        out += " |";
    }
    return out;
}

} // namespace

std::string CompileKeywordsText(std::string_view text, const std::string& sourceName) {
    std::vector<TKeywordGroup> groups;
    for (const TSourceLine& line : SplitSourceLines(text)) {
        if (line.Indent == 0) {
            TKeywordLine main = ParseLine(line, true, sourceName);
            TKeywordGroup g;
            g.Keyword = std::move(main.Keyword);
            if (line.HasBar) {
                g.OwnLines.push_back(std::move(main.Topics));
            }
            groups.push_back(std::move(g));
        } else if (groups.empty()) {
            LineError(sourceName, line.Number, "a sub-keyword needs a main keyword above it");
        } else {
            groups.back().Subs.push_back(ParseLine(line, false, sourceName));
        }
    }
    const auto byKeyword = [](const auto& a, const auto& b) {
        return CompareTextLocale(a.Keyword, b.Keyword) < 0;
    };
    // stable_sort keeps equal-ranked keywords in written order, so duplicates sit next to each
    // other for the merge and keep their lines in order.
    std::stable_sort(groups.begin(), groups.end(), byKeyword);
    // A main keyword written more than once becomes one group, so its sub-keywords are
    // sorted together and the index shows them under one heading.
    std::vector<TKeywordGroup> merged;
    for (auto& g : groups) {
        // Only exactly equal text merges; keywords that only compare equal stay separate groups.
        if (!merged.empty() && merged.back().Keyword == g.Keyword) {
            auto& into = merged.back();
            std::move(g.OwnLines.begin(), g.OwnLines.end(), std::back_inserter(into.OwnLines));
            std::move(g.Subs.begin(), g.Subs.end(), std::back_inserter(into.Subs));
        } else {
            merged.push_back(std::move(g));
        }
    }
    std::string out;
    for (auto& g : merged) {
        std::stable_sort(g.Subs.begin(), g.Subs.end(), byKeyword);
        // A heading with neither own lines nor sub-keywords would otherwise vanish from the entry.
        if (g.OwnLines.empty() && g.Subs.empty()) {
            g.OwnLines.emplace_back(); // a lone heading is a keyword without topics
        }
        for (const auto& topics : g.OwnLines) {
            AppendLine(out, g.Keyword, topics);
        }
        for (const auto& sub : g.Subs) {
            AppendLine(out, g.Keyword + kSubKeywordSeparator + sub.Keyword, sub.Topics);
        }
    }
    return out;
}

std::string DecompileKeywords(std::string_view keywordBytes) {
    TKeywordList list;
    list.SetText(keywordBytes);
    std::string out(kHeader);
    std::string current; // the main keyword the last line belonged to
    for (int q = 0; q < list.Count(); ++q) {
        const std::string_view k = TrimText(list.GetKeyword(q));
        const std::vector<std::string_view> topics = SplitTopicReferences(list.GetTopics(q));
        const std::size_t bel = k.find(kSubKeywordSeparator);
        if (bel == std::string_view::npos) {
            if (!k.empty()) {
                out += EscapeField(k) + TopicFields(topics, true) + "\n";
                // current tracks a main keyword that has its own line, so sub-keywords right after
                // it are indented beneath it without a repeated heading.
                current = k;
            }
            continue;
        }
        const std::string_view main = TrimText(k.substr(0, bel));
        const std::string_view sub = TrimText(k.substr(bel + 1));
        if (main.empty()) {
            continue; // a sub-keyword of nothing has no source form
        }
        // A heading line is written only when the main keyword changes. So the entries "a" plus
        // separator plus "b", then "a" plus separator plus "c", give "a" once with two indented
        // lines.
        if (current.empty() || main != current) {
            out += EscapeField(main) + "\n";
            current = main;
        }
        out += "    " + EscapeField(sub) + TopicFields(topics, false) + "\n";
    }
    return out;
}

} // namespace qv::pack
