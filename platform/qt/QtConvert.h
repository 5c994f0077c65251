#pragma once
// Conversions between the toolkit's value types and Qt's.

#include "platform/ControlTypes.h"
#include "platform/QtBridge.h"

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QRect>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text);
}
inline std::string FromQString(const QString& text) {
    return text.toStdString();
}

// The shape of a cursor id; ids loaded through TScreen get their loaded image.
QCursor ToQCursor(TCursor cursor);

// An icon decoded from .ico (or other image) file bytes, within a small allocation limit;
// nothing when the data is unreadable.
std::optional<QIcon> IconFromData(std::string_view data);

} // namespace qv
