// Printing from the frame viewer: the focused viewer prints, with the frame viewer's
// progress slot for the duration.

#include "engine/view/FramView.h"

namespace qv {

namespace {

// Prints the frame viewer's focused viewer, returning 0 when there is none. For the duration of
// the print, WithProgress points the viewer's print-progress event at the frame viewer's
// OnPrintProgress, with the frame viewer as sender. It restores the previous handler whether
// printing returns or throws, and rethrows the error in the latter case.
template <typename Print>
int WithProgress(THTMLViewer* viewer, TFrameViewer& frames, const Print& print) {
    if (viewer == nullptr) {
        return 0;
    }
    TPrintProgressEvent saved = viewer->OnPrintProgress;
    viewer->OnPrintProgress = [&frames](TComponent*, int page, bool& done) {
        if (frames.OnPrintProgress) {
            frames.OnPrintProgress(&frames, page, done);
        }
    };
    int printed = 0;
    try {
        printed = print(*viewer);
    } catch (...) {
        viewer->OnPrintProgress = std::move(saved);
        throw;
    }
    viewer->OnPrintProgress = std::move(saved);
    return printed;
}

} // namespace

int TFrameViewer::PrintActive(int first, int last) {
    // The page range goes to the viewer unchanged, and the viewer's result is returned as given.
    return WithProgress(FocusedViewer(), *this,
                        [&](THTMLViewer& v) { return v.PrintPages(first, last); });
}

int TFrameViewer::PrintActiveTo(TPrintDevice& device, int first, int last) {
    return WithProgress(FocusedViewer(), *this,
                        [&](THTMLViewer& v) { return v.PrintPagesTo(device, first, last); });
}

} // namespace qv
