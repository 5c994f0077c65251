/*
 * Copies a control's window into a TBitmap. The widget is sized to the control, grabbed through
 * Qt, converted to 32-bit ARGB and copied into the bitmap one row at a time.
 */
#include "platform/ControlPicture.h"

#include "platform/Bitmap.h"
#include "platform/Control.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>

namespace qv {

bool TakeControlPicture(TControl& control, TBitmap& bitmap) {
    QWidget* widget = control.Handle();
    if (widget == nullptr || control.Width() <= 0 || control.Height() <= 0) {
        return false;
    }
    // The grab takes the widget's current size, so the widget is set to the control's size first.
    widget->resize(control.Width(), control.Height());
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        return false;
    }
    bitmap.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        if (row != nullptr) {
            // Each row is width × 4 bytes, so a 100-pixel row copies 400 bytes. A row without a
            // scan line is skipped.
            std::memcpy(row, image.constScanLine(y),
                        static_cast<std::size_t>(image.width()) * sizeof(std::uint32_t));
        }
    }
    return true;
}

} // namespace qv
