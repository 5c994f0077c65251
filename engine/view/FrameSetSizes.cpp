// The arithmetic of frame set layout: reading ROWS and COLS values and sharing an extent
// among pixel, percentage and weighted members.

#include "engine/view/FramView.h"

#include "platform/IntMath.h"

#include <algorithm>

namespace qv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Decodes a ROWS or COLS value into at most TSubFrameSet::MaxMembers codes: a pixel size stays
// positive (1 to 5000), a weight "n*" becomes -n (n up to 99) and a percentage "n%" becomes -(n +
// 100), capped at -1000. For example, "100,25%,*" gives [100, -125, -1].
std::vector<int> ReadFrameDims(const std::string& value) {
    std::vector<int> dims;
    std::size_t i = 0;
    const std::size_t n = value.size();
    while (dims.size() < TSubFrameSet::MaxMembers) {
        while (i < n && !IsDigit(value[i]) && value[i] != '*' && value[i] != ',') {
            ++i;
        }
        // An entry with no digits before its "*" or "," counts as weight 1. This covers a bare
        // "*", an empty item between commas and a trailing comma.
        if (i >= n || value[i] == '*' || value[i] == ',') {
            dims.push_back(-1);
        } else {
            int number = 0;
            while (i < n && IsDigit(value[i])) {
                // Clamping while the digits are read keeps a long digit run from overflowing int.
                number = std::min(number * 10 + (value[i] - '0'), 100000);
                ++i;
            }
            number = std::max(number, 1);
            while (i < n && value[i] != '*' && value[i] != '%' && value[i] != ',') {
                ++i;
            }
            if (i < n && value[i] == '*') {
                dims.push_back(-std::min(number, 99));
            } else if (i < n && value[i] == '%') {
                dims.push_back(-std::min(number + 100, 1000));
            } else {
                dims.push_back(std::min(number, 5000));
            }
        }
        while (i < n && value[i] != ',') {
            ++i;
        }
        if (i >= n) {
            break;
        }
        ++i; // past the ","
    }
    return dims;
}

// Pixels are taken first, percentages of the whole extent then share what is left, and weights
// split the remainder. With extent 500 and [100, -125, -1], the percentage gets 125 and the weight
// gets 275.
std::vector<int> FrameSetSizes(const std::vector<int>& dims, int extent) {
    int pixels = 0;
    int percent = 0;
    int weights = 0;
    for (const int d : dims) {
        if (d >= 0) {
            pixels += d;
        } else if (d <= -100) {
            percent += -d - 100;
        } else {
            weights += -d;
        }
    }
    std::vector<int> sizes(dims.size(), 0);
    const int rest = extent - pixels;
    if (rest > 0) {
        const int percentSpace = percent > 0 ? std::min(rest, MulDiv(extent, percent, 100)) : 0;
        // Division remainders are left unassigned, so the sizes can sum to slightly less than the
        // extent.
        const int unit = weights > 0 ? (rest - percentSpace) / weights : 0;
        for (std::size_t i = 0; i < dims.size(); ++i) {
            const int d = dims[i];
            if (d >= 0) {
                sizes[i] = d;
            } else if (d <= -100) {
                sizes[i] = MulDiv(percentSpace, -d - 100, percent);
            } else {
                sizes[i] = -d * unit;
            }
        }
    } else if (pixels > 0) {
        for (std::size_t i = 0; i < dims.size(); ++i) {
            sizes[i] = dims[i] >= 0 ? MulDiv(dims[i], extent, pixels) : 0;
        }
    }
    return sizes;
}

} // namespace qv
