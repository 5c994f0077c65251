#pragma once
// Conversions between the toolkit's value types and Qt's.

#include "platform/ControlTypes.h"
#include "platform/QtBridge.h"

#include <QColor>
#include <QCursor>
#include <QRect>
#include <QString>

#include <string>

namespace qv {

inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text);
}
inline std::string FromQString(const QString& text) {
    return text.toStdString();
}

// The shape of a cursor id; ids loaded through TScreen get their loaded image.
QCursor ToQCursor(TCursor cursor);

} // namespace qv
