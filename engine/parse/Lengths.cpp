/*
 * Both converters first split a value into a number and a unit with SplitNumberUnit, then scale by
 * the unit. LengthConv yields pixels and falls back to its `deflt` on any unknown unit or
 * out-of-range value. FontConv yields points: it measures bare numbers as pixels and reads the
 * size keywords when there is no number. THtmlFontSizes scales two fixed point tables, written for
 * a default size of 12, to whatever default it is given.
 */
#include "engine/parse/Lengths.h"

#include "engine/parse/EngineSettings.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qv {

// Leading bytes up to ' ' (spaces and control bytes) are skipped. ".5" is a number because digits
// after the point count, while "+" or "-." alone is not. For " -1.5 em " the number is -1.5 and
// the unit "em".
bool SplitNumberUnit(std::string_view text, double& number, std::string_view& unit) {
    std::size_t b = 0;
    while (b < text.size() && static_cast<unsigned char>(text[b]) <= ' ') {
        ++b;
    }
    std::size_t i = b;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits) {
        return false;
    }
    // strtod sees only the copied prefix, so it cannot read on into an exponent or a hex form:
    // "1e3px" stays 1 with the unit "e3px".
    number = std::strtod(std::string(text.substr(b, i - b)).c_str(), nullptr);
    std::size_t e = text.size();
    while (e > i && static_cast<unsigned char>(text[e - 1]) <= ' ') {
        --e;
    }
    // The unit is trimmed at both ends, so "12 px" gives "px" and "12" gives an empty unit.
    std::size_t u = i;
    while (u < e && static_cast<unsigned char>(text[u]) <= ' ') {
        ++u;
    }
    unit = text.substr(u, e - u);
    return true;
}

int LengthConv(std::string_view text, bool relative, int base, int deflt, int em, int ex) {
    double v = 0;
    std::string_view unitView;
    if (!SplitNumberUnit(text, v, unitView)) {
        return deflt;
    }
    const std::string unit = LowerAscii(unitView);
    const double ppi = ScreenPixelsPerInch();
    // A bare "2" with base 10 is 20 when relative and 2 pixels otherwise.
    if (unit.empty()) {
        v = relative ? v * base : v;
    } else if (unit == "in") {
        v *= ppi;
    } else if (unit == "cm") {
        v *= ppi / 2.54;
    } else if (unit == "mm") {
        v *= ppi / 25.4;
    } else if (unit == "pt") {
        // If ScreenPixelsPerInch gives 96, "12pt" is 12 * 96 / 72 = 16 pixels.
        v *= ppi / 72;
    } else if (unit == "px") {
    } else if (unit == "pc") {
        v *= ppi / 6;
    } else if (unit == "em") {
        v *= em;
    } else if (unit == "ex") {
        v *= ex;
    } else if (unit == "%") {
        // "50%" of base 300 is 150.
        v = v * base / 100;
    } else if (unit == "vw" || unit == "vh" || unit == "vmin" || unit == "vmax") {
        const int w = ViewportWidth();
        const int h = ViewportHeight();
        // For an 800 x 600 view, "10vmax" uses 800 and gives 80, while "10vmin" uses 600 and gives
        // 60.
        const int side = unit == "vw"     ? w
                         : unit == "vh"   ? h
                         : unit == "vmin" ? std::min(w, h)
                                          : std::max(w, h);
        v = v * side / 100;
    } else {
        return deflt;
    }
    // NaN, infinity or a huge product never reaches lround. What passes is then clamped to
    // ±MaxPageLength.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) {
        return deflt;
    }
    return ClampPageLength(std::lround(v));
}

// Text without a number is read as a keyword. "smaller" and "larger" scale the current size by
// 0.75 and 1.25, the absolute keywords scale the default size with "small" equal to it, and any
// other word gives the default.
double FontConv(std::string_view text, double current, double defaultSize) {
    double v = 0;
    std::string_view unitView;
    if (!SplitNumberUnit(text, v, unitView)) {
        const std::string word = LowerAscii(TrimAscii(text));
        const double d = defaultSize;
        if (word == "smaller") {
            return current * 0.75;
        }
        if (word == "larger") {
            return current * 1.25;
        }
        if (word == "xx-small") {
            return d / 1.5;
        }
        if (word == "x-small") {
            return d / 1.2;
        }
        if (word == "small") {
            return d;
        }
        if (word == "medium") {
            return d * 1.2;
        }
        if (word == "large") {
            return d * 1.5;
        }
        if (word == "x-large") {
            return d * 2;
        }
        if (word == "xx-large") {
            return d * 3;
        }
        return d;
    }
    const std::string unit = LowerAscii(unitView);
    const double ppi = ScreenPixelsPerInch();
    // Starting from defaultSize makes an unknown unit give the default size. Unlike LengthConv, a
    // bare number counts as pixels. With 96 pixels per inch, "16px" is 12pt, "2em" at current 10
    // is 20, and "1ex" is half the current size.
    double pt = defaultSize;
    if (unit == "in") {
        pt = v * 72;
    } else if (unit == "cm") {
        pt = v * 72 / 2.54;
    } else if (unit == "mm") {
        pt = v * 72 / 25.4;
    } else if (unit == "pt") {
        pt = v;
    } else if (unit == "px" || unit.empty()) {
        pt = v * 72 / ppi;
    } else if (unit == "pc") {
        pt = v * 12;
    } else if (unit == "em") {
        pt = v * current;
    } else if (unit == "ex") {
        pt = v * current / 2;
    } else if (unit == "%") {
        pt = v * current / 100;
    }
    // A size no font can have would only upset the font machinery later.
    if (!std::isfinite(pt) || pt < 0 || pt > 10000) {
        return defaultSize;
    }
    return pt;
}

// Each entry is the table value times d / 12. For d = 16, size 3 is 16 points and size 7 is 48.
// Index 0 is never written.
void THtmlFontSizes::Recompute(double d) {
    static constexpr double kNormal[8] = {0, 8, 10, 12, 14, 18, 24, 36};
    static constexpr double kPre[8] = {0, 7, 8, 10, 12, 15, 20, 30};
    for (int i = 1; i <= 7; ++i) {
        Normal[static_cast<std::size_t>(i)] = d * kNormal[i] / 12;
        Pre[static_cast<std::size_t>(i)] = d * kPre[i] / 12;
    }
}

} // namespace qv
