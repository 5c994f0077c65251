/*
 * Puts a QPrinter behind the setup, the job, the preview and the progress window. A TPrinterSetup
 * owns its QPrinter, but a TvwPrinter only points at one, so the setup must outlive the job;
 * MakePdfPrinter keeps the two together for that reason. A job opens a QPainter on the printer in
 * BeginJob, hands it to a TPrinterCanvas, and closes it in EndJob or CancelJob. The selected
 * setup, the print dialog handler and the current printer are each kept in a function-local
 * static.
 */
#include "platform/Printer.h"

#include "platform/CanvasImpl.h"
#include "platform/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>

namespace qv {

// ---- the printer setup ----

struct TPrinterSetup::TImpl {
    // High resolution makes the printer report its own dots per inch rather than the screen's.
    QPrinter Printer{QPrinter::HighResolution};
};

TPrinterSetup::TPrinterSetup() : impl_(std::make_unique<TImpl>()) {
    // A new setup prints on A4 until SetPaper or the dialog changes it.
    impl_->Printer.setPageSize(QPageSize(QPageSize::A4));
}

TPrinterSetup::~TPrinterSetup() = default;

TPrinterSetup& TPrinterSetup::Selected() {
    // Made once and never freed: the toolkit's objects must not be destroyed by exit
    // handlers, after the application object is gone.
    static TPrinterSetup* selected = new TPrinterSetup();
    return *selected;
}

void TPrinterSetup::SetOutputFile(const std::string& fileName) {
    if (fileName.empty()) {
        impl_->Printer.setOutputFileName(QString());
        impl_->Printer.setOutputFormat(QPrinter::NativeFormat);
        return;
    }
    // A non-empty name switches the printer to PDF output into that file.
    impl_->Printer.setOutputFormat(QPrinter::PdfFormat);
    impl_->Printer.setOutputFileName(QString::fromStdString(fileName));
}

std::string TPrinterSetup::OutputFile() const {
    return impl_->Printer.outputFileName().toStdString();
}

void TPrinterSetup::SetPaper(TPaperSize paper) {
    impl_->Printer.setPageSize(
        QPageSize(paper == TPaperSize::Letter ? QPageSize::Letter : QPageSize::A4));
}

void TPrinterSetup::SetCopies(int copies) {
    // Counts below 1 become a single copy; for example, 0 or -3 print once.
    impl_->Printer.setCopyCount(std::max(1, copies));
}

std::string TPrinterSetup::PrinterName() const {
    return impl_->Printer.printerName().toStdString();
}

namespace {
TPrintDialogHandler& DialogHandler() {
    static TPrintDialogHandler handler;
    return handler;
}
} // namespace

TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler) {
    // The old handler is moved out and returned before the slot is refilled, so installing an
    // empty handler brings the system dialog back.
    TPrintDialogHandler previous = std::move(DialogHandler());
    DialogHandler() = std::move(handler);
    return previous;
}

