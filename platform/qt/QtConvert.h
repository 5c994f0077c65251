#pragma once
// Conversions between the toolkit's value types and Qt's.

#include "platform/ControlTypes.h"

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

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect FromQRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Plain colours are 0x00BBGGRR; values with the top bit set name a system colour, mapped
// to the nearest role of the application palette.
QColor ToQColor(TColor color);

// The shape of a cursor id; ids loaded through TScreen get their loaded image.
QCursor ToQCursor(TCursor cursor);

} // namespace qv
