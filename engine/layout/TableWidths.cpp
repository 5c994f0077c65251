// Column widths: each column's minimum and maximum (and percentage) from its cells, then the
// widths for the room the table gets. Proportional shares use 64-bit multiply-divide so that
// wide hostile tables cannot overflow.

#include "engine/layout/Table.h"

#include "engine/layout/SectionList.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace qv {
namespace {

// Multiplies and divides in 64 bits, then truncates toward zero. Returns 0 when the divisor is 0.
// Example: MulDiv(300, 250, 1000) = 75.
int MulDiv(long long a, long long b, long long c) {
    if (c == 0) {
        return 0;
    }
    return static_cast<int>(a * b / c);
}

// Sums the half-open range [from, to), where a negative to means the end. The total is capped at 1
// << 30 so that later int arithmetic stays in range.
int Sum(const std::vector<int>& v, int from = 0, int to = -1) {
    if (to < 0) {
        to = static_cast<int>(v.size());
    }
    long long s = 0;
    for (int i = from; i < to; ++i) {
        s += v[static_cast<std::size_t>(i)];
    }
    return static_cast<int>(std::min<long long>(s, 1 << 30));
}

// Spreads `extra` over v[from, from + n) in proportion to `weights`; all to the first when
// the weights are all 0. The rounding remainder goes to the first column.
void Spread(std::vector<int>& v, int from, int n, int extra, const std::vector<int>& weights,
            bool equalWhenZero) {
    // With all weights 0 and equalWhenZero set, the extra is split equally instead. Example: 10
    // over 3 columns gives 4, 3, 3. With weights 1 and 2, the extra 10 gives shares of 3 and 6,
    // and the leftover 1 goes to the first column.
    long long total = 0;
    for (int k = 0; k < n; ++k) {
        total += weights[static_cast<std::size_t>(from + k)];
    }
    if (total <= 0) {
        if (equalWhenZero) {
            for (int k = 0; k < n; ++k) {
                v[static_cast<std::size_t>(from + k)] += extra / n;
            }
            v[static_cast<std::size_t>(from)] += extra % n;
        } else {
            v[static_cast<std::size_t>(from)] += extra;
        }
        return;
    }
    int given = 0;
    for (int k = 0; k < n; ++k) {
        const int share = MulDiv(extra, weights[static_cast<std::size_t>(from + k)], total);
        v[static_cast<std::size_t>(from + k)] += share;
        given += share;
    }
    v[static_cast<std::size_t>(from)] += extra - given;
}

// One real cell with its column span and its starting column, kept so the cells can be sorted by
// span.
struct TSpanCell {
    int Span;
    int Col;
    TCellObj* Cell;
};

} // namespace

