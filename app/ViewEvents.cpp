// The topic view in the main window: its settings from the book's configuration, its
// events, its context menu, links that leave the book, and the commands that move
// between topics.

#include "app/BookFolder.h"
#include "app/LinkKinds.h"
#include "app/ReaderKeys.h"
#include "app/uQVViewPopup.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/parse/UrlHelpers.h"
#include "engine/layout/PanelObj.h"
#include "engine/view/FramView.h"
#include "engine/view/LinkPaths.h"
#include "navpane/QVPagecontrol.h"
#include "navpane/QVShapeImage.h"
#include "platform/Application.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/StatusBar.h"
#include "platform/TextCompare.h"

#include <algorithm>

namespace qv {

namespace {

// Point sizes picked by the DEFFONTSIZE setting, which is read as an index from 0 to 4 into this
// table.
constexpr int kFontSizes[] = {8, 10, 12, 16, 20};

} // namespace

// Pushes the book's configuration into the view, and does nothing before the view exists. A colour
// setting that does not parse as an integer leaves the view's colour alone, while the font name is
// set to whatever the setting holds.
void TFrmMain::ApplyViewSettings() {
    if (view_ == nullptr) {
        return;
    }
    view_->SetCharSet(charset_);
    // Selection is on only when ENABLESELECT is exactly "1". Any other value turns it off, and
    // further down gives the view a hand cursor.
    view_->SetNoSelect(config_.Value("ENABLESELECT") != "1");
    const std::string sizeText = config_.Value("DEFFONTSIZE");
    // An unparseable size falls back to index 2, which is 12 points. A parsed index outside 0 to
    // 4, such as 7, leaves the view's current size unchanged.
    const int size = ParseInteger(sizeText).value_or(2);
    if (size >= 0 && size <= 4) {
        view_->SetDefFontSize(kFontSizes[size]);
    }
    view_->SetDefFontName(config_.Value("DEFFONTNAME"));
    if (const auto value = ParseInteger(config_.Value("DEFLINKNORMAL"))) {
        view_->SetDefHotSpotColor(static_cast<TColor>(*value));
    }
    if (const auto value = ParseInteger(config_.Value("DEFLINKHOVER"))) {
        view_->SetDefOverLinkColor(static_cast<TColor>(*value));
    }
    if (const auto value = ParseInteger(config_.Value("DEFLINKVISITED"))) {
        view_->SetDefVisitedLinkColor(static_cast<TColor>(*value));
    }
    TFrameViewerOptions options = view_->fvOptions();
    // Hover highlighting is switched off when the hover colour equals the normal link colour, and
    // switched on otherwise. The test reads the view's colours after the settings above, so it
    // also covers colours the configuration left unset.
    if (view_->DefHotSpotColor() == view_->DefOverLinkColor()) {
        options &= ~(1u << fvOverLinksActive);
    } else {
        options |= 1u << fvOverLinksActive;
    }
    view_->SetfvOptions(options);
    view_->SetViewerCursor(view_->NoSelect() ? crHandPoint : crDefault);
}

// A menu is created only when the view has none and popupMenuEnabled_ is set. A menu the view
// already has is kept, and the items are added to it.
void TFrmMain::ConnectView() {
    TPopupMenu* menu = view_->PopupMenu();
    if (menu == nullptr && popupMenuEnabled_) {
        menu = TComponent::Create<TPopupMenu>(this);
        view_->SetPopupMenu(menu);
    }
    // Each lambda forwards to the published handler of the same name, so the view's events reach
    // the same code that a template can bind by name.
    view_->OnHotSpotTargetClick = [this](TComponent* s, const std::string& target,
                                         const std::string& url, bool& handled) {
        VIEWHotSpotTargetClick(s, target, url, handled);
    };
    view_->OnHotSpotTargetCovered = [this](TComponent* s, const std::string& target,
                                           const std::string& url) {
        VIEWHotSpotTargetCovered(s, target, url);
    };
    view_->OnStreamRequest = [this](TComponent* s, const std::string& name,
                                    TMemoryStream*& stream) { VIEWStreamRequest(s, name, stream); };
    view_->OnImageRequest = [this](TComponent* s, const std::string& name,
                                   TMemoryStream*& stream) { VIEWImageRequest(s, name, stream); };
    view_->OnHistoryChange = [this](TComponent* s) { VIEWHistoryChange(s); };
    view_->OnPanelCreate = [this](TComponent* s, const std::string& name, const std::string& type,
                                  const std::string& src, ThvPanel* panel) {
        VIEWPanelCreate(s, name, type, src, panel);
    };
    view_->OnPanelPrint = [this](TComponent* s, ThvPanel* panel, TBitmap* bitmap) {
        VIEWPanelPrint(s, panel, bitmap);
    };
    view_->OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) {
        VIEWKeyDown(s, key, shift);
    };
    view_->OnMouseDown = [this](TComponent* s, TMouseButton button, TShiftState shift, int x,
                                int y) { VIEWMouseDown(s, button, shift, x, y); };
    view_->OnMouseMove = [this](TComponent* s, TShiftState shift, int x, int y) {
        VIEWMouseMove(s, shift, x, y);
    };
    view_->OnMouseUp = [this](TComponent* s, TMouseButton button, TShiftState shift, int x, int y) {
        VIEWMouseUp(s, button, shift, x, y);
    };
    view_->OnObjectClick = [this](TComponent* s, TFormControlObj* obj, const std::string& text) {
        VIEWObjectClick(s, obj, text);
    };
    view_->OnFormSubmit = [this](TComponent* s, const std::string& action,
                                 const std::string& target, const std::string& encType,
                                 const std::string& method,
                                 const std::vector<std::string>& results) {
        VIEWFormSubmit(s, action, target, encType, method, results);
    };
    // The reader's keys (back, forward, text size, close) work wherever the focus is.
    SetKeyPreview(true);
    if (menu == nullptr) {
        return;
    }
    menu->OnPopup = [this](TComponent* s) { VIEWMenuPopup(s); };
    // The tags drive VIEWMenuClick and VIEWMenuPopup: 0 to 6 are commands, -1 marks a separator
    // and -2 the bookmarks entry. Only non-negative tags get a click handler.
    const auto add = [&](int tag, const std::string& caption) {
        auto* item = TComponent::Create<TMenuItem>(this);
        item->SetCaption(caption);
        item->SetTag(tag);
        if (tag >= 0) {
            item->OnClick = [this](TComponent* s) { VIEWMenuClick(s); };
        }
        menu->Items()->Add(item);
    };
    // Copy is offered only under the same ENABLESELECT test that ApplyViewSettings uses.
    if (config_.Value("ENABLESELECT") == "1") {
        add(0, Lang("COPY.HINT"));
    }
    add(1, Lang("PRINT.HINT"));
    add(2, Lang("GODEFAULT.HINT"));
    add(3, Lang("GOBACK.HINT"));
    add(4, Lang("GONEXT.HINT"));
    add(-1, "-");
    add(6, Lang("Find in page") + "\tCtrl+F");
    // Filled with the bookmarks each time the menu opens.
    add(-2, Lang("Bookmarks"));
    add(-1, "-");
    add(5, Lang("ABOUT.HINT") + " " + config_.Value("TITLE"));
}

