#include "platform/Timer.h"

#include "platform/Control.h"

#include <QTimer>

namespace qv {

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this]() { Fire(); });
    Update();
}

TTimer::~TTimer() {
    timer_->stop();
    if (alive_ != nullptr) {
        // Freed by its own handler: the QTimer is still inside its signal, so it goes
        // from the message loop.
        *alive_ = false;
        timer_->disconnect();
        timer_.release()->deleteLater();
    }
}

void TTimer::SetEnabled(bool value) {
    enabled_ = value;
    Update();
}

void TTimer::SetInterval(int value) {
    interval_ = value;
    Update();
}

bool TTimer::Active() const {
    return timer_->isActive();
}

void TTimer::Update() {
    if (enabled_ && interval_ > 0) {
        timer_->start(interval_);
    } else {
        timer_->stop();
    }
}

void TTimer::Fire() {
    bool alive = true;
    bool* outer = alive_;
    alive_ = &alive;
    try {
        TNotifyEvent handler = OnTimer; // the handler may replace itself
        if (handler) {
            handler(this);
        }
    } catch (...) {
        TControl::ReportException();
    }
    if (alive) {
        alive_ = outer;
    }
}

} // namespace qv
