/*
 * Wraps a print job's state (printing, aborted, page number) around the device's BeginJob,
 * NewPage, EndJob and CancelJob, checking the call order before each step. Also sets a canvas's
 * scale from logical units to device pixels.
 */
#include "platform/PrintDevice.h"

#include "platform/CanvasImpl.h"

namespace qv {

void TPrintDevice::StartPrintJob() {
    if (printing_) {
        throw EPrinter("Printing in progress");
    }
    BeginJob();
    // Set only after BeginJob returns, so a device that throws on opening leaves no job running
    // and StartPrintJob may be called again.
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
}

void TPrintDevice::NextPage() {
    if (!printing_) {
        throw EPrinter("Printer is not currently printing");
    }
    NewPage();
    ++pageNumber_;
    TCanvas& canvas = PrintCanvas();
    canvas.Pen = TPen{};
    canvas.Brush = TBrush{};
}

void TPrintDevice::FinishPrintJob() {
    if (!printing_) {
        throw EPrinter("Printer is not currently printing");
    }
    // Cleared first: a device that fails to close leaves no job behind.
    printing_ = false;
    pageNumber_ = 0;
    const bool dropped = aborted_;
    aborted_ = false;
    if (dropped) {
        CancelJob();
    } else {
        EndJob();
    }
}

void TPrintDevice::AbortPrintJob() {
    if (!printing_) {
        throw EPrinter("Printer is not currently printing");
    }
    aborted_ = true;
    // FinishPrintJob sees the flag and takes the CancelJob branch.
    FinishPrintJob();
}

void SetCanvasScale(TCanvas& canvas, double scaleX, double scaleY) {
    TCanvas::TImpl& impl = canvas.Impl();
    impl.Scale = QTransform::fromScale(scaleX, scaleY);
    impl.StateDirty = true;
}

} // namespace qv
