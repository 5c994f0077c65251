/*
 * Keeps position, range, page size and step sizes in its own fields and copies them to a
 * QScrollBar through PushToWidget. A user action on the bar is mapped to a scroll code and run
 * through Scroll, which computes the new position from the stored steps, lets OnScroll adjust it
 * and takes it with SetPosition. SetPosition raises OnChange only when the position moved.
 */
#include "platform/ScrollBar32.h"

#include "platform/qt/WidgetBridge.h"

#include <QScrollBar>

#include <algorithm>

namespace qv {

namespace {

using TScrollBarWidget = TBridge<QScrollBar>;

Qt::Orientation OrientationOf(TScrollBarKind kind) {
    return kind == sbVertical ? Qt::Vertical : Qt::Horizontal;
}

} // namespace

T32ScrollBar::T32ScrollBar(TComponent* owner, TScrollBarKind kind)
    : TWinControl(owner, false), kind_(kind) {
    auto* bar = new TScrollBarWidget(this, OrientationOf(kind));
    bar->setFocusPolicy(Qt::NoFocus);
    SetWidget(bar);
    // The bar's own movements are replaced by ours, so that the handler sees every step
    // with its code and 32-bit positions before the thumb moves.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
        TScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        case QAbstractSlider::SliderMove:
            code = scTrack;
            break;
        default:
            return;
        }
        // Qt has already moved the slider position by its own step when this signal fires; only
        // scTrack and scPosition use this value, the other codes are computed in Scroll.
        const int proposed = bar->sliderPosition();
        try {
            Scroll(code, proposed);
        } catch (...) {
            ReportException();
        }
        // Puts the thumb on the position that was taken, replacing Qt's own step; after an
        // exception this is the unchanged position.
        bar->setSliderPosition(position_);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this]() {
        try {
            int pos = position_;
            if (OnScroll) {
                OnScroll(this, scEndScroll, pos);
            }
        } catch (...) {
            ReportException();
        }
    });
    SetTabStop(false);
    PushToWidget();
}

void T32ScrollBar::SetKind(TScrollBarKind kind) {
    kind_ = kind;
    static_cast<QScrollBar*>(Handle())->setOrientation(OrientationOf(kind));
}

void T32ScrollBar::SetParams(int position, int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    const int old = position_;
    // Example: with min 0, max 100 and page size 10 the position may reach 91, so a requested 95
    // becomes 91.
    position_ = std::clamp(position, min_, MaxPosition());
    PushToWidget();
    if (position_ != old && OnChange) {
        OnChange(this);
    }
}

void T32ScrollBar::SetPageSize(int value) {
    pageSize_ = std::max(0, value);
    // Re-clamps the position, since a larger page lowers MaxPosition.
    SetParams(position_, min_, max_);
}

void T32ScrollBar::SetSmallChange(int value) {
    smallChange_ = std::max(1, value);
    PushToWidget();
}

void T32ScrollBar::SetLargeChange(int value) {
    largeChange_ = std::max(1, value);
    PushToWidget();
}

int T32ScrollBar::MaxPosition() const {
    // A page size of 0 counts as 1, so the last position is then max itself; a page larger than
    // the range yields min.
    return std::max(min_, max_ - std::max(pageSize_, 1) + 1);
}

void T32ScrollBar::SetPosition(int value) {
    const int clamped = std::clamp(value, min_, MaxPosition());
    if (clamped == position_) {
        return;
    }
    position_ = clamped;
    PushToWidget();
    if (OnChange) {
        OnChange(this);
    }
}

void T32ScrollBar::Scroll(TScrollCode code, int trackPos) {
    int pos = position_;
    switch (code) {
    case scLineUp:
        pos -= smallChange_;
        break;
    case scLineDown:
        pos += smallChange_;
        break;
    case scPageUp:
        pos -= largeChange_;
        break;
    case scPageDown:
        pos += largeChange_;
        break;
    case scTop:
        pos = min_;
        break;
    case scBottom:
        pos = MaxPosition();
        break;
    case scTrack:
    case scPosition:
        pos = trackPos;
        break;
    case scEndScroll:
        break;
    }
    // The handler receives a position already in range; SetPosition clamps again whatever it
    // writes back.
    pos = std::clamp(pos, min_, MaxPosition());
    if (OnScroll) {
        OnScroll(this, code, pos);
    }
    SetPosition(pos);
}

void T32ScrollBar::PushToWidget() {
    // Blocks re-entry while the widget is being updated.
    if (pushing_) {
        return;
    }
    pushing_ = true;
    auto* bar = static_cast<QScrollBar*>(Handle());
    // Keeps setRange and setValue from emitting signals back into this control while the fields
    // are copied.
    const QSignalBlocker block(bar);
    bar->setRange(min_, MaxPosition());
    bar->setSingleStep(smallChange_);
    // Qt sizes the thumb by the page step; the page movement itself is ours.
    bar->setPageStep(std::max(1, pageSize_));
    bar->setValue(position_);
    pushing_ = false;
}

} // namespace qv
