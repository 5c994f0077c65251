/*
 * MediaMatches lower-cases a comma-separated query list and accepts it when any query holds.
 * QueryHolds walks the media types and parenthesised features of one query. FeatureHolds answers
 * each feature, and size features go through AskSize, which records each distinct question with
 * its answer in the context's SizeTests. MediaAnswersChange later replays those records against a
 * new width and height to tell whether any answer would differ.
 */
#include "engine/parse/MediaQuery.h"

#include "engine/parse/Selector.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/UrlHelpers.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace qv {
namespace {

// A length in a query, in pixels: ems count as the initial 16 pixels, as in browsers.
bool QueryLength(std::string_view text, double& px) {
    // The unit is whatever follows the number, untrimmed. "40em" is 640 pixels, "0" is accepted,
    // and a bare "600" is rejected.
    const std::string s(text);
    char* end = nullptr;
    const double n = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) {
        return false;
    }
    const std::string_view unit =
        std::string_view(s).substr(static_cast<std::size_t>(end - s.c_str()));
    if (unit == "px" || (unit.empty() && n == 0)) {
        px = n;
    } else if (unit == "em" || unit == "rem") {
        px = n * 16;
    } else if (unit == "pt") {
        px = n * 96 / 72;
    } else if (unit == "in") {
        px = n * 96;
    } else if (unit == "cm") {
        px = n * 96 / 2.54;
    } else {
        return false;
    }
    return true;
}

bool SizeHolds(const TMediaSizeTest& t, int width, int height) {
    // '>' (min) and '<' (max) include the limit, and '=' allows half a pixel either way. 'o'
    // ignores Px and holds when the view is portrait.
    const double have = t.Height ? height : width;
    switch (t.Op) {
    case '>':
        return have >= t.Px;
    case '<':
        return have <= t.Px;
    case 'o':
        return height >= width; // portrait
    default:
        return std::abs(have - t.Px) < 0.5;
    }
}

// Answers a size feature and remembers the question, once per distinct question.
bool AskSize(bool height, char op, double px, const TMediaContext& m) {
    TMediaSizeTest t{height, op, px, false};
    t.Held = SizeHolds(t, m.Width, m.Height);
    // Questions are compared exactly, so a repeat is stored once. Beyond MaxSizeTests a question
    // is still answered but not recorded.
    bool known = false;
    for (const TMediaSizeTest& k : m.SizeTests) {
        known = known || (k.Height == height && k.Op == op && k.Px == px);
    }
    if (!known && m.SizeTests.size() < TMediaContext::MaxSizeTests) {
        m.SizeTests.push_back(t);
    }
    return t.Held;
}

bool FeatureHolds(std::string_view feature, const TMediaContext& m) {
    const std::size_t colon = feature.find(':');
    const std::string name = TrimAscii(feature.substr(0, colon));
    const std::string value =
        colon == std::string_view::npos ? std::string() : TrimAscii(feature.substr(colon + 1));
    if (colon == std::string_view::npos) {
        // Without a value, only "color", "width" and "height" hold.
        return name == "color" || name == "width" || name == "height";
    }
    if (name == "prefers-color-scheme") {
        return value == "light"; // pages are shown on their light face
    }
    if (name == "orientation") {
        const bool portrait = AskSize(false, 'o', 0, m);
        return value == (portrait ? "portrait" : "landscape");
    }
    double px = 0;
    // A length that QueryLength cannot read makes the feature false.
    if (!QueryLength(value, px)) {
        return false;
    }
    if (name == "min-width") {
        return AskSize(false, '>', px, m);
    }
    if (name == "max-width") {
        return AskSize(false, '<', px, m);
    }
    if (name == "width") {
        return AskSize(false, '=', px, m);
    }
    if (name == "min-height") {
        return AskSize(true, '>', px, m);
    }
    if (name == "max-height") {
        return AskSize(true, '<', px, m);
    }
    // Any other named feature with a readable length, such as "device-width", is false.
    return false;
}

bool QueryHolds(std::string_view q, const TMediaContext& m) {
    bool negate = false;
    bool result = true;
    bool first = true;
    std::size_t i = 0;
    // A word ends at a space or at '(', so "screen(" gives "screen".
    auto word = [&]() {
        while (i < q.size() && q[i] == ' ') {
            ++i;
        }
        const std::size_t b = i;
        while (i < q.size() && q[i] != ' ' && q[i] != '(') {
            ++i;
        }
        return q.substr(b, i - b);
    };
    for (;;) {
        while (i < q.size() && q[i] == ' ') {
            ++i;
        }
        if (i >= q.size()) {
            break;
        }
        if (q[i] == '(') {
            const std::size_t close = q.find(')', i);
            if (close == std::string_view::npos) {
                return false;
            }
            // Every feature is answered, so that each is remembered for a later size.
            const bool holds = FeatureHolds(q.substr(i + 1, close - i - 1), m);
            result = result && holds;
            i = close + 1;
            first = false;
            continue;
        }
        const std::string_view w = word();
        if (w == "and") {
            continue;
        }
        // "screen and (min-width: 600px)" sets the type, skips "and" and answers the feature. A
        // second word before a feature, or any word after one, fails the query.
        if (!first) {
            return false; // "or" and anything else between features
        }
        first = false;
        // "not" and "only" leave `first` set, so a media type may still follow them, as in "not
        // print".
        if (w == "not") {
            negate = true;
            first = true;
        } else if (w == "only") {
            first = true;
        } else if (w == "all") {
        } else if (w == "screen") {
            m.AskedOutput = true;
            result = !m.Print;
        } else if (w == "print") {
            m.AskedOutput = true;
            result = m.Print;
        } else {
            result = false; // tv, speech, handheld and the like
        }
    }
    // The negation applies to the whole query: "not screen and (color)" holds when either part
    // fails.
    return negate ? !result : result;
}

} // namespace

bool MediaMatches(std::string_view queries, const TMediaContext& media) {
    // Tabs and line breaks become spaces because QueryHolds splits words on spaces alone.
    std::string lower = LowerAscii(TrimAscii(queries));
    for (char& c : lower) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    // An empty list matches every output.
    if (lower.empty()) {
        return true;
    }
    for (std::string_view q : SplitSelectorGroup(lower)) {
        if (QueryHolds(q, media)) {
            return true;
        }
    }
    return false;
}

bool MediaAnswersChange(const TMediaContext& asked, int width, int height) {
    // Each recorded answer, orientation included, is checked against the new size, and the first
    // one that differs ends the scan.
    for (const TMediaSizeTest& t : asked.SizeTests) {
        if (SizeHolds(t, width, height) != t.Held) {
            return true;
        }
    }
    return false;
}

} // namespace qv
