#pragma once
// Printing a document: a copy of it is laid out at the width of the print area and drawn
// page after page onto a print device, whose canvas is mapped so that one document pixel
// keeps its screen size (times the print scale). Margins are centimetres from the paper
// edge. Tables with header or footer rows repeat them on every page they span.

#include "platform/PrintDevice.h"

#include <functional>

namespace qv {

class TCanvas;
class TSectionList;

struct TPrintSettings {
    // Centimetres from the paper edge.
    double MarginLeft = 2.0;
    double MarginRight = 2.0;
    double MarginTop = 2.0;
    double MarginBottom = 2.0;
    double Scale = 1.0;
    bool PrintBackground = false;
    bool PrintTableBackground = true;
    bool MonochromeBlack = true;
    int ScreenPixelsPerInch = 96;
};

// Where the document goes on a page. Dots are device units measured from the printable
// area's corner; logical units are document pixels.
struct TPrintArea {
    int Dx = 0, Dy = 0; // device dots per inch
    int F = 0;          // logical units per printed inch
    int LeftDots = 0, RightDots = 0, TopDots = 0, BottomDots = 0;
    int WidthDots = 0, HeightDots = 0;
    int L = 0, W = 0, T = 0, Ht = 0;   // the print area, logical
    int PageWidth = 0, PageHeight = 0; // the printable area, logical
};

// The print area for a device and settings. A margin narrower than the device's unprintable
// edge is taken as the edge. Raises EPrinter when the margins leave no room.
TPrintArea ComputePrintArea(const TPrintMetrics& device, const TPrintSettings& settings);

// One printing run over a document.
class TDocumentPrinter {
public:
    TPrintSettings Settings;

    // Called before the first page (page 0) and after every page; setting done ends the
    // job after the current page.
    std::function<void(int page, bool& done)> OnProgress;
    // Draws a page's headers and footers. The canvas's origin is the printable area's corner
    // (logical units); `page` is the document's page number. Settings.MarginTop may change;
    // later pages use it.
    std::function<void(TCanvas& canvas, const TPrintArea& area, int page, bool lastPage,
                       bool& stop)>
        OnPageDone;

    // Prints pages first .. last of a copy of `source` on `device`. A device that is already
    // printing continues its job on a new page and is left printing; otherwise the job is
    // started here and finished (or aborted, when no page lay in the range). Returns the
    // number of pages printed.
    int Print(TPrintDevice& device, const TSectionList& source, int first, int last);

    // A job started here is left running for the caller to finish (several documents
    // printed as one job, each from a new page).
    bool LeaveJobOpen = false;

    // The document's height as laid out for the last run, and the page ends found.
    int DocumentHeight = 0;
};

} // namespace qv
