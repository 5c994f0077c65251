/*
 * Records the shown rectangle and outlines it with a QRubberBand that has no parent widget;
 * without a GUI application only the rectangle is recorded.
 */
#include "platform/ScreenFocusRect.h"

#include <QApplication>
#include <QRubberBand>

namespace qv {

struct TScreenFocusRect::TImpl {
    std::unique_ptr<QRubberBand> band;
};

TScreenFocusRect::TScreenFocusRect() : impl_(std::make_unique<TImpl>()) {}

TScreenFocusRect::~TScreenFocusRect() = default;

void TScreenFocusRect::Show(const TRect& rect) {
    if (rect.IsEmpty()) {
        Hide();
        return;
    }
    rect_ = rect;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return; // nothing to draw on without a GUI
    }
    // The band is made on first use and reused afterwards, only moved and shown.
    if (!impl_->band) {
        impl_->band = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    }
    impl_->band->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    impl_->band->show();
}

void TScreenFocusRect::Hide() {
    rect_ = {};
    if (impl_->band) {
        impl_->band->hide();
    }
}

} // namespace qv