// Gathers every column's minimum, maximum and per-mille share (1000 is the whole table). The
// result is cached per document cycle and recomputed when withPercents changes, or when percents
// are used and tblWidth changed. Without a document the cycle is -1 and the cache never hits.
// Cells are sorted by ColSpan so that single-column cells set their columns first, and spanning
// cells then only add what their columns lack.
void ThtmlTable::GetMinMax(TCanvas* canvas, bool withPercents) {
    BuildGrid();
    const int cycle = Document != nullptr ? Document->CycleNumber : -1;
    if (cycle >= 0 && cycle == MinMaxCycle && MinMaxPercents == withPercents &&
        (!withPercents || MinMaxGiven == tblWidth)) {
        return;
    }
    MinMaxCycle = cycle;
    MinMaxPercents = withPercents;
    MinMaxGiven = tblWidth;
    const auto n = static_cast<std::size_t>(NumCols);
    MinWidths.assign(n, 0);
    MaxWidths.assign(n, 0);
    Percents.assign(n, 0);
    const int s = CellSpacing;

    std::vector<TSpanCell> cells;
    for (const auto& row : Rows) {
        for (std::size_t col = 0; col < row->Cells.size(); ++col) {
            TCellObj* c = row->Cells[col].get();
            if (c != nullptr && !c->IsFiller()) {
                cells.push_back({c->ColSpan, static_cast<int>(col), c});
            }
        }
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const TSpanCell& a, const TSpanCell& b) { return a.Span < b.Span; });

    for (const TSpanCell& sc : cells) {
        TCellObj& c = *sc.Cell;
        const int span = std::min(sc.Span, NumCols - sc.Col);
        if (span <= 0) {
            continue;
        }
        int mn = 0;
        int mx = 0;
        c.Cell->WidthRange(canvas, mn, mx);
        // Both bounds include the cell's horizontal space and the cell spacing.
        mn += c.HzSpace + s;
        mx += c.HzSpace + s;
        // An absolute width pins min and max together, but never below what the content needs.
        if (!c.SpecWdPercent && c.SpecWd > 0) {
            mn = mx = std::max(mn, c.SpecWd + c.HzSpace + s);
        }
        int pct = 0;
        if (withPercents) {
            if (c.SpecWdPercent) {
                pct = c.SpecWd;
            } else if (c.SpecWd > 0 && tblWidth > 0) {
                // An absolute cell width inside a table of given width becomes a per-mille share,
                // capped at 1000. Example: 150 of 600 gives 250.
                pct = std::min(1000, MulDiv(c.SpecWd, 1000, tblWidth));
            }
        }
        if (span == 1) {
            const auto i = static_cast<std::size_t>(sc.Col);
            MinWidths[i] = std::max(MinWidths[i], mn);
            MaxWidths[i] = std::max(MaxWidths[i], mx);
            Percents[i] = std::max(Percents[i], pct);
            continue;
        }
        // A spanning cell's share missing from its columns goes to the spanned columns that have
        // none. The division remainder goes to the first of them. If all of them have a share, the
        // missing amount is spread in proportion to the shares they already have.
        if (pct > 0) {
            int have = 0;
            int without = 0;
            for (int k = 0; k < span; ++k) {
                const int p = Percents[static_cast<std::size_t>(sc.Col + k)];
                have += p;
                without += p == 0 ? 1 : 0;
            }
            if (have < pct) {
                if (without > 0) {
                    // Example: a share of 500 over three columns, one of which holds 200, gives
                    // the two columns without a share 150 each.
                    const int each = (pct - have) / without;
                    int rest = (pct - have) - each * without;
                    for (int k = 0; k < span; ++k) {
                        int& p = Percents[static_cast<std::size_t>(sc.Col + k)];
                        if (p == 0) {
                            p = each + rest;
                            rest = 0;
                        }
                    }
                } else {
                    // The spread writes into a copy while weighing by the untouched Percents, so
                    // the weights do not change partway through.
                    std::vector<int> scaled(Percents);
                    Spread(scaled, sc.Col, span, pct - have, Percents, false);
                    Percents = std::move(scaled);
                }
            }
        }
        const int curMin = Sum(MinWidths, sc.Col, sc.Col + span);
        const int curMax = Sum(MaxWidths, sc.Col, sc.Col + span);
        // With percents, a shortfall in width follows the spanned columns' shares.
        if (withPercents && pct > 0) {
            if (curMin < mn) {
                Spread(MinWidths, sc.Col, span, mn - curMin, Percents, true);
            }
            if (curMax < mx) {
                Spread(MaxWidths, sc.Col, span, mx - curMax, Percents, true);
            }
        } else {
            // The weights are snapshots, because Spread reads its weights while it writes v.
            // Passing the same vector would weigh later columns by amounts already raised.
            const std::vector<int> minWeights = MinWidths;
            const std::vector<int> maxWeights = MaxWidths;
            if (curMin < mn) {
                // Without percents, equalWhenZero is off, so spanned columns that all have a zero
                // width give the whole shortfall to the first column.
                Spread(MinWidths, sc.Col, span, mn - curMin, minWeights, withPercents);
            }
            if (curMax < mx) {
                Spread(MaxWidths, sc.Col, span, mx - curMax, maxWeights, withPercents);
            }
        }
    }
    // Keeps every column's maximum at least its minimum.
    for (std::size_t i = 0; i < n; ++i) {
        MaxWidths[i] = std::max(MaxWidths[i], MinWidths[i]);
    }
}

// Both totals include one CellSpacing. When percent columns exist and the table has no given
// width, the maximum grows until each percent column can hold its maximum at its share. Example: a
// maximum of 100 at 250 needs 400.
void ThtmlTable::WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) {
    GetMinMax(canvas, true);
    minWidth = Sum(MinWidths) + CellSpacing;
    maxWidth = Sum(MaxWidths) + CellSpacing;
    // Percent columns want the table wide enough to hold their shares at their maxima.
    long long pTot = 0;
    long long needed = 0;
    long long plainMax = 0;
    bool anyPlain = false;
    for (std::size_t i = 0; i < Percents.size(); ++i) {
        if (Percents[i] > 0) {
            pTot += Percents[i];
            needed = std::max<long long>(needed, static_cast<long long>(MaxWidths[i]) * 1000 / Percents[i]);
        } else {
            anyPlain = true;
            plainMax += MaxWidths[i];
        }
    }
    if (pTot <= 0 || tblWidth > 0) {
        return;
    }
    if (pTot < 1000) {
        // The plain columns must fit in the share left over. Example: a plainMax of 300 with pTot
        // 400 needs 300 * 1000 / 600 = 500.
        needed = std::max<long long>(needed, plainMax * 1000 / (1000 - pTot));
    } else if (anyPlain) {
        // When shares already take the whole table and plain columns remain, the width is pushed
        // to 30000, the same cap applied below.
        needed = std::max<long long>(needed, 30000);
    }
    maxWidth = std::max(maxWidth, static_cast<int>(std::min<long long>(needed, 30000)) + CellSpacing);
}

