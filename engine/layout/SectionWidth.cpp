// How narrow and how wide a section can be laid out (tables and shrinking blocks ask).

#include "engine/layout/FormControls.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionMeasure.h"
#include "platform/TextMetrics.h"

#include <algorithm>

namespace qv {
namespace {

bool IsBreakChar(char16_t c) {
    // Hyphen, question mark and ideographs end a word yet take room on the line, while IsSkipped
    // lists only the characters that a word's measured width leaves out.
    return c == u' ' || c == FormControlChar || c == ImageChar || c == BreakChar || c == u'-' ||
           c == u'?' || IsIdeographic(c);
}

bool IsSkipped(char16_t c) {
    return c == u' ' || c == FormControlChar || c == ImageChar || c == BreakChar;
}

} // namespace

void TSection::ComputeWidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    // The cache is only used without images; with images the range is recomputed on every call,
    // laying each image out again first.
    if (WidthCached && Images.Empty()) {
        minWidth = MinWidthCache;
        maxWidth = MaxWidthCache;
        return;
    }
    const int len = static_cast<int>(Buff.size());
    int objectMin = 0;
    int floatSum = 0;
    for (TFloatingObj* obj : Ptrs(Images)) {
        obj->Layout(canvas, 0, 0, Fonts.Empty() ? nullptr : Fonts[RunIndexAt(*this, obj->Pos)]);
        // Percent-width objects add nothing, because their width depends on the container.
        if (obj->PercentWidth) {
            continue;
        }
        if (obj->IsFloat()) {
            floatSum += obj->FullWidth();
            if (obj->Pos < len) {
                // A float's width adds to the maximum only, and the line may break at its place.
                Brk[static_cast<std::size_t>(obj->Pos)] = BrkYes;
            }
        } else {
            objectMin = std::max(objectMin, obj->FullWidth());
        }
    }
    for (const TFormControlObj* c : FormControls) {
        if (!c->PercentWidth) {
            objectMin = std::max(objectMin, c->FullWidth());
        }
    }
    // The widest stretch between line breaks.
    int widest = 0;
    int from = 0;
    bool firstStretch = true;
    while (from <= len) {
        int to = from;
        while (to < len && Buff[static_cast<std::size_t>(to)] != BreakChar) {
            ++to;
        }
        int end = to;
        while (end > from && Buff[static_cast<std::size_t>(end - 1)] == u' ') {
            --end;
        }
        int w = MeasureRange(*this, from, end);
        if (firstStretch) {
            if (IndentIsPercent) {
                // Example: a first stretch of 300 with a 25% indent needs 300 * 100 / 75 = 400; an
                // indent of 100% or more divides by 1.
                w = w * 100 / std::max(1, 100 - FirstLineIndent);
            } else {
                w += FirstLineIndent;
            }
            firstStretch = false;
        }
        widest = std::max(widest, w);
        if (to >= len) {
            break;
        }
        from = to + 1;
    }
    maxWidth = widest + floatSum;

    int minimum = objectMin;
    const int pixelIndent = IndentIsPercent ? 0 : FirstLineIndent;
    if (BreakWord) {
        for (int i = 0; i < len; ++i) {
            if (!IsSkipped(Buff[static_cast<std::size_t>(i)])) {
                // With BreakWord, any character may start a line, so the minimum is the widest
                // single character.
                minimum = std::max(minimum, MeasureRange(*this, i, i + 1));
            }
        }
    } else {
        int i = 0;
        while (i < len && Buff[static_cast<std::size_t>(i)] == u' ') {
            ++i;
        }
        while (i < len) {
            const int start = i;
            int end = i; // inclusive
            bool soft = false;
            if (IsIdeographic(Buff[static_cast<std::size_t>(i)]) &&
                Brk[static_cast<std::size_t>(i)] == BrkYes) {
                end = i;
            } else {
                for (int j = i;; ++j) {
                    const char f = Brk[static_cast<std::size_t>(j)];
                    // A word break opportunity or a soft hyphen ends the word there; a soft hyphen
                    // also needs room for the "-" printed at the break.
                    if (f == BrkWbr || f == BrkSoftHyphen) {
                        end = j;
                        soft = f == BrkSoftHyphen;
                        break;
                    }
                    if (j + 1 >= len ||
                        (IsBreakChar(Buff[static_cast<std::size_t>(j + 1)]) && f == BrkYes)) {
                        end = j;
                        break;
                    }
                }
                // A following "-" or "?" stays on the word, and that visible character replaces
                // the soft hyphen's added width.
                if (end + 1 < len && (Buff[static_cast<std::size_t>(end + 1)] == u'-' ||
                                      Buff[static_cast<std::size_t>(end + 1)] == u'?')) {
                    ++end;
                    soft = false;
                }
            }
            // Spaces a word kept (inside NOBR) do not need room at a line end.
            int wordEnd = end + 1;
            while (wordEnd > start && Buff[static_cast<std::size_t>(wordEnd - 1)] == u' ') {
                --wordEnd;
            }
            int w = MeasureRange(*this, start, wordEnd);
            if (soft) {
                w += HyphenWidth(*this, end);
            }
            if (start == 0) {
                // Only a word starting at offset 0 carries the pixel indent; a percent indent adds
                // nothing to the minimum.
                w += pixelIndent;
            }
            minimum = std::max(minimum, w);
            i = end + 1;
            while (i < len && IsSkipped(Buff[static_cast<std::size_t>(i)])) {
                ++i;
            }
        }
    }
    minWidth = std::max(minimum, objectMin);
    MinWidthCache = minWidth;
    MaxWidthCache = maxWidth;
    WidthCached = true;
}

void TSection::WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    ComputeWidthRange(canvas, minWidth, maxWidth);
}

void TPreFormated::WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    if (BreakWord) {
        ComputeWidthRange(canvas, minWidth, maxWidth);
        return;
    }
    if (!WidthCached) {
        // The widest line: PRE text breaks only at its line breaks.
        const int len = static_cast<int>(Buff.size());
        int widest = 0;
        int from = 0;
        for (int i = 0; i <= len; ++i) {
            if (i == len || Buff[static_cast<std::size_t>(i)] == BreakChar) {
                const int end = (i == len) ? std::max(from, len - 1) : i;
                widest = std::max(widest, MeasureRange(*this, from, end));
                from = i + 1;
            }
        }
        MaxWidthCache = widest;
        // PRE text cannot wrap, so the maximum is the widest line and the minimum is that width
        // capped at 2000. Example: 3500 gives a minimum of 2000 and a maximum of 3500.
        MinWidthCache = std::min(2000, widest);
        WidthCached = true;
    }
    minWidth = MinWidthCache;
    maxWidth = MaxWidthCache;
}

} // namespace qv