// Web references leave through the desktop. Names that are entries of the book open in a popup or
// are followed by the view. Anything else is tried as a file in the book's folder. handled ends
// true whenever this method opened or refused the link itself.
void TFrmMain::VIEWHotSpotTargetClick(TComponent* sender, const std::string& target,
                                      const std::string& url, bool& handled) {
    handled = false;
    const std::string lower = LowerAscii(url);
    if (IsWebReference(url)) {
        if (documentReady_ && !httpLinkClickWav_.empty()) {
            PlayWAV(docFile_->ReadEntry(httpLinkClickWav_), true);
        }
        ShellOpen(MailtoWithSubjectOnly(url));
        handled = true;
        return;
    }
    if (documentReady_ && !localLinkClickWav_.empty()) {
        PlayWAV(docFile_->ReadEntry(localLinkClickWav_), true);
    }
    // Entries are looked up in lower case and without the anchor, so "Intro.HTM#top" looks for
    // "intro.htm".
    std::string name = lower.substr(0, lower.find('#'));
    if (docFile_ != nullptr && docFile_->EntryExists(name)) {
        if (IsPopupTarget(target)) {
            // The anchor is not used: a popup shows its topic from the top.
            OpenPopupTopic(*this, name, SameTextAscii(target, "PopupCenter"));
            handled = true;
        } else if (sender == view_) {
            SyncTopic(url);
        }
        return;
    }
    // Not in the book: a file beside the book, opened by the desktop. Only a file in the
    // book's folder or below it, never a program, and only once the reader agrees: the
    // book may come from anyone. The path keeps its letter case, as file names here
    // have one.
    std::string path = url.substr(0, url.find('#'));
    // A "file:" prefix in any letter case is dropped and the rest is trimmed, so "FILE: Notes.txt"
    // becomes "Notes.txt".
    if (LowerAscii(path).starts_with("file:")) {
        path = TrimAscii(path.substr(5));
    }
    const auto file = FileInBookFolder(fileName_, path);
    // A path that is outside the folder or that MayOpenOnDesktop rejects only beeps, and a No
    // answer opens nothing. In every case handled is set true, so the view does not follow the
    // link itself.
    if (!file || !MayOpenOnDesktop(*file)) {
        Beep();
    } else if (ConfirmOpenFile(file->string())) {
        ShellOpen(file->string());
    }
    handled = true;
}

