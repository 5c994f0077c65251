#pragma once
// A timer on the user-interface thread. It runs while it is enabled and its interval is
// positive; OnTimer may free the timer itself.

#include "platform/Component.h"
#include "platform/ControlTypes.h"

#include <memory>

class QTimer;

namespace qv {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Milliseconds between two events.
    int Interval() const { return interval_; }
    void SetInterval(int value);
    // Whether the timer is counting now.
    bool Active() const;

    TNotifyEvent OnTimer;

private:
    void Update();
    void Fire();

    bool enabled_ = true;
    int interval_ = 1000;
    std::unique_ptr<QTimer> timer_;
    bool* alive_ = nullptr;
};

} // namespace qv
