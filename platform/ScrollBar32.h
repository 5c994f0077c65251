#pragma once
// A scroll bar with 32-bit positions and a page size. Positions run from Min to
// Max - PageSize + 1, so a bar over a document of height H with a window of height h
// (page size h + 1) stops at H - h. Movements by the user arrive as OnScroll with the
// scroll code and the proposed position, which the handler may change; the bar then
// takes the position and reports OnChange when it moved.

#include "platform/Control.h"

#include <cstdint>
#include <functional>

namespace qv {

enum TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };

enum TScrollCode : std::uint8_t {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

using TScrollEvent = std::function<void(TComponent* sender, TScrollCode code, int& scrollPos)>;

class T32ScrollBar : public TWinControl {
public:
    explicit T32ScrollBar(TComponent* owner, TScrollBarKind kind = sbVertical);

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind kind);

    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int value) { SetParams(position_, value, max_); }
    void SetMax(int value) { SetParams(position_, min_, value); }
    // Sets position and range at once; the position is clamped to the new range.
    void SetParams(int position, int min, int max);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int value);
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int value);

    int Position() const { return position_; }
    // Clamped to Min .. MaxPosition(); reports OnChange when the position moved.
    void SetPosition(int value);
    // The last position the thumb can reach.
    int MaxPosition() const;

    // Carries out a movement as the user's action on the bar would: the position it
    // proposes goes through OnScroll and is then taken. `trackPos` is the thumb position
    // for scTrack and scPosition.
    void Scroll(TScrollCode code, int trackPos = 0);

    TScrollEvent OnScroll;
    TNotifyEvent OnChange;

private:
    void PushToWidget();

    TScrollBarKind kind_;
    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 0;
    int smallChange_ = 1;
    int largeChange_ = 1;
    int position_ = 0;
    bool pushing_ = false;
};

} // namespace qv