bool TFrmMain::ConfirmOpenFile(const std::string& path) {
    const std::string question =
        Lang("Open this file with the program your desktop uses for it?") + "\n\n" + path;
    return ShowMessageBox(this, {Caption(), question, MB_YESNO | MB_ICONQUESTION}) == IDYES;
}

// An empty url plays no sound but still sets the status line, to empty text.
void TFrmMain::VIEWHotSpotTargetCovered(TComponent*, const std::string&, const std::string& url) {
    if (documentReady_ && !url.empty()) {
        const bool web = PointsAtWeb(url);
        if (web && !httpLinkCoverWav_.empty()) {
            PlayWAV(docFile_->ReadEntry(httpLinkCoverWav_), true);
        } else if (!web && !localLinkCoverWav_.empty()) {
            PlayWAV(docFile_->ReadEntry(localLinkCoverWav_), true);
        }
    }
    if (statusLine_ != nullptr) {
        statusLine_->SetSimpleText(url);
    }
}

// Runs each time the menu opens. Back and Forward then match the view's history at that moment,
// and the bookmarks entry is refilled.
void TFrmMain::VIEWMenuPopup(TComponent* sender) {
    auto* menu = dynamic_cast<TPopupMenu*>(sender);
    if (menu == nullptr || view_ == nullptr) {
        return;
    }
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        TMenuItem* item = menu->Items()->Items(i);
        if (item->Tag() == 3) {
            item->SetEnabled(view_->BackButtonEnabled());
        } else if (item->Tag() == 4) {
            item->SetEnabled(view_->FwdButtonEnabled());
        } else if (item->Tag() == -2) {
            FillBookmarkItems(item);
        }
    }
}

// Copy acts on the view directly. Every other command goes through ExecCommand, so it lands in
// lastCommand_ like any other command. Unknown tags are ignored.
void TFrmMain::VIEWMenuClick(TComponent* sender) {
    if (sender == nullptr || view_ == nullptr) {
        return;
    }
    switch (sender->Tag()) {
    case 0: view_->CopySelection(); break;
    case 1: ExecCommand("PRINT"); break;
    case 2: ExecCommand("GODEFAULT"); break;
    case 3: ExecCommand("GOBACK"); break;
    case 4: ExecCommand("GONEXT"); break;
    case 5: ExecCommand("ABOUT"); break;
    case 6: ShowFindBar(); break;
    default: break;
    }
}

void TFrmMain::VIEWKeyDown(TComponent* sender, std::uint16_t& key, TShiftState shift) {
    auto* viewer = dynamic_cast<THTMLViewer*>(sender);
    if (viewer == nullptr || view_ == nullptr) {
        return;
    }
    // When PageKeyCommand maps the key, the key is set to 0 so the view does not also act on it.
    if (const std::string_view command = PageKeyCommand(key, shift); !command.empty()) {
        key = 0;
        ExecCommand(std::string(command));
        return;
    }
    // The shortcuts below need selection enabled and Ctrl as the only modifier, so Ctrl+Shift
    // passes through. Each shortcut accepts two key codes.
    if (view_->NoSelect() || shift != (1u << ssCtrl)) {
        return;
    }
    if (key == 65 || key == 97) {
        viewer->SelectAll();
    } else if (key == 67 || key == 99) {
        viewer->CopyToClipboard();
    }
}

void TFrmMain::ExecuteScript(TComponent*, const std::string&, const std::string&,
                             const std::string&) {}

