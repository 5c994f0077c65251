// The page loop of printing. Each page is drawn in one or more passes over the document
// copy: normally one; a table printed in parts adds a pass for its header rows at the top of
// the page and one for its footer rows below the last body row. The canvas origin sits at
// the print area's top-left corner, so window y 0 is the top of the print area and the
// copy's YOffset is the document y shown there.

#include "engine/view/vwPrint.h"

#include "engine/layout/SectionList.h"
#include "engine/layout/Table.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv {

namespace {

int RoundDots(double centimetres, int dpi) {
    return static_cast<int>(std::lround(centimetres / 2.54 * dpi));
}

int MulDiv(int value, int numerator, int denominator) {
    return static_cast<int>(static_cast<long long>(value) * numerator / denominator);
}

} // namespace

TPrintArea ComputePrintArea(const TPrintMetrics& device, const TPrintSettings& settings) {
    TPrintArea a;
    a.Dx = device.DpiX;
    a.Dy = device.DpiY;
    if (a.Dx <= 0 || a.Dy <= 0 || device.PrintableWidth <= 0 || device.PrintableHeight <= 0) {
        throw EPrinter("Printer selected is not valid");
    }
    const double scale = std::clamp(settings.Scale, 0.25, 4.0);
    a.F = std::max(1, static_cast<int>(std::lround(settings.ScreenPixelsPerInch * scale)));
    const int unprintableRight =
        std::max(0, device.PhysicalWidth - device.PrintableWidth - device.OffsetX);
    const int unprintableBottom =
        std::max(0, device.PhysicalHeight - device.PrintableHeight - device.OffsetY);
    // A margin inside the unprintable edge would put text where the device cannot print.
    a.LeftDots = std::max(0, RoundDots(settings.MarginLeft, a.Dx) - device.OffsetX);
    a.RightDots = std::max(0, RoundDots(settings.MarginRight, a.Dx) - unprintableRight);
    a.TopDots = std::max(0, RoundDots(settings.MarginTop, a.Dy) - device.OffsetY);
    a.BottomDots = std::max(0, RoundDots(settings.MarginBottom, a.Dy) - unprintableBottom);
    a.WidthDots = device.PrintableWidth - a.LeftDots - a.RightDots;
    a.HeightDots = device.PrintableHeight - a.TopDots - a.BottomDots;
    a.L = MulDiv(a.LeftDots, a.F, a.Dx);
    a.W = MulDiv(a.WidthDots, a.F, a.Dx);
    a.T = MulDiv(a.TopDots, a.F, a.Dy);
    a.Ht = MulDiv(a.HeightDots, a.F, a.Dy);
    a.PageWidth = MulDiv(device.PrintableWidth, a.F, a.Dx);
    a.PageHeight = MulDiv(device.PrintableHeight, a.F, a.Dy);
    if (a.W < 16 || a.Ht < 16) {
        throw EPrinter("The print margins leave no room on the page");
    }
    return a;
}

namespace {

class TPageLoop {
public:
    TPageLoop(TDocumentPrinter& owner, TPrintDevice& device, TSectionList& doc)
        : owner_(owner), device_(device), doc_(doc) {}

    int Run(int first, int last);

private:
    // One pass: the document from `yOffset` shown in the band bandTop .. bandBottom of the
    // print area (window y). Sets the copy's page end.
    void Pass(TCanvas& canvas, int yOffset, int bandTop, int bandBottom) {
        const int saved = canvas.SaveState();
        canvas.SetOrigin({area_.L, area_.T});
        canvas.SelectClipRegion(nullptr);
        canvas.IntersectClipRect({0, bandTop, area_.W + 2, bandBottom});
        doc_.YOffset = yOffset;
        doc_.Draw(canvas, TRect{0, bandTop, area_.W, bandBottom}, area_.W, 0, 0, yOffset);
        canvas.RestoreState(saved);
    }

    // Paper colour (or the page background) over a band of the print area.
    void Blank(TCanvas& canvas, int top, int bottom) {
        if (top >= bottom) {
            return;
        }
        const int saved = canvas.SaveState();
        canvas.SetOrigin({area_.L, area_.T});
        canvas.SelectClipRegion(nullptr);
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color =
            owner_.Settings.PrintBackground ? ColorToRGB(doc_.Background, clWhite) : clWhite;
        canvas.FillRect({0, top, area_.W + 2, bottom});
        canvas.RestoreState(saved);
    }

    // Draws one page; returns the document y where it ended.
    int DrawPage(TCanvas& canvas, int y0, bool visible);

