// The viewer's print operations: its settings and print callbacks wrapped around the page
// loop, its own print job on the current printer, and HTML headers and footers drawn from
// a hidden viewer that the callbacks fill.

#include "engine/layout/SectionList.h"
#include "engine/view/Htmlview.h"
#include "engine/view/vwPrint.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Printer.h"

#include <algorithm>

namespace qv {

namespace {

// Draws the document of a header or footer viewer between xl and xr, its top at `top`,
// showing at most `room` pixels of it (from its top, or from its bottom for a header).
void DrawHeaderFooter(TCanvas& canvas, THTMLViewer& source, int xl, int xr, int bottomAt, int topAt,
                      bool header) {
    const int width = xr - xl;
    if (width < 8) {
        return;
    }
    std::unique_ptr<TSectionList> copy = source.Document().MakeCopy();
    int maxWidth = 0;
    const int height = copy->DoLayout(nullptr, 0, width, 2000, maxWidth);
    // A header sits on the print area, a footer hangs below it; both stay within their margin.
    const int top = header ? bottomAt - height : topAt;
    const int room = header ? bottomAt : std::max(0, bottomAt - topAt);
    const int shown = std::min(height, room);
    if (shown <= 0) {
        return;
    }
    const int saved = canvas.SaveState();
    const int clipTop = header ? height - shown : 0;
    canvas.SetOrigin({canvas.Origin().X + xl, canvas.Origin().Y + top});
    canvas.IntersectClipRect({0, clipTop, width, clipTop + shown});
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = ColorToRGB(copy->Background, clWhite);
    canvas.FillRect({0, clipTop, width, clipTop + shown});
    copy->YOffset = 0;
    copy->Draw(canvas, TRect{0, 0, width, height}, width, 0, 0, 0);
    canvas.RestoreState(saved);
}

} // namespace

int THTMLViewer::PrintPages(int firstPage, int lastPage) {
    if (FPrinter) {
        // Printing again from a callback: the running job goes on.
        return PrintPagesTo(*FPrinter, firstPage, lastPage);
    }
    FPrinter = std::make_unique<TvwPrinter>();
    TvwPrinter* previous = FPrinter->SwapCurrentPrinter();
    int printed = 0;
    try {
        printed = PrintPagesTo(*FPrinter, firstPage, lastPage);
    } catch (...) {
        TvwPrinter::RestoreCurrentPrinter(previous);
        FPrinter.reset();
        throw;
    }
    TvwPrinter::RestoreCurrentPrinter(previous);
    FPrinter.reset();
    return printed;
}

int THTMLViewer::PrintPagesTo(TPrintDevice& device, int firstPage, int lastPage) {
    if (FBusy || FSectionList->Empty()) {
        return 0;
    }
    TDocumentPrinter printer;
    TPrintSettings& s = printer.Settings;
    s.MarginLeft = PrintMarginLeft;
    s.MarginRight = PrintMarginRight;
    s.MarginTop = PrintMarginTop;
    s.MarginBottom = PrintMarginBottom;
    s.Scale = FPrintScale;
    s.PrintBackground = HasOption(htPrintBackground);
    s.PrintTableBackground = HasOption(htPrintTableBackground);
    s.MonochromeBlack = HasOption(htPrintMonochromeBlack);
    s.ScreenPixelsPerInch = DefaultPixelsPerInch;
    if (!FTitle.empty() && !device.Printing()) {
        device.Title = Utf16ToUtf8(FTitle);
    }
    const double savedTop = PrintMarginTop;
    printer.OnProgress = [this](int page, bool& done) {
        if (OnPrintProgress) {
            OnPrintProgress(this, page, done);
        }
    };
    // Hidden viewers the HTML header and footer callbacks fill, page by page.
    std::unique_ptr<THTMLViewer> headerViewer;
    std::unique_ptr<THTMLViewer> footerViewer;
    const auto makeViewer = [this] {
        auto v = std::make_unique<THTMLViewer>(nullptr);
        v->SetVisible(false);
        v->SetParent(Parent());
        v->SetDefBackground(FBackground);
        v->SetDefFontName(FFontName);
        v->SetDefFontSize(FFontSize);
        v->SetDefFontColor(FFontColor);
        v->SetCharSet(FCharSet);
        v->SetMarginHeight(0);
        return v;
    };
    if (OnPrintHTMLHeader) {
        headerViewer = makeViewer();
    }
    if (OnPrintHTMLFooter) {
        footerViewer = makeViewer();
    }
    printer.OnPageDone = [&](TCanvas& canvas, const TPrintArea& a, int page, bool lastPage,
                             bool& stop) {
        if (OnPrintHeader) {
            OnPrintHeader(this, &canvas, page, a.PageWidth, a.T, stop);
        }
        if (OnPrintFooter) {
            const int saved = canvas.SaveState();
            canvas.SetOrigin({0, a.T + a.Ht});
            OnPrintFooter(this, &canvas, page, a.PageWidth, a.PageHeight - a.T - a.Ht, stop);
            canvas.RestoreState(saved);
        }
        // A header or footer that fails is left out; the page itself is printed.
        const auto htmlPart = [&](THTMLViewer* v, const ThtmlPagePrinted& event, bool header) {
            if (v == nullptr || !event) {
                return;
            }
            try {
                int xl = a.L;
                int xr = a.L + a.W;
                event(this, v, page, lastPage, xl, xr, stop);
                if (header) {
                    DrawHeaderFooter(canvas, *v, xl, xr, a.T, 0, true);
                } else {
                    DrawHeaderFooter(canvas, *v, xl, xr, a.PageHeight, a.T + a.Ht, false);
                }
            } catch (const std::exception&) {
            }
        };
        htmlPart(headerViewer.get(), OnPrintHTMLHeader, true);
        htmlPart(footerViewer.get(), OnPrintHTMLFooter, false);
        // The header callbacks may move the print area's top for the pages that follow.
        printer.Settings.MarginTop = PrintMarginTop;
    };
    int printed = 0;
    ++FPrintDepth;
    try {
        // Style sheets for print (and none of those for the screen) apply on paper.
        const TDocumentPtr paper = ReadForPrint();
        printed = printer.Print(device, paper ? *paper : *FSectionList, firstPage, lastPage);
    } catch (...) {
        --FPrintDepth;
        PrintMarginTop = savedTop;
        throw;
    }
    --FPrintDepth;
    PrintMarginTop = savedTop;
    return printed;
}

} // namespace qv
