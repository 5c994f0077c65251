/*
 * Names the control's widget for screen readers; a control without a widget is left unchanged.
 */
#include "platform/AccessName.h"

#include "platform/Control.h"

#include <QString>
#include <QWidget>

namespace qv {

void SetAccessibleName(TControl& control, const std::string& name) {
    if (QWidget* widget = control.Handle()) {
        widget->setAccessibleName(QString::fromStdString(name));
    }
}

} // namespace qv
