/*
 * Converts toolkit values to Qt ones. Icons are decoded from raw image bytes with a capped
 * allocation, and cursor ids map to a cursor the screen has loaded or else to a standard Qt shape.
 */
#include "platform/qt/QtConvert.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "platform/Screen.h"

namespace qv {

std::optional<QIcon> IconFromData(std::string_view data) {
    QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt counts this limit in megabytes; an image needing more fails to read, and the function
    // returns nothing.
    reader.setAllocationLimit(64);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return std::nullopt;
    }
    return QIcon(QPixmap::fromImage(image));
}

QCursor ToQCursor(TCursor cursor) {
    // A cursor loaded through Screen for this id takes precedence over the built-in shape.
    if (const QCursor* loaded = Screen().LoadedCursor(cursor)) {
        return *loaded;
    }
    switch (cursor) {
    case crNone:
        return QCursor(Qt::BlankCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
        return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
        return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
        return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo:
        return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
        return QCursor(Qt::SplitHCursor);
    case crVSplit:
        return QCursor(Qt::SplitVCursor);
    case crAppStart:
        return QCursor(Qt::BusyCursor);
    case crHelp:
        return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    // Any id not listed, crDefault included, gets the plain arrow.
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace qv