namespace {

// Minimum + share of (maximum - minimum) for `width` between the totals; rounding evened
// out one pixel at a time.
void Interpolate(std::vector<int>& widths, const std::vector<int>& mins,
                 const std::vector<int>& maxs, const std::vector<int>& cols, int width) {
    // Only the columns listed in cols are set. Below the minimum total they get their minima, and
    // above the maximum total they get their maxima. In between, each gets its minimum plus its
    // slack scaled to the extra width. Example: mins 50, 50 and maxs 150, 50 at width 150 give 100
    // and 50.
    long long minTot = 0;
    long long maxTot = 0;
    for (int i : cols) {
        minTot += mins[static_cast<std::size_t>(i)];
        maxTot += maxs[static_cast<std::size_t>(i)];
    }
    if (cols.empty()) {
        return;
    }
    if (width <= minTot) {
        for (int i : cols) {
            widths[static_cast<std::size_t>(i)] = mins[static_cast<std::size_t>(i)];
        }
        return;
    }
    if (width >= maxTot) {
        for (int i : cols) {
            widths[static_cast<std::size_t>(i)] = maxs[static_cast<std::size_t>(i)];
        }
        return;
    }
    long long total = 0;
    for (int i : cols) {
        const auto k = static_cast<std::size_t>(i);
        if (maxTot > minTot) {
            widths[k] = mins[k] + MulDiv(maxs[k] - mins[k], width - minTot, maxTot - minTot);
        } else if (minTot > 0) {
            widths[k] = mins[k] + MulDiv(mins[k], width - minTot, minTot);
        } else {
            widths[k] = static_cast<int>((width - minTot) / static_cast<long long>(cols.size()));
        }
        total += widths[k];
    }
    long long diff = width - total;
    // Rounding differences go one pixel at a time from the first column; pixels come off
    // only where a column may still shrink.
    for (std::size_t round = 0; diff != 0 && round < 4; ++round) {
        for (int i : cols) {
            if (diff == 0) {
                break;
            }
            const auto k = static_cast<std::size_t>(i);
            if (diff > 0) {
                ++widths[k];
                --diff;
            } else if (widths[k] > mins[k]) {
                --widths[k];
                ++diff;
            }
        }
    }
}

} // namespace

