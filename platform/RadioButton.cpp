#include "platform/RadioButton.h"

#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QRadioButton>

namespace qv {

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner, false) {
    auto* button = new TBridge<QRadioButton>(this);
    // Grouping is the owner's business, not the parent widget's.
    button->setAutoExclusive(false);
    QObject::connect(button, &QRadioButton::clicked, button, [this, button]() {
        // A click on a checked button leaves it checked, as a radio button should.
        if (!button->isChecked()) {
            button->setChecked(true);
        }
        checked_ = true;
        TWidgetEvents::NativeClick(this);
    });
    SetWidget(button);
    SetTabStop(true);
    SetBounds(0, 0, 13, 14);
}

void TRadioButton::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
    static_cast<QRadioButton*>(Handle())->setText(ToQString(value));
}

void TRadioButton::SetChecked(bool value) {
    checked_ = value;
    static_cast<QRadioButton*>(Handle())->setChecked(value);
}

} // namespace qv