bool ExecutePrintDialog(TForm* owner, TPrinterSetup& setup) {
    if (DialogHandler()) {
        // An installed handler answers in place of the dialog and may change the setup itself.
        return DialogHandler()(setup);
    }
    // The dialog edits the setup's own QPrinter, so the reader's choices stay in that setup for
    // later jobs.
    QPrintDialog dialog(&setup.Impl().Printer, owner != nullptr ? owner->Handle() : nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

// ---- the print job ----

struct TvwPrinter::TImpl {
    QPrinter* Printer = nullptr;
    QPainter Painter;
    // Zero until SetMapping is first called; BeginJob reapplies a positive value to each new
    // canvas.
    int UnitsPerInch = 0;
};

TPrinterCanvas::TPrinterCanvas(TvwPrinter& printer, std::unique_ptr<TCanvas::TImpl> impl)
    : TCanvas(std::move(impl)), vwPrinter(printer) {}

TvwPrinter::TvwPrinter() : TvwPrinter(TPrinterSetup::Selected()) {}

TvwPrinter::TvwPrinter(TPrinterSetup& setup) : impl_(std::make_unique<TImpl>()) {
    impl_->Printer = &setup.Impl().Printer;
}

TvwPrinter::~TvwPrinter() {
    // The canvas goes first because it draws through Painter; a job that is still open is then
    // aborted so that the printer drops its pages.
    canvas_.reset();
    if (impl_->Painter.isActive()) {
        impl_->Printer->abort();
        impl_->Painter.end();
    }
}

namespace {

TvwPrinter*& CurrentSlot() {
    // Null until CurrentPrinter makes the default job or SwapCurrentPrinter installs one.
    static TvwPrinter* current = nullptr;
    return current;
}

void CheckValid(QPrinter& printer) {
    if (!printer.isValid() || printer.resolution() <= 0 || printer.width() <= 0 ||
        printer.height() <= 0) {
        throw EPrinter("Printer selected is not valid");
    }
}

} // namespace

TvwPrinter& TvwPrinter::CurrentPrinter() {
    TvwPrinter*& current = CurrentSlot();
    if (current == nullptr) {
        // Kept for the life of the process, like the selection it prints on.
        current = new TvwPrinter();
    }
    return *current;
}

TvwPrinter* TvwPrinter::SwapCurrentPrinter() {
    TvwPrinter* previous = CurrentSlot();
    CurrentSlot() = this;
    return previous;
}

void TvwPrinter::RestoreCurrentPrinter(TvwPrinter* previous) {
    CurrentSlot() = previous;
}

TPrintMetrics TvwPrinter::Metrics() {
    QPrinter& p = *impl_->Printer;
    CheckValid(p);
    TPrintMetrics m;
    m.DpiX = p.logicalDpiX();
    m.DpiY = p.logicalDpiY();
    m.PrintableWidth = p.width();
    m.PrintableHeight = p.height();
    // Offsets are the printable area's corner minus the sheet's corner in device pixels, clamped
    // at zero; for example, a page left of 100 on a paper left of 0 gives OffsetX 100.
    const QRectF paper = p.paperRect(QPrinter::DevicePixel);
    const QRectF page = p.pageRect(QPrinter::DevicePixel);
    m.PhysicalWidth = static_cast<int>(paper.width());
    m.PhysicalHeight = static_cast<int>(paper.height());
    m.OffsetX = std::max(0, static_cast<int>(page.left() - paper.left()));
    m.OffsetY = std::max(0, static_cast<int>(page.top() - paper.top()));
    return m;
}

TCanvas& TvwPrinter::PrintCanvas() {
    if (!canvas_) {
        throw EPrinter("Printer is not currently printing");
    }
    return *canvas_;
}

void TvwPrinter::SetMapping(int unitsPerInch) {
    // At least one unit per inch, so the division below never divides by zero; at 600 dpi with 100
    // units per inch, one logical unit becomes 6 by 6 dots.
    impl_->UnitsPerInch = std::max(1, unitsPerInch);
    // Without a canvas the value is only stored, and BeginJob applies it once the job starts.
    if (canvas_) {
        const double units = impl_->UnitsPerInch;
        SetCanvasScale(*canvas_, impl_->Printer->logicalDpiX() / units,
                       impl_->Printer->logicalDpiY() / units);
    }
}

void TvwPrinter::BeginJob() {
    QPrinter& p = *impl_->Printer;
    CheckValid(p);
    // The title is cut to its first 31 UTF-16 code units before it reaches the printer.
    p.setDocName(QString::fromStdString(Title).left(31));
    if (!impl_->Painter.begin(&p)) {
        throw EPrinter("Printer selected is not valid");
    }
    auto canvasImpl = std::make_unique<TCanvas::TImpl>();
    // The canvas draws through the job's painter, and the job keeps ownership of it; the painter's
    // starting transform is kept as the base.
    canvasImpl->External = &impl_->Painter;
    canvasImpl->Base = impl_->Painter.worldTransform();
    // Fonts are sized in document pixels, as on the screen; the mapping scales them.
    canvasImpl->Ppi = DefaultPixelsPerInch;
    canvas_ = std::make_unique<TPrinterCanvas>(*this, std::move(canvasImpl));
    canvas_->Font.SetPixelsPerInch(DefaultPixelsPerInch);
    // A mapping that was set before the job began is applied now that a canvas exists.
    if (impl_->UnitsPerInch > 0) {
        SetMapping(impl_->UnitsPerInch);
    }
}

void TvwPrinter::NewPage() {
    // A page the printer cannot start surfaces as the not-printing error.
    if (!impl_->Printer->newPage()) {
        throw EPrinter("Printer is not currently printing");
    }
}

void TvwPrinter::EndJob() {
    // The canvas is released before the painter ends, so nothing holds on to a closed painter.
    canvas_.reset();
    impl_->Painter.end();
}

void TvwPrinter::CancelJob() {
    canvas_.reset();
    QPrinter& p = *impl_->Printer;
    p.abort();
    if (impl_->Painter.isActive()) {
        impl_->Painter.end();
    }
    // A dropped job leaves no half-written file behind.
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty()) {
        QFile::remove(p.outputFileName());
    }
}

std::unique_ptr<TvwPrinter> MakePdfPrinter(const std::string& fileName, TPaperSize paper) {
    // The setup lives as long as the job: a small holder keeps both.
    struct TPdfPrinter : TvwPrinter {
        // The base is built from *setup before Setup takes the pointer; the setup object itself
        // stays where it is on the heap, so the base's reference remains valid.
        explicit TPdfPrinter(std::unique_ptr<TPrinterSetup> setup)
            : TvwPrinter(*setup), Setup(std::move(setup)) {}
        ~TPdfPrinter() override = default;
        std::unique_ptr<TPrinterSetup> Setup;
    };
    auto setup = std::make_unique<TPrinterSetup>();
    setup->SetPaper(paper);
    setup->SetOutputFile(fileName);
    // The whole sheet is printable: the margins are the document's own.
    setup->Impl().Printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return std::make_unique<TPdfPrinter>(std::move(setup));
}

void ShowPrintPreview(TForm* owner, const std::string& title,
                      const std::function<void(TPrintDevice&)>& paint) {
    QPrinter& selected = TPrinterSetup::Selected().Impl().Printer;
    QPrintPreviewDialog dialog(&selected, owner != nullptr ? owner->Handle() : nullptr);
    dialog.setWindowTitle(QString::fromStdString(title));
    // The preview calls this each time it renders, passing its own QPrinter; a fresh job is
    // pointed at that printer, so paint drives the usual job calls on it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
        TvwPrinter job;
        // The job starts out on the selected setup and is redirected here; the friend declaration
        // grants access to impl_.
        job.impl_->Printer = printer;
        job.Title = title;
        paint(job);
    });
    dialog.exec();
}

