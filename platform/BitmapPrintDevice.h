#pragma once
// A print device whose pages are pictures in memory: a sheet of a given size and resolution,
// all of it printable unless an unprintable edge is given. It keeps every page and counts
// what the job did, so printing can be looked at without a printer.

#include "platform/Bitmap.h"
#include "platform/PrintDevice.h"

#include <memory>
#include <vector>

namespace qv {

class TBitmapPrintDevice : public TPrintDevice {
public:
    // A sheet `width` by `height` dots at `dpi` dots per inch; `edge` dots on every side
    // cannot be printed on.
    TBitmapPrintDevice(int width, int height, int dpi, int edge = 0);

    TPrintMetrics Metrics() override;
    TCanvas& PrintCanvas() override;
    void SetMapping(int unitsPerInch) override;

    // The pages of the last job (none when it was aborted).
    const std::vector<std::unique_ptr<TBitmap>>& Pages() const { return pages_; }
    int JobsStarted = 0;
    int JobsAborted = 0;

protected:
    void BeginJob() override;
    void NewPage() override;
    void EndJob() override;
    void CancelJob() override;

private:
    void AddPage();
    TPrintMetrics metrics_;
    double scale_ = 1.0;
    double scaleY_ = 1.0;
    std::vector<std::unique_ptr<TBitmap>> pages_;
};

} // namespace qv
