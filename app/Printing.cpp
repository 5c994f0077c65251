// Printing from the main window: the PRINT command (print dialog, then the shown topic of
// the focused frame), its preview, and a chapter or the whole book from the contents tree's
// context menu. Printing errors end in a message box; a long job shows its progress with a
// Cancel button.

#include "app/uQVviewMain.h"

#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "navpane/BookPrint.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/PdfOutline.h"
#include "platform/Printer.h"
#include "platform/TreeView.h"

namespace qv {

namespace {

// Gathers the margins and scale the view prints with, so that a chapter printed without the view
// comes out laid out the same way.
TPrintSettings SettingsOf(TFrameViewer& view) {
    TPrintSettings s;
    s.MarginLeft = view.PrintMarginLeft();
    s.MarginRight = view.PrintMarginRight();
    s.MarginTop = view.PrintMarginTop();
    s.MarginBottom = view.PrintMarginBottom();
    s.Scale = view.PrintScale();
    return s;
}

} // namespace

void TFrmMain::PrintTopic() {
    if (view_ == nullptr || !ExecutePrintDialog(this, TPrinterSetup::Selected())) {
        return;
    }
    TPrintProgress progress(this, Caption());
    // The handler captures the local progress by reference, so it is cleared below before progress
    // goes out of scope. When Step returns false, the handler sets done to stop the job.
    view_->OnPrintProgress = [&progress](TComponent*, int page, bool& done) {
        if (!progress.Step(page)) {
            done = true;
        }
    };
    try {
        view_->PrintActive(1, 9999);
    } catch (const std::exception& e) {
        MessBox(e.what(), MB_OK | MB_ICONERROR);
    }
    view_->OnPrintProgress = nullptr;
}

void TFrmMain::PreviewTopic() {
    if (view_ == nullptr) {
        return;
    }
    try {
        // The inner handler reports errors from drawing onto the preview device. The outer handler
        // reports errors from opening the preview itself.
        ShowPrintPreview(this, Caption(), [this](TPrintDevice& device) {
            try {
                view_->PrintActiveTo(device, 1, 9999);
            } catch (const std::exception& e) {
                MessBox(e.what(), MB_OK | MB_ICONERROR);
            }
        });
    } catch (const std::exception& e) {
        MessBox(e.what(), MB_OK | MB_ICONERROR);
    }
}

void TFrmMain::PrintChapter(int node) {
    if (view_ == nullptr || navPane_ == nullptr || docFile_ == nullptr) {
        return;
    }
    // If the node yields no topics, the print dialog is never shown.
    const std::vector<TBookTopic> topics = ChapterTopics(navPane_->Contents(), node);
    if (topics.empty() || !ExecutePrintDialog(this, TPrinterSetup::Selected())) {
        return;
    }
    TPrintProgress progress(this, Caption());
    // The view's default fonts and margins are handed to the book printer, which receives the book
    // file rather than the view.
    TDefaultStyleSettings defaults;
    defaults.FontName = view_->DefFontName();
    defaults.PreFontName = view_->DefPreFontName();
    defaults.FontSize = view_->DefFontSize();
    defaults.MarginWidth = view_->MarginWidth();
    defaults.MarginHeight = view_->MarginHeight();
    try {
        std::vector<TPdfOutlineItem> outline;
        int pages = 0;
        {
            TvwPrinter job;
            job.Title = Caption();
            pages = PrintBookTopics(
                job, *docFile_, topics, SettingsOf(*view_), defaults,
                [&progress](int page, bool& done) {
                    if (!progress.Step(page)) {
                        done = true;
                    }
                },
                &outline);
        }
        // Printed into a PDF file: bookmarks that follow the contents tree.
        const std::string file = TPrinterSetup::Selected().OutputFile();
        // If nothing was printed, or the output went to a device rather than a file, no outline is
        // added.
        if (pages > 0 && !file.empty()) {
            AddPdfOutline(file, outline);
        }
    } catch (const std::exception& e) {
        MessBox(e.what(), MB_OK | MB_ICONERROR);
    }
}

void TFrmMain::ConnectChapterPrinting() {
    TTreeView* tree = navPane_->ContentTree();
    if (tree == nullptr) {
        return;
    }
    // The form owns the menu and the menu owns each item, so all of them live as long as the
    // window.
    auto* menu = TComponent::Create<TPopupMenu>(this);
    const auto add = [&](const std::string& caption, bool whole) {
        auto* item = TComponent::Create<TMenuItem>(menu);
        item->SetCaption(Lang(caption));
        // The tree's selection is read when the item is clicked, not when the menu is built. A
        // click with no node selected does nothing.
        item->OnClick = [this, tree, whole](TComponent*) {
            if (whole) {
                // -1 is the node value this menu passes for the whole book.
                PrintChapter(-1);
            } else if (TTreeNode* selected = tree->Selected()) {
                PrintChapter(static_cast<int>(selected->Data()));
            }
        };
        menu->Items()->Add(item);
    };
    add("Print this chapter", false);
    add("Print the whole book", true);
    tree->SetPopupMenu(menu);
}

} // namespace qv