// The widths follow one of these cases. With a given table width, the columns fill it. With
// absolute widths, or with no percents, the widths are interpolated between the minima and maxima.
// Otherwise, the percent columns take their shares of the width the table needs, or are scaled
// down to fit.
void ThtmlTable::FindColumnWidths(TCanvas* canvas, int width) {
    const bool given = tblWidth > 0;
    GetMinMax(canvas, true);
    const int n = NumCols;
    const auto N = static_cast<std::size_t>(n);
    Widths.assign(N, 0);
    if (n == 0) {
        return;
    }
    width = std::max(0, width);
    std::vector<int> all(N);
    std::iota(all.begin(), all.end(), 0);
    const int minTot = Sum(MinWidths);
    const int maxTot = Sum(MaxWidths);
    long long pTot = 0;
    for (int p : Percents) {
        pTot += p;
    }

    // Percent columns start at their share of the width, never below their minimum; those held at
    // their minimum are marked fixed. Plain columns start at their minimum.
    if (given) {
        std::vector<bool> fixed(N, false);
        bool anyPct = false;
        bool anyPlain = false;
        for (std::size_t i = 0; i < N; ++i) {
            if (Percents[i] > 0) {
                anyPct = true;
                const int w = MulDiv(width, Percents[i], 1000);
                Widths[i] = std::max(w, MinWidths[i]);
                fixed[i] = w <= MinWidths[i];
            } else {
                anyPlain = true;
                Widths[i] = MinWidths[i];
            }
        }
        int total = Sum(Widths);
        // A shortfall is filled here only when the columns are all plain or all percent. A mix is
        // left to the final step, which hands it to the last plain column.
        if (total < width) {
            const int shortfall = width - total;
            if (!anyPct) {
                long long reserve = 0;
                for (std::size_t i = 0; i < N; ++i) {
                    reserve += MaxWidths[i] - MinWidths[i];
                }
                // The shortfall follows each column's slack between min and max when that slack is
                // at least a quarter of the shortfall. Example: a slack of 30 against a shortfall
                // of 100 passes (120 >= 100). Otherwise the shortfall is split equally.
                if (reserve * 4 >= shortfall && reserve > 0) {
                    std::vector<int> weights(N);
                    for (std::size_t i = 0; i < N; ++i) {
                        weights[i] = MaxWidths[i] - MinWidths[i];
                    }
                    Spread(Widths, 0, n, shortfall, weights, true);
                } else {
                    Spread(Widths, 0, n, shortfall, std::vector<int>(N, 0), true);
                }
            } else if (!anyPlain) {
                Spread(Widths, 0, n, shortfall, Percents, true);
            }
        } else if (total > width) {
            // Up to four passes cut percent columns in proportion to their shares. A column cut
            // down to its minimum becomes fixed and leaves later passes.
            for (int pass = 0; pass < 4 && total > width; ++pass) {
                const int excess = total - width;
                long long pSum = 0;
                for (std::size_t i = 0; i < N; ++i) {
                    if (Percents[i] > 0 && !fixed[i]) {
                        pSum += Percents[i];
                    }
                }
                if (pSum == 0) {
                    break;
                }
                for (std::size_t i = 0; i < N; ++i) {
                    if (Percents[i] > 0 && !fixed[i]) {
                        const int cut = MulDiv(excess, Percents[i], pSum);
                        if (Widths[i] - cut <= MinWidths[i]) {
                            Widths[i] = MinWidths[i];
                            fixed[i] = true;
                        } else {
                            Widths[i] -= cut;
                        }
                    }
                }
                total = Sum(Widths);
            }
            // What is left comes off the columns that may still shrink, first first.
            for (std::size_t i = 0; i < N && total > width; ++i) {
                if (!fixed[i]) {
                    const int cut = std::min(total - width, Widths[i] - MinWidths[i]);
                    Widths[i] -= cut;
                    total -= cut;
                }
            }
        }
        total = Sum(Widths);
        // Anything still missing goes to the last plain column, or is split equally when every
        // column has a share.
        if (total < width) {
            int lastPlain = -1;
            for (int i = 0; i < n; ++i) {
                if (Percents[static_cast<std::size_t>(i)] == 0) {
                    lastPlain = i;
                }
            }
            if (lastPlain >= 0) {
                Widths[static_cast<std::size_t>(lastPlain)] += width - total;
            } else {
                Spread(Widths, 0, n, width - total, std::vector<int>(N, 0), true);
            }
        }
        return;
    }

    if (HasAbsoluteWidths) {
        Interpolate(Widths, MinWidths, MaxWidths, all, width);
        return;
    }
    // Too narrow even for the minima, so every column keeps its minimum.
    if (minTot >= width) {
        Widths = MinWidths;
        return;
    }
    if (pTot <= 0) {
        // With no percents the table grows no wider than its maximum total.
        Interpolate(Widths, MinWidths, MaxWidths, all, std::min(width, maxTot));
        return;
    }
    std::vector<int> pct(Percents);
    // Shares above the whole are scaled down. Example: 600 and 600 become 500 and 500.
    if (pTot > 1000) {
        // More than the whole: scaled to the whole.
        std::vector<int> scaled(N, 0);
        for (std::size_t i = 0; i < N; ++i) {
            scaled[i] = MulDiv(pct[i], 1000, pTot);
        }
        pct = std::move(scaled);
        pTot = 0;
        for (int p : pct) {
            pTot += p;
        }
    }
    long long needed = 0;
    long long plainMax = 0;
    bool anyPlain = false;
    for (std::size_t i = 0; i < N; ++i) {
        if (pct[i] > 0) {
            needed = std::max<long long>(needed, static_cast<long long>(MaxWidths[i]) * 1000 / pct[i]);
        } else {
            anyPlain = true;
            plainMax += MaxWidths[i];
        }
    }
    if (pTot < 1000) {
        needed = std::max<long long>(needed, plainMax * 1000 / (1000 - pTot));
    } else if (anyPlain) {
        needed = std::max<long long>(needed, 30000);
    }
    // With enough room, the table takes only the width it needs. Percent columns get their shares,
    // and the plain columns split the rest by their maxima, each at least its minimum. Any
    // remainder goes to the first plain column.
    if (width >= needed) {
        const int tw = static_cast<int>(needed);
        int used = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (pct[i] > 0) {
                Widths[i] = std::max(MinWidths[i], MulDiv(tw, pct[i], 1000));
                used += Widths[i];
            }
        }
        const int rest = std::max(0, tw - used);
        std::vector<int> weights(N, 0);
        long long wTot = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (pct[i] == 0) {
                weights[i] = MaxWidths[i];
                wTot += MaxWidths[i];
            }
        }
        int given2 = 0;
        int first = -1;
        for (std::size_t i = 0; i < N; ++i) {
            if (pct[i] == 0) {
                Widths[i] = wTot > 0 ? MulDiv(rest, weights[i], wTot) : 0;
                Widths[i] = std::max(Widths[i], MinWidths[i]);
                given2 += Widths[i];
                if (first < 0) {
                    first = static_cast<int>(i);
                }
            }
        }
        if (first >= 0 && given2 < rest) {
            Widths[static_cast<std::size_t>(first)] += rest - given2;
        }
        return;
    }
    // Too narrow for the percentages: columns whose share is below their minimum lose
    // theirs, and the rest shrink until they fit beside the others.
    for (int round = 0; round < n + 2; ++round) {
        bool changed = false;
        long long plainMin = 0;
        long long pctWidth = 0;
        long long pSum = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (pct[i] > 0 && MulDiv(width, pct[i], 1000) < MinWidths[i]) {
                pct[i] = 0;
                changed = true;
            }
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (pct[i] > 0) {
                pctWidth += MulDiv(width, pct[i], 1000);
                pSum += pct[i];
            } else {
                plainMin += MinWidths[i];
            }
        }
        if (pSum > 0 && pctWidth + plainMin > width) {
            const long long room = std::max<long long>(0, width - plainMin);
            // target is the per-mille of the width that remains for percent columns. Example:
            // width 1000 and plainMin 400 give 600, and shares of 400 and 400 become 300 and 300.
            const long long target = room * 1000 / width;
            for (std::size_t i = 0; i < N; ++i) {
                if (pct[i] > 0) {
                    pct[i] = static_cast<int>(pct[i] * target / pSum);
                }
            }
            changed = true;
        }
        if (!changed) {
            break;
        }
    }
    std::vector<int> mins(MinWidths);
    std::vector<int> maxs(MaxWidths);
    for (std::size_t i = 0; i < N; ++i) {
        if (pct[i] > 0) {
            // A percent column is pinned to its share, and never below its minimum.
            mins[i] = maxs[i] = std::max(MinWidths[i], MulDiv(width, pct[i], 1000));
        }
    }
    long long mnT = 0;
    long long mxT = 0;
    for (std::size_t i = 0; i < N; ++i) {
        mnT += mins[i];
        mxT += maxs[i];
    }
    if (width <= mnT) {
        Widths = mins;
        return;
    }
    // The interpolation width never exceeds the maximum total.
    const int w = static_cast<int>(std::min<long long>(width, std::max(mxT, mnT)));
    if (mxT > mnT) {
        int total = 0;
        int widest = 0;
        for (std::size_t i = 0; i < N; ++i) {
            Widths[i] = mins[i] + MulDiv(maxs[i] - mins[i], w - mnT, mxT - mnT);
            total += Widths[i];
            if (maxs[i] - mins[i] > maxs[static_cast<std::size_t>(widest)] - mins[static_cast<std::size_t>(widest)]) {
                widest = static_cast<int>(i);
            }
        }
        // The rounding difference goes to the column with the most slack; on a tie the first such
        // column gets it.
        Widths[static_cast<std::size_t>(widest)] += w - total;
    } else {
        for (std::size_t i = 0; i < N; ++i) {
            // No column has slack, so each gets an equal cut of the extra width.
            Widths[i] = mins[i] + MulDiv(width - mnT, 1, n);
        }
    }
}

// Prefix sums of the widths, relative to the table's left edge: x[i] is column i's left edge and
// the last entry is the total. Example: widths 10 and 20 give 0, 10, 30.
std::vector<int> ThtmlTable::ColumnX() const {
    std::vector<int> x(Widths.size() + 1, 0);
    for (std::size_t i = 0; i < Widths.size(); ++i) {
        x[i + 1] = x[i] + Widths[i];
    }
    return x;
}

} // namespace qv