// ---- progress ----

struct TPrintProgress::TImpl {
    QProgressDialog Dialog;
    QElapsedTimer Since;
};

TPrintProgress::TPrintProgress(TForm* owner, const std::string& title)
    : impl_(std::make_unique<TImpl>()) {
    QProgressDialog& d = impl_->Dialog;
    if (owner != nullptr) {
        d.setParent(owner->Handle(), d.windowFlags());
    }
    d.setWindowModality(Qt::WindowModal);
    d.setWindowTitle(QString::fromStdString(title));
    d.setLabelText(QObject::tr("Printing..."));
    // A range of 0 to 0 shows a busy indicator, since the number of pages is not known.
    d.setRange(0, 0);
    d.setMinimumDuration(700);
    d.reset();
    impl_->Since.start();
}

TPrintProgress::~TPrintProgress() = default;

bool TPrintProgress::Step(int page) {
    QProgressDialog& d = impl_->Dialog;
    if (page > 0) {
        // Page numbers of zero or below leave the label as it was.
        d.setLabelText(QObject::tr("Printing page %1").arg(page));
    }
    // Short jobs end before the window would be worth showing.
    if (!d.isVisible() && impl_->Since.elapsed() >= 700) {
        d.show();
    }
    // Letting events run paints the window and delivers a Cancel click; without this, wasCanceled
    // would not change during the job.
    QApplication::processEvents();
    return !d.wasCanceled();
}

} // namespace qv
