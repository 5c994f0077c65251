/*
 * Produces a message icon from the running widget style as an alpha bitmap of exactly `size` ×
 * `size` pixels. It picks the style's standard pixmap, converts it to 32-bit ARGB, scales it to
 * the requested square and copies it row by row into a new TBitmap; without a widget application
 * or with a size of zero or less, the bitmap stays empty.
 */
#include "platform/StandardIcons.h"

#include "platform/Bitmap.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyle>

#include <cstring>

namespace qv {

std::unique_ptr<TBitmap> StandardIconBitmap(TStandardIcon icon, int size) {
    auto bitmap = std::make_unique<TBitmap>();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || size <= 0) {
        return bitmap;
    }
    // Indexed by the TStandardIcon value, so this order has to follow the enum's order: Warning,
    // Error, Information, Question.
    static constexpr QStyle::StandardPixmap kPixmaps[] = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    const QIcon qicon = QApplication::style()->standardIcon(kPixmaps[static_cast<int>(icon)]);
    // The style may hand back a pixmap of another size, so the image is scaled to exactly `size` ×
    // `size`; ARGB32 gives four bytes per pixel, which the row copy below relies on.
    const QImage image =
        qicon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32).scaled(
            size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) {
        return bitmap;
    }
    bitmap->SetSize(size, size);
    bitmap->SetHasAlpha(true);
    // Each row is `size` pixels of four bytes, copied straight into the bitmap's scan line.
    for (int y = 0; y < size; ++y) {
        std::memcpy(bitmap->ScanLine(y), image.constScanLine(y),
                    static_cast<std::size_t>(size) * sizeof(std::uint32_t));
    }
    return bitmap;
}

} // namespace qv
