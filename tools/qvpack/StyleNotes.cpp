/*
 * Finds CSS that the engine does not read, in a style sheet or a STYLE attribute, and adds a Note
 * to the report for each unknown property or skipped at-rule. Comments are first replaced by their
 * line ends, so offsets into the cleaned sheet still give the source's line numbers. Rule blocks
 * are then walked, and each declaration's property is checked against the engine's property table
 * and its shorthand expander. Each property name or at-rule is noted once per call.
 */
#include "tools/qvpack/StyleNotes.h"

#include "engine/parse/StylePars.h"
#include "engine/parse/StyleTypes.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace qv::pack {
namespace {

// Lower-cases with tolower byte by byte; a string of only blanks gives an empty result.
std::string LowerTrim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r\n");
    std::string out(s.substr(b, e - b + 1));
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Whether the engine reads a property: one of its own, or a shorthand it spreads.
bool EngineReads(const std::string& name) {
    TPropIndex index;
    if (PropertyIndex(name, index)) {
        return true;
    }
    // A trial expansion with the value "0" and a callback that discards the parts; a true result
    // means a shorthand the engine spreads.
    return ExpandShorthand(name, "0", "", [](std::string_view, std::string_view) {});
}

} // namespace

void NoteIgnoredStyle(std::string_view text, bool isInline, const std::string& file, int line,
                      TCheckReport& report) {
    // Comments out, so that commented rules do not count; line ends kept for the count.
    std::string sheet;
    sheet.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An unterminated comment runs to the end of the text.
        if (text.compare(i, 2, "/*") == 0) {
            const auto end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            sheet.append(static_cast<std::size_t>(
                             std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                        text.begin() + static_cast<std::ptrdiff_t>(stop), '\n')),
                         '\n');
            // Set one short of stop, so the loop's increment lands just after the comment.
            i = stop - 1;
        } else {
            sheet += text[i];
        }
    }
    std::set<std::string> told;
    auto lineAt = [&](std::size_t at) {
        return line + static_cast<int>(std::count(
                          sheet.begin(), sheet.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    auto declarations = [&](std::size_t from, std::size_t to) {
        std::size_t start = from;
        while (start < to) {
            std::size_t end = sheet.find(';', start);
            // A declaration ends at the next ';' or at the end of the range, whichever comes
            // first.
            if (end == std::string::npos || end > to) {
                end = to;
            }
            const auto colon = sheet.find(':', start);
            if (colon != std::string::npos && colon < end) {
                const std::string name =
                    LowerTrim(std::string_view(sheet).substr(start, colon - start));
                // Declarations without a colon are skipped, as are names starting with '-', such
                // as vendor-prefixed properties.
                if (!name.empty() && name[0] != '-' && !EngineReads(name) &&
                    told.insert(name).second) {
                    report.Add(TSeverity::Note, "style the viewer ignores", file, lineAt(start),
                               "the viewer does not read the property " + name);
                }
            }
            start = end + 1;
        }
    };
    if (isInline) {
        declarations(0, sheet.size());
        return;
    }
    std::size_t at = 0;
    while (at < sheet.size()) {
        const auto open = sheet.find('{', at);
        if (open == std::string::npos) {
            break;
        }
        // Statements such as @import end at a ';' before the next rule's selector.
        std::size_t from = sheet.rfind(';', open);
        from = from == std::string::npos || from < at ? at : from + 1;
        const std::string prelude = LowerTrim(std::string_view(sheet).substr(from, open - from));
        if (!prelude.empty() && prelude[0] == '@') {
            // @media blocks hold rules; other at-rules with blocks (@font-face, @page,
            // @keyframes) the engine skips whole.
            const std::string rule = prelude.substr(0, prelude.find_first_of(" \t\r\n("));
            // Each skipped at-rule, such as @font-face, is noted once; @media is never noted.
            if (rule != "@media" && told.insert(rule).second) {
                report.Add(TSeverity::Note, "style the viewer ignores", file, lineAt(open),
                           "the viewer skips " + rule + " rules");
            }
            if (rule == "@media") {
                // Stepping just inside the @media block lets its rules be read in turn; its
                // closing brace is passed over by the next search for '{'.
                at = open + 1;
                continue;
            }
            // Skips the whole at-rule block, counting nested braces until they balance.
            int depth = 1;
            std::size_t i = open + 1;
            for (; i < sheet.size() && depth > 0; ++i) {
                depth += sheet[i] == '{' ? 1 : sheet[i] == '}' ? -1 : 0;
            }
            at = i;
            continue;
        }
        // A rule's declarations end at the first '}' after its '{'; a missing one runs to the end
        // of the sheet.
        const auto close = sheet.find('}', open);
        const std::size_t end = close == std::string::npos ? sheet.size() : close;
        declarations(open + 1, end);
        at = end + 1;
    }
}

} // namespace qv::pack
