#include "tools/qvpack/import/SitemapConvert.h"

#include "navpane/TreeImages.h"
#include "tools/qvpack/TextEscapes.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace qv::pack {
namespace {

std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string Picture(int image) {
    const std::string_view name = TreeImageName(image);
    return name.empty() ? std::to_string(image) : std::string(name);
}

std::string Topics(const std::vector<std::string>& topics) {
    std::string out;
    for (const auto& t : topics) {
        out += " | " + EscapeField(t);
    }
    return out;
}

// The resolved topics of an entry; Locals that name nothing usable are counted.
std::vector<std::string> ResolvedTopics(const TSitemapEntry& entry, const TTopicResolver& resolve,
                                        std::size_t& dropped) {
    std::vector<std::string> topics;
    for (const auto& local : entry.AllParams("local")) {
        if (local.empty()) {
            continue;
        }
        std::string topic = resolve(local);
        if (topic.empty()) {
            ++dropped;
        } else if (std::find(topics.begin(), topics.end(), topic) == topics.end()) {
            topics.push_back(std::move(topic));
        }
    }
    return topics;
}

void NoteDropped(std::size_t dropped, const char* where, TConvertReport& report) {
    if (dropped > 0) {
        report.Notes.push_back(std::to_string(dropped) + " " + where +
                               " references lead outside the project or to nothing and were "
                               "left out");
    }
}

} // namespace

std::string SitemapToTocText(const TSitemap& map, const TTopicResolver& resolve,
                             TConvertReport& report) {
    const bool folders = map.Property("imagetype") == "Folder";
    std::string out = "# Contents imported from HTML Help: caption | topic | picture.\n";
    std::size_t dropped = 0;
    std::size_t merges = 0;
    std::vector<const TSitemapEntry*> nodes;
    for (const auto& e : map.Entries) {
        if (!e.Param("merge").empty() && e.Param("name").empty() && e.Param("local").empty()) {
            ++merges;
        } else {
            nodes.push_back(&e);
        }
    }
    int previous = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TSitemapEntry& e = *nodes[i];
        // A list opened twice in a row makes a node a grandchild of the one before; the
        // tree has no such step, so it becomes a child.
        const int depth = std::min(e.Depth, previous + 1);
        const bool hasChildren = i + 1 < nodes.size() && nodes[i + 1]->Depth > e.Depth;
        previous = depth;

        std::string local = e.Param("local");
        std::string caption = e.Param("name");
        if (caption.empty()) {
            caption = local.empty() ? "Untitled" : local;
        }
        std::string topic;
        if (!local.empty()) {
            topic = resolve(local);
            dropped += topic.empty() ? 1 : 0;
        }
        int image = 0;
        if (const auto n = Number(e.Param("imagenumber")); n && *n > 0 && *n < kTreeImageCount) {
            image = *n;
        } else if (folders && hasChildren) {
            image = tiFolderClosed;
        }
        std::string line(static_cast<std::size_t>(depth) * 4, ' ');
        line += EscapeField(caption);
        if (!topic.empty() || image != 0) {
            line += " |";
            if (!topic.empty()) {
                line += " " + EscapeField(topic);
            }
        }
        if (image != 0) {
            line += " | " + Picture(image);
        }
        out += line + "\n";
        ++report.Written;
    }
    NoteDropped(dropped, "contents", report);
    if (merges > 0) {
        report.Notes.push_back(std::to_string(merges) +
                               " contents entries merge other compiled files; they were left out");
    }
    return out;
}

std::string SitemapToKeywordsText(const TSitemap& map, const TTopicResolver& resolve,
                                  TConvertReport& report) {
    struct TLine {
        int Depth = 0;
        std::string Keyword;
        std::vector<std::string> Topics;
        std::string SeeAlso;
    };
    std::vector<TLine> lines;
    std::map<std::string, std::vector<std::string>> topicsOf; // main keyword -> topics
    std::vector<std::string> path;                            // names from depth 1 down
    std::size_t dropped = 0;
    int previous = -1;
    for (const auto& e : map.Entries) {
        const int depth = std::min(e.Depth, previous + 1);
        previous = depth;
        TLine line;
        line.Depth = depth;
        // Sphinx names index entries by "Keyword"; HTML Help Workshop by "Name".
        std::string name = e.Param("name");
        if (name.empty()) {
            name = e.Param("keyword");
        }
        if (depth == 0) {
            path.clear();
            line.Keyword = name;
        } else {
            path.resize(static_cast<std::size_t>(depth - 1));
            path.push_back(name);
            for (const auto& part : path) {
                line.Keyword += (line.Keyword.empty() ? "" : ", ") + part;
            }
        }
        if (name.empty()) {
            line.Keyword.clear(); // left out below, with its sub-keywords when it is a main one
        }
        line.Topics = ResolvedTopics(e, resolve, dropped);
        line.SeeAlso = e.Param("see also");
        if (depth == 0 && !line.Topics.empty()) {
            auto& known = topicsOf[line.Keyword];
            known.insert(known.end(), line.Topics.begin(), line.Topics.end());
        }
        lines.push_back(std::move(line));
    }
    // Resolve "See Also" first: it may name a keyword further down.
    std::size_t unresolved = 0;
    for (TLine& line : lines) {
        // Sphinx marks a keyword that only heads sub-keywords by a "See Also" of itself.
        if (line.Topics.empty() && !line.SeeAlso.empty() && line.SeeAlso != line.Keyword) {
            if (const auto it = topicsOf.find(line.SeeAlso); it != topicsOf.end()) {
                line.Topics = it->second;
            } else {
                ++unresolved;
            }
        }
    }
    // Each main keyword with its sub-keywords. A keyword that leads nowhere would only
    // disappoint in the index and is left out; a main keyword without topics of its own
    // stays, written without a bar, as the heading of sub-keywords that lead somewhere.
    std::string out = "# Keywords imported from HTML Help: keyword | topic | topic ...\n";
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].Depth > 0) {
            ++end;
        }
        const TLine& main = lines[i];
        std::vector<const TLine*> subs;
        for (std::size_t k = i + 1; k < end; ++k) {
            if (!lines[k].Keyword.empty() && !lines[k].Topics.empty()) {
                subs.push_back(&lines[k]);
            }
        }
        i = end;
        if (main.Keyword.empty() || (main.Topics.empty() && subs.empty())) {
            continue;
        }
        out += EscapeField(main.Keyword) + Topics(main.Topics) + "\n";
        for (const TLine* sub : subs) {
            out += "    " + EscapeField(sub->Keyword) + Topics(sub->Topics) + "\n";
        }
        report.Written += 1 + subs.size();
    }
    NoteDropped(dropped, "index", report);
    if (unresolved > 0) {
        report.Notes.push_back(std::to_string(unresolved) +
                               " \"See Also\" keywords name no keyword of the index and were left "
                               "out");
    }
    return out;
}

} // namespace qv::pack
