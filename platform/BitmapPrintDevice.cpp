/*
 * Backs a print job with pages held as in-memory bitmaps. The constructor fixes the sheet metrics;
 * BeginJob checks them, clears the old pages and adds the first one; NewPage appends another;
 * PrintCanvas hands out the canvas of the last page. SetMapping turns drawing units into dots,
 * applies that scale to the current page and keeps it for every page added later. Pages stay after
 * EndJob and are dropped by CancelJob.
 */
#include "platform/BitmapPrintDevice.h"

#include <algorithm>

namespace qv {

TBitmapPrintDevice::TBitmapPrintDevice(int width, int height, int dpi, int edge) {
    // A negative edge counts as zero. The printable size is what remains after an edge on both
    // sides, and never goes below zero: 850 by 1100 dots with edge 25 gives 800 by 1050, offset
    // 25,25.
    edge = std::max(0, edge);
    metrics_.DpiX = dpi;
    metrics_.DpiY = dpi;
    metrics_.PhysicalWidth = width;
    metrics_.PhysicalHeight = height;
    metrics_.OffsetX = edge;
    metrics_.OffsetY = edge;
    metrics_.PrintableWidth = std::max(0, width - 2 * edge);
    metrics_.PrintableHeight = std::max(0, height - 2 * edge);
}

TPrintMetrics TBitmapPrintDevice::Metrics() {
    // Throws instead of returning unusable metrics, for example when the dpi is not positive or
    // the edge is at least half the sheet.
    if (metrics_.DpiX <= 0 || metrics_.PrintableWidth <= 0 || metrics_.PrintableHeight <= 0) {
        throw EPrinter("Printer selected is not valid");
    }
    return metrics_;
}

TCanvas& TBitmapPrintDevice::PrintCanvas() {
    if (!Printing() || pages_.empty()) {
        throw EPrinter("Printer is not currently printing");
    }
    return pages_.back()->Canvas();
}

void TBitmapPrintDevice::SetMapping(int unitsPerInch) {
    // Units below 1 become 1, so the division never divides by zero. At 300 dpi and 100 units per
    // inch, one unit is 3 dots.
    unitsPerInch = std::max(1, unitsPerInch);
    scale_ = static_cast<double>(metrics_.DpiX) / unitsPerInch;
    scaleY_ = static_cast<double>(metrics_.DpiY) / unitsPerInch;
    if (!pages_.empty()) {
        SetCanvasScale(pages_.back()->Canvas(), scale_, scaleY_);
    }
}

void TBitmapPrintDevice::AddPage() {
    // A page covers only the printable area, so page coordinates start at the printable origin.
    // The page is filled white so each one starts blank, and it is given the current mapping.
    auto page = std::make_unique<TBitmap>(metrics_.PrintableWidth, metrics_.PrintableHeight);
    TCanvas& canvas = page->Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, metrics_.PrintableWidth, metrics_.PrintableHeight});
    canvas.Font.SetPixelsPerInch(DefaultPixelsPerInch);
    SetCanvasScale(canvas, scale_, scaleY_);
    pages_.push_back(std::move(page));
}

void TBitmapPrintDevice::BeginJob() {
    // Called for its check alone: an invalid sheet throws before the old pages are cleared or the
    // counter moves.
    Metrics();
    pages_.clear();
    ++JobsStarted;
    AddPage();
}

void TBitmapPrintDevice::NewPage() {
    AddPage();
}

void TBitmapPrintDevice::EndJob() {}

void TBitmapPrintDevice::CancelJob() {
    ++JobsAborted;
    pages_.clear();
}

} // namespace qv
