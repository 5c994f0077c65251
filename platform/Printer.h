#pragma once
// The printer: the selected printer and its settings (what the print dialog chooses), a print
// job on it (TvwPrinter) with its canvas (TPrinterCanvas), the print preview, a progress
// window with Cancel for long jobs, and PDF files as a destination.

#include "platform/PrintDevice.h"

#include <functional>
#include <memory>
#include <string>

namespace qv {

class TForm;
class TvwPrinter;

enum class TPaperSize { A4, Letter };

// A printer and its settings. The process keeps one selected setup that the print dialog
// changes and that jobs print on.
class TPrinterSetup {
public:
    TPrinterSetup();
    ~TPrinterSetup();
    TPrinterSetup(const TPrinterSetup&) = delete;
    TPrinterSetup& operator=(const TPrinterSetup&) = delete;

    // The process-wide selection, made on first use.
    static TPrinterSetup& Selected();

    // Printing into a PDF file instead of a printer (an empty name prints to the printer).
    void SetOutputFile(const std::string& fileName);
    std::string OutputFile() const;
    void SetPaper(TPaperSize paper);
    void SetCopies(int copies);
    std::string PrinterName() const;

    struct TImpl;
    TImpl& Impl() { return *impl_; }

private:
    std::unique_ptr<TImpl> impl_;
};

// Shows the system print dialog for the setup (printer, copies, page range, and the PDF file
// destination); true when the reader confirmed. A test installs a handler that answers.
bool ExecutePrintDialog(TForm* owner, TPrinterSetup& setup);
using TPrintDialogHandler = std::function<bool(TPrinterSetup& setup)>;
TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler);

// The canvas of a print job: it draws on the job's current page.
class TPrinterCanvas : public TCanvas {
public:
    TPrinterCanvas(TvwPrinter& printer, std::unique_ptr<TCanvas::TImpl> impl);
    TvwPrinter& vwPrinter;
};

// A print job of the viewer's own on a printer setup (the selected one by default).
class TvwPrinter : public TPrintDevice {
public:
    TvwPrinter();
    explicit TvwPrinter(TPrinterSetup& setup);
    ~TvwPrinter() override;

    TPrintMetrics Metrics() override;
    TCanvas& PrintCanvas() override;
    void SetMapping(int unitsPerInch) override;
    int PrintableWidth() { return Metrics().PrintableWidth; }
    int PrintableHeight() { return Metrics().PrintableHeight; }

    // The process-wide current printer, made when first asked for.
    static TvwPrinter& CurrentPrinter();
    // Makes this printer the current one; returns the one that was (possibly null).
    TvwPrinter* SwapCurrentPrinter();
    // Makes `previous` (from SwapCurrentPrinter) current again.
    static void RestoreCurrentPrinter(TvwPrinter* previous);

    struct TImpl;

protected:
    void BeginJob() override;
    void NewPage() override;
    void EndJob() override;
    void CancelJob() override;

private:
    friend void ShowPrintPreview(TForm*, const std::string&,
                                 const std::function<void(TPrintDevice&)>&);
    std::unique_ptr<TImpl> impl_;
    std::unique_ptr<TPrinterCanvas> canvas_;
};

// A print job writing a PDF file on paper of the given size; the text stays text.
std::unique_ptr<TvwPrinter> MakePdfPrinter(const std::string& fileName, TPaperSize paper);

// The print preview window for the selected printer: `paint` prints the pages into the
// device it is given, whenever the preview needs them (and once more when the reader prints
// from the preview).
void ShowPrintPreview(TForm* owner, const std::string& title,
                      const std::function<void(TPrintDevice&)>& paint);

// A progress window for a long print job; it shows only when the job takes a while.
class TPrintProgress {
public:
    TPrintProgress(TForm* owner, const std::string& title);
    ~TPrintProgress();
    // Reports the page being printed and lets pending events run; false once the reader
    // pressed Cancel.
    bool Step(int page);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

} // namespace qv
