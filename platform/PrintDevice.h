#pragma once
// A print job on some page device: the printer's, a PDF file's, or pictures in memory. The
// job keeps the device-context manners the printing code expects: a job is started once,
// pages follow one another, and the job is finished or aborted; the canvas draws in logical
// units that a mapping turns into device dots.

#include "platform/Canvas.h"
#include "platform/Exception.h"

#include <string>

namespace qv {

// The printer raises this when a job operation comes at the wrong time or the chosen
// printer cannot be used.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// What the device tells about its page, in device dots.
struct TPrintMetrics {
    int DpiX = 0;
    int DpiY = 0;
    int PrintableWidth = 0; // the area the device can draw on
    int PrintableHeight = 0;
    int PhysicalWidth = 0; // the whole sheet
    int PhysicalHeight = 0;
    int OffsetX = 0; // where the printable area starts on the sheet
    int OffsetY = 0;
};

class TPrintDevice {
public:
    virtual ~TPrintDevice() = default;

    // The document name given to the spooler (at most 31 characters are passed on).
    std::string Title;

    // Raises "Printer selected is not valid" when the device cannot be used.
    virtual TPrintMetrics Metrics() = 0;

    // Starts the job and its first page; raises "Printing in progress" when one runs.
    void StartPrintJob();
    // Ends the page and starts the next; raises "Printer is not currently printing".
    void NextPage();
    // Ends the page and the job (the job is dropped when it was aborted).
    void FinishPrintJob();
    // Drops the job: nothing of it is kept.
    void AbortPrintJob();

    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return pageNumber_; }

    // The canvas of the current page; only while printing.
    virtual TCanvas& PrintCanvas() = 0;
    // `unitsPerInch` logical units make one printed inch: a logical unit is DpiX / units by
    // DpiY / units dots. Holds for the rest of the job.
    virtual void SetMapping(int unitsPerInch) = 0;

protected:
    virtual void BeginJob() = 0; // opens the device and its first page
    virtual void NewPage() = 0;
    virtual void EndJob() = 0;    // closes the device, keeping the pages
    virtual void CancelJob() = 0; // closes the device, dropping the pages

private:
    bool printing_ = false;
    bool aborted_ = false;
    int pageNumber_ = 0;
};

// The scale from logical units to the canvas's device pixels (1 by default); used by the
// print devices to set up their mapping.
void SetCanvasScale(TCanvas& canvas, double scaleX, double scaleY);

} // namespace qv
