#pragma once
// The Qt side of a canvas, for the platform layer's own sources (bitmaps, controls,
// printing). A canvas either owns a painter on an image (a bitmap's canvas, begun on the
// first drawing call and ended whenever the image itself is read or changed), or borrows the
// painter of a window or printer page while that is being painted.

#include "platform/Canvas.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <memory>

namespace qv {

struct TCanvas::TImpl {
    // An image canvas draws on `Image` (owned by its bitmap); a painter canvas on `External`.
    QImage* Image = nullptr;
    QPainter* External = nullptr;
    std::unique_ptr<QPainter> Own;
    QTransform Base;
    // Logical units to device pixels, for printing (identity elsewhere).
    QTransform Scale;
    int Ppi = DefaultPixelsPerInch;

    QPoint Origin;
    bool HasClip = false;
    QRegion Clip; // in device coordinates (after the origin)
    double Opacity = 1.0;
    bool StateDirty = true;

    // The painter with origin and clipping applied; begins painting an image when needed.
    // Null for an image canvas without an image.
    QPainter* Painter();
    // Ends painting an image, so the image can be read, resized or replaced.
    void Release();
    QSize DeviceSize() const;
};

std::unique_ptr<TCanvas> MakeImageCanvas(QImage* image);
// A canvas over a painter that is active for the canvas's whole life.
std::unique_ptr<TCanvas> MakePainterCanvas(QPainter* painter, int pixelsPerInch = 0);

} // namespace qv