// Leading "/" and "-" characters are stripped. Then "d:REF" shows a topic, "k:WORD" shows a
// keyword, and anything else is a command word. For example, "--d: intro.htm" becomes prefix 'd'
// with argument "intro.htm".
void TFrmMain::ExecCommand(const std::string& command) {
    // The command is recorded before the view check, so it is kept even when it cannot run yet.
    lastCommand_ = command;
    if (view_ == nullptr) {
        return;
    }
    std::string text = command;
    text.erase(0, text.find_first_not_of("/-"));
    // At least one character must follow the colon. "d:" alone is treated as a command word, while
    // "d: " gives an empty argument.
    if (text.size() > 2 && text[1] == ':') {
        const char prefix = text[0];
        const std::string argument = TrimAscii(text.substr(2));
        if (prefix == 'd' || prefix == 'D') {
            std::string reference = argument;
            // An empty reference means the default topic only while the default has not yet been
            // shown. After that, the empty reference is passed on unchanged.
            if (reference.empty() && !defaultShown_) {
                reference = defaultTopic_;
            }
            if (navPane_ != nullptr) {
                navPane_->SetTabIndex(0);
            }
            LoadTopic(reference);
            SyncTopic(reference);
            defaultShown_ = true;
        } else if ((prefix == 'k' || prefix == 'K') && navPane_ != nullptr) {
            navPane_->ShowKeyword(argument);
        }
        return;
    }
    RunCommandWord(TrimAscii(text));
}

// Words are matched case-insensitively. An unknown word, or a pane command when there is no
// navigation pane, does nothing.
void TFrmMain::RunCommandWord(const std::string& text) {
    const std::string word = UpperAscii(text);
    const auto syncWithHistory = [this] {
        const auto& history = view_->History();
        // The index is converted to an unsigned size, so a negative index fails the bound check
        // and nothing is synchronised.
        const auto index = static_cast<std::size_t>(view_->HistoryIndex());
        if (index < history.size()) {
            SyncTopic(history[index]);
        }
    };
    if (word == "GOBACK") {
        if (view_->BackButtonEnabled()) {
            view_->HistoryBack();
            syncWithHistory();
        }
    } else if (word == "GONEXT") {
        if (view_->FwdButtonEnabled()) {
            view_->HistoryForward();
            syncWithHistory();
        }
    } else if (word == "GODEFAULT") {
        LoadTopic(defaultTopic_);
        SyncTopic(defaultTopic_);
    } else if (word == "INCFONT") {
        // The size goes up by 2 points and wraps back to 8 from 24 or more: 22 becomes 24, and 24
        // becomes 8. The topic is reloaded so the new size shows.
        view_->SetDefFontSize(view_->DefFontSize() >= 24 ? 8 : view_->DefFontSize() + 2);
        LoadTopic(currentTopic_);
    } else if (word == "DECFONT") {
        // Shrinking stops at 4 or below: 6 goes to 4, and 4 stays 4.
        if (view_->DefFontSize() > 4) {
            view_->SetDefFontSize(view_->DefFontSize() - 2);
            LoadTopic(currentTopic_);
        }
    } else if (navPane_ != nullptr && word == "GODOWN") {
        navPane_->StepTopic(true);
    } else if (navPane_ != nullptr && word == "GOUP") {
        navPane_->StepTopic(false);
    } else if (navPane_ != nullptr && word == "GOCONTENTS") {
        navPane_->ShowContents();
    } else if (navPane_ != nullptr && word == "GOINDEX") {
        navPane_->ShowIndex();
    } else if (navPane_ != nullptr && word == "GOSEARCH") {
        navPane_->ShowSearch();
    } else if (word == "PRINT") {
        PrintTopic();
    } else if (word == "PRINTPREVIEW") {
        PreviewTopic();
    } else if (word == "ABOUT") {
        // Shown as a popup link to the about page would show it, at the mouse.
        bool handled = false;
        // The view is passed as the sender, so the click path treats this like a link in the main
        // view. The entry it looks up is "|about".
        VIEWHotSpotTargetClick(view_, "Popup", "|ABOUT", handled);
    } else if (word == "CLOSE") {
        // Posted: the command may come while start-up is still running, before the
        // message loop that ends the program with the window.
        PostClose();
    } else if (word == "MINIMIZE") {
        SetWindowState(wsMinimized);
    } else if (word == "MAXIMIZE") {
        SetWindowState(WindowState() == wsMaximized ? wsNormal : wsMaximized);
        // The window's outline follows the controls at their new places.
        Application().ProcessMessages();
        TQVShapeImage::ReshapeAll();
        Invalidate();
    }
}

} // namespace qv
