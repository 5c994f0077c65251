#include "tools/qvpack/TocText.h"

#include "navpane/ContentsData.h"
#include "navpane/TreeImages.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/TextEscapes.h"

#include <charconv>
#include <vector>

namespace qv::pack {
namespace {

constexpr std::string_view kHeader =
    "# Contents: one node per line, caption | topic | picture.\n"
    "# Indent a node under its parent; a node without a topic is a heading.\n";

// Every error names the source and the line, as in "toc.txt:7: too many fields".
[[noreturn]] void LineError(const std::string& sourceName, int line, const std::string& what) {
    BadInput(sourceName + ":" + std::to_string(line) + ": " + what);
}

// An empty field means picture 0. Otherwise a TreeImages name wins, then a decimal number that
// must fill the whole field, so "12x" is refused.
std::int32_t ParseImage(std::string_view field, const std::string& sourceName, int line) {
    const std::string text = UnescapeField(field);
    if (text.empty()) {
        return 0;
    }
    if (const auto byName = TreeImageByName(text)) {
        return *byName;
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        LineError(sourceName, line,
                  "unknown picture \"" + text +
                      "\" (a name such as book, folder or text, or a number)");
    }
    return value;
}

} // namespace

std::string CompileTocText(std::string_view text, const std::string& sourceName) {
    std::vector<TTocRecord> records;
    std::vector<std::size_t> indents; // indentation of the open ancestors and the last node
    for (const TSourceLine& line : SplitSourceLines(text)) {
        if (line.Fields.size() > 3) {
            LineError(sourceName, line.Number, "too many fields (caption | topic | picture)");
        }
        // A deeper line opens a new level, and a shallower one pops until it meets an equal
        // indentation. With open indents 0 and 4, a line at 2 pops 4, finds 0, and is refused.
        if (indents.empty() || line.Indent > indents.back()) {
            indents.push_back(line.Indent);
        } else {
            while (!indents.empty() && indents.back() > line.Indent) {
                indents.pop_back();
            }
            if (indents.empty() || indents.back() != line.Indent) {
                LineError(sourceName, line.Number,
                          "the indentation matches none of the lines above it");
            }
        }
        TTocRecord r;
        // The level is the stack depth minus one, so the first line is level 0 whatever its
        // indentation.
        r.Level = static_cast<std::uint32_t>(indents.size() - 1);
        r.Caption = UnescapeField(line.Fields[0]);
        if (line.Fields.size() > 1) {
            r.Topic = UnescapeField(line.Fields[1]);
        }
        if (line.Fields.size() > 2) {
            r.Image = ParseImage(line.Fields[2], sourceName, line.Number);
        }
        records.push_back(std::move(r));
    }
    return WriteTocRecords(records);
}

std::string DecompileToc(std::string_view tocBytes) {
    TContentsTree tree;
    tree.Load(tocBytes);
    std::string out(kHeader);
    for (const TContentsNode& node : tree.Nodes()) {
        out.append(static_cast<std::size_t>(node.Level) * 4, ' ');
        std::string line = EscapeField(node.Caption);
        const bool hasImage = node.ImageIndex != 0;
        // An empty caption still needs its bar, or the line would read as blank.
        if (!node.Topic.empty() || hasImage || node.Caption.empty()) {
            line += line.empty() ? "|" : " |";
            if (!node.Topic.empty()) {
                line += " " + EscapeField(node.Topic);
            }
        }
        if (hasImage) {
            const std::string_view name = TreeImageName(node.ImageIndex);
            line += " | ";
            line += name.empty() ? std::to_string(node.ImageIndex) : std::string(name);
        }
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace qv::pack