    TDocumentPrinter& owner_;
    TPrintDevice& device_;
    TSectionList& doc_;
    TPrintArea area_;
};

int TPageLoop::DrawPage(TCanvas& canvas, int y0, bool visible) {
    if (visible && owner_.Settings.PrintBackground) {
        Blank(canvas, 0, area_.Ht + 2);
    }
    int bodyTop = 0;
    int yOffset = y0;
    TTablePartRec* rec = doc_.PrintingTable != nullptr ? doc_.TablePartRec : nullptr;
    if (rec != nullptr && rec->PartType == 1) {
        // The header rows of the table that goes on from the last page.
        Pass(canvas, rec->PartStart, 0, std::min(rec->PartHeight, area_.Ht));
        bodyTop = std::min(rec->PartHeight, area_.Ht / 2);
        yOffset = rec->BodyStart - bodyTop;
    } else if (rec != nullptr && (rec->PartType == 2 || rec->PartType == 4)) {
        yOffset = rec->BodyStart;
    }
    Pass(canvas, yOffset, bodyTop, area_.Ht);
    const int pageEnd = doc_.PageLimitY;
    // What was drawn below the page end belongs to the next page.
    Blank(canvas, std::max(bodyTop, pageEnd - yOffset), area_.Ht + 2);
    rec = doc_.PrintingTable != nullptr ? doc_.TablePartRec : nullptr;
    if (rec != nullptr && rec->PartType == 5) {
        const int w = pageEnd - yOffset;
        Pass(canvas, rec->PartStart - w, w, std::min(area_.Ht + 2, w + rec->PartHeight));
        doc_.PageLimitY = pageEnd;
    }
    rec = doc_.PrintingTable != nullptr ? doc_.TablePartRec : nullptr;
    if (rec != nullptr && rec->PartType != 0) {
        return rec->BodyStart;
    }
    return pageEnd;
}

int TPageLoop::Run(int first, int last) {
    const TPrintSettings& settings = owner_.Settings;
    bool done = false;
    if (owner_.OnProgress) {
        owner_.OnProgress(0, done);
    }
    area_ = ComputePrintArea(device_.Metrics(), settings);
    int maxWidth = 0;
    const int height = doc_.DoLayout(nullptr, 0, area_.W, area_.Ht, maxWidth);
    owner_.DocumentHeight = height;

    const bool borrowed = device_.Printing() || owner_.LeaveJobOpen;
    const bool continuing = device_.Printing();
    if (continuing) {
        device_.NextPage();
    } else {
        device_.StartPrintJob();
    }
    device_.SetMapping(area_.F);
    // Pages before the range are drawn where nothing is kept, to find their ends.
    TBitmap scratch(1, 1);
    int printed = 0;
    try {
        int counter = 1;
        int y0 = 0;
        double usedTop = settings.MarginTop;
        while (counter <= last && !done) {
            const bool visible = counter >= first;
            TCanvas& canvas = visible ? device_.PrintCanvas() : scratch.Canvas();
            const int end = DrawPage(canvas, y0, visible);
            const bool lastPage = end >= height - doc_.MarginHeight || end <= y0;
            if (visible) {
                ++printed;
                if (owner_.OnPageDone) {
                    const int saved = canvas.SaveState();
                    canvas.SelectClipRegion(nullptr);
                    canvas.SetOrigin({0, 0});
                    canvas.SetTextAlign(TA_LEFT | TA_TOP);
                    owner_.OnPageDone(canvas, area_, counter, lastPage, done);
                    canvas.RestoreState(saved);
                }
            }
            if (owner_.Settings.MarginTop != usedTop) {
                // A header took more (or less) room: later pages start lower (or higher).
                const int keepWidth = area_.W;
                area_ = ComputePrintArea(device_.Metrics(), owner_.Settings);
                area_.W = keepWidth;
                usedTop = owner_.Settings.MarginTop;
            }
            if (owner_.OnProgress) {
                owner_.OnProgress(counter, done);
            }
            // A page that did not advance would repeat for ever.
            done = done || lastPage;
            y0 = end;
            if (!done && counter >= first && counter < last) {
                device_.NextPage();
                device_.SetMapping(area_.F);
            }
            ++counter;
        }
    } catch (...) {
        if (!borrowed && device_.Printing()) {
            device_.AbortPrintJob();
        }
        throw;
    }
    if (!borrowed) {
        if (printed == 0) {
            device_.AbortPrintJob();
        } else {
            device_.FinishPrintJob();
        }
    }
    return printed;
}

} // namespace

int TDocumentPrinter::Print(TPrintDevice& device, const TSectionList& source, int first, int last) {
    first = std::max(1, first);
    if (last < first) {
        return 0;
    }
    std::unique_ptr<TSectionList> copy = source.MakeCopy();
    TSectionList& doc = *copy;
    doc.YOffset = 0;
    doc.Printing = true;
    doc.PrintBackground = Settings.PrintBackground;
    doc.PrintTableBackground = Settings.PrintTableBackground || Settings.PrintBackground;
    if (!Settings.PrintBackground) {
        doc.Background = clWhite;
    }
    TPageLoop loop(*this, device, doc);
    return loop.Run(first, last);
}

} // namespace qv
