#include "platform/PopupForm.h"

#include "platform/Bitmap.h"
#include "platform/ImageCodecs.h"
#include "platform/Region.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace qv {

// Watches the whole program's mouse presses while the popup shows: a press in any other
// window means the reader has moved on, even where the window system does not move the
// keyboard focus on a click (X servers without a window manager).
class TPopupClickWatch : public QObject {
public:
    explicit TPopupClickWatch(TPopupForm* form) : form_(form) {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->installEventFilter(this);
        }
    }
    ~TPopupClickWatch() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::instance()->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::NonClientAreaMouseButtonPress) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* popup = form_->Handle();
        if (widget == nullptr || popup == nullptr || !popup->isVisible() ||
            widget->window() == popup) {
            return false;
        }
        form_->ClickedElsewhere();
        return false; // the click still reaches the window it was meant for
    }

private:
    TPopupForm* form_;
};

TPopupForm::TPopupForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetKeyPreview(true);
    // The content covers the window; the strips are painted; nothing else is erased.
    ClientWidget()->setAutoFillBackground(false);
    watch_ = std::make_unique<TPopupClickWatch>(this);
}

TPopupForm::~TPopupForm() {
    watch_.reset();
}

void TPopupForm::SetTranslucent(bool value) {
    translucent_ = value;
    Handle()->setAttribute(Qt::WA_TranslucentBackground, value);
    Handle()->setAttribute(Qt::WA_NoSystemBackground, value);
}

void TPopupForm::SetShadow(std::unique_ptr<TBitmap> right, const TRect& rightRect,
                           std::unique_ptr<TBitmap> bottom, const TRect& bottomRect,
                           int contentWidth, int contentHeight) {
    right_ = std::move(right);
    bottom_ = std::move(bottom);
    rightRect_ = rightRect;
    bottomRect_ = bottomRect;
    TRegion shape(Rect(0, 0, contentWidth, contentHeight));
    if (right_ != nullptr) {
        shape = shape.United(TRegion(rightRect_));
    }
    if (bottom_ != nullptr) {
        shape = shape.United(TRegion(bottomRect_));
    }
    SetWindowRegion(&shape);
    Invalidate();
}

void TPopupForm::PaintHandle(QPainter& painter) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (right_ != nullptr) {
        painter.drawImage(QPoint(rightRect_.Left, rightRect_.Top), BitmapImage(*right_));
    }
    if (bottom_ != nullptr) {
        painter.drawImage(QPoint(bottomRect_.Left, bottomRect_.Top), BitmapImage(*bottom_));
    }
}

void TPopupForm::ClickedElsewhere() {
    if (OnClickElsewhere) {
        try {
            OnClickElsewhere(this);
        } catch (...) {
            ReportException();
        }
    }
}

} // namespace qv
