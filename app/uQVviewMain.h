#pragma once
// The main window of the viewer. It owns the open book (DocFile), its configuration and
// language lines, and every control the book's window template creates; start-up runs in
// FormCreate and OpenFile.

#include "app/ConfigLines.h"
#include "platform/ControlTypes.h"
#include "platform/Exception.h"
#include "platform/Form.h"
#include "platform/MemoryStream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class TQVFile;
class TQVPagecontrol;
class TFrameViewer;
class TControl;
class TMenuItem;
class TPopupMenu;
class TStatusBar;
class TTimer;
class TClassRegistry;
class ThvPanel;
class TBitmap;
class TFormControlObj;
class TOneInstance;
class TFindBar;
class TPageFind;
class TBookmarks;

// Start-up ended after its message was shown: the process ends with status 1.
// Detail, when there is one, is the cause beneath the message ("cannot open X: no such
// file"); it is shown on the dialog's second line and goes to standard error.
class EStartupAbort : public Exception {
public:
    explicit EStartupAbort(const std::string& message, std::string detail = {})
        : Exception(message), detail_(std::move(detail)) {}
    const std::string& Detail() const { return detail_; }

private:
    std::string detail_;
};

class TFrmMain : public TForm {
public:
    explicit TFrmMain(TComponent* owner);
    ~TFrmMain() override;

    // Published methods: a window template's event properties may name them.
    void FormCreate(TComponent* sender);
    void FormDestroy(TComponent* sender);
    void OpenFile(const std::string& fileName, const std::string& command);
    void CloseFile();
    void ConnectMainForm();
    void ExecCommand(const std::string& command);
    void CommandButtonClick(TComponent* sender);
    std::string Lang(const std::string& key) const;
    int MessBox(const std::string& text, std::uint32_t flags);
    void PlayWAV(TMemoryStream* stream, bool play);
    void CloseSplashForm(TComponent* sender);
    // The navigation pane's reports: a contents node, a keyword or a search result chosen.
    void ContentTreeChange(TComponent* sender, const std::string& data);
    void KeywordListClick(TComponent* sender);
    void SearchListClick(TComponent* sender);
    void keywordmenuClick(TComponent* sender);
    void freekeywordmenu();
    // A later start of this book handed over its parameters (InstanceStarted.cpp).
    void OneInstanceInstanceStarted(TComponent* sender, const std::vector<std::string>& params);

    // Prints a chapter of the contents, a node and its subtopics (-1: the whole book), after
    // the print dialog (Printing.cpp).
    void PrintChapter(int node);

    // Topics (TopicLoading.cpp).
    bool LoadTopic(const std::string& reference);
    bool SyncTopic(const std::string& reference);
    std::uint8_t GetDataType(const std::string& name) const;
    void VIEWStreamRequest(TComponent* sender, const std::string& name, TMemoryStream*& stream);
    void VIEWImageRequest(TComponent* sender, const std::string& name, TMemoryStream*& stream);
    void VIEWHistoryChange(TComponent* sender);
    void EnableControl(TComponent* control, bool enabled);

    // The topic view's events (ViewEvents.cpp).
    void VIEWHotSpotTargetClick(TComponent* sender, const std::string& target,
                                const std::string& url, bool& handled);
    void VIEWHotSpotTargetCovered(TComponent* sender, const std::string& target,
                                  const std::string& url);
    void VIEWMenuPopup(TComponent* sender);
    void VIEWMenuClick(TComponent* sender);
    void VIEWKeyDown(TComponent* sender, std::uint16_t& key, TShiftState shift);
    // An embedded movie's panel (MoviePanels.cpp): a movie window loaded from the book,
    // or a framed empty box when there is no player or the movie cannot play. Printed,
    // a movie shows its current picture.
    void VIEWPanelCreate(TComponent* sender, const std::string& name, const std::string& type,
                         const std::string& src, ThvPanel* panel);
    void VIEWPanelPrint(TComponent* sender, ThvPanel* panel, TBitmap* bitmap);
    void ExecuteScript(TComponent* sender, const std::string& name, const std::string& language,
                       const std::string& script);

    // Dragging the page with the mouse when text selection is off (DragScrolling.cpp).
    void VIEWMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);
    void VIEWMouseMove(TComponent* sender, TShiftState shift, int x, int y);
    void VIEWMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);
    bool DragScrolling() const { return dragScrolling_; }

    // Form buttons that act as links, and form submits (FormLinks.cpp).
    void VIEWObjectClick(TComponent* sender, TFormControlObj* obj, const std::string& onClick);
    void VIEWFormSubmit(TComponent* sender, const std::string& action, const std::string& target,
                        const std::string& encType, const std::string& method,
                        const std::vector<std::string>& results);

    // Reader's keys that work wherever the focus is (ReaderKeys.cpp).
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    // Gives the keyboard to the page shown, so that paging keys work at once.
    void FocusTopic();

    // Finding in the topic shown (FindInPage.cpp): the find bar (Ctrl+F), F3 and
    // Shift+F3, and the marks of the Search page's query in a topic opened from it.
    void ShowFindBar();
    void CloseFindBar();
    void FindAgain(bool backwards);
    void MarkSearchHits();
    TFindBar* FindBar() const { return findBar_; }
    // The finds over all frames of the topic view; none without a topic view.
    TPageFind* PageFind();

    // Bookmarks of this book (BookmarkCommands.cpp): Ctrl+D keeps the topic and its
    // place, Ctrl+B lists them; the list is also in the topic's context menu.
    void AddBookmark();
    void ShowBookmarkMenu();
    void GoToBookmark(int index);
    TBookmarks& Bookmarks();

    // The document and command FormCreate takes; set from the command line before.
    void SetStartArguments(const std::string& documentFile, const std::string& command) {
        startFile_ = documentFile;
        startCommand_ = command;
    }

    // Whether FormCreate meets other starts of the same book (the program sets it; a
    // window made for a test or a one-off picture stays on its own).
    void SetSingleInstanceCheck(bool check) { singleInstanceCheck_ = check; }
    // FormCreate handed the start over to a running viewer: nothing was opened.
    bool HandedOver() const { return handedOver_; }
    TOneInstance* SingleInstance() const { return singleInstance_; }

    const std::string& FileName() const { return fileName_; }
    TQVFile* DocFile() const { return docFile_; }
    const TConfigLines& Config() const { return config_; }
    const TConfigLines& Language() const { return language_; }
    TStatusBar* StatusLine() const { return statusLine_; }
    TQVPagecontrol* NavPane() const { return navPane_; }
    TFrameViewer* View() const { return view_; }
    TPopupMenu* KeywordMenu() const { return keywordMenu_; }
    const std::string& DefaultTopic() const { return defaultTopic_; }
    const std::string& CurrentTopic() const { return currentTopic_; }
    std::int8_t Charset() const { return charset_; }
    bool PopupMenuEnabled() const { return popupMenuEnabled_; }
    bool Opening() const { return opening_; }
    bool DocumentReady() const { return documentReady_; }
    bool DefaultShown() const { return defaultShown_; }
    TForm* SplashForm() const { return splashForm_.get(); }
    const std::string& LastCommand() const { return lastCommand_; }

    const std::string& PageWav() const { return pageWav_; }
    const std::string& LocalLinkCoverWav() const { return localLinkCoverWav_; }
    const std::string& HttpLinkCoverWav() const { return httpLinkCoverWav_; }
    const std::string& LocalLinkClickWav() const { return localLinkClickWav_; }
    const std::string& HttpLinkClickWav() const { return httpLinkClickWav_; }

protected:
    // The program ends with its main window, whatever other windows are still open.
    void DoClose(TCloseAction& action) override;
    void Resize() override;

private:
    [[noreturn]] void Fatal(const std::string& text, const std::string& cause);
    [[noreturn]] void FatalDialog(const std::string& text, const std::string& okCaption,
                                  const std::string& cause);
    std::string TemplateProblem(const std::exception& error) const;
    void ReadTemplate();
    void PlaceWindow();
    // The reader's own placement, pane width and text size for this book, over the
    // template's (WindowMemory.h); and writing them back when the book closes.
    void RestoreWindowMemory();
    void RememberWindow();
    void LoadIcon();
    void ShowSplash();
    void ApplyCharset();
    void CheckPassword();
    bool ConfirmOpenFile(const std::string& path);
    void SetBusyCursor(bool busy);
    void ApplyViewSettings();
    void ConnectView();
    void RunCommandWord(const std::string& word);
    // Printing (Printing.cpp): the shown topic after the print dialog, and its preview.
    void PrintTopic();
    void PreviewTopic();
    // The contents tree's context menu: print the chapter or the whole book.
    void ConnectChapterPrinting();
    // Find helpers (FindInPage.cpp).
    void PlaceFindBar();
    void FindAsTyped();
    void ReportFind();
    std::string FindStatus();
    // A new page is shown: an open find bar finds its words in it.
    void PageChanged();
    // The bookmark entries of a menu: one item per bookmark (BookmarkCommands.cpp).
    void FillBookmarkItems(TMenuItem* parent);

    TOneInstance* singleInstance_ = nullptr;
    bool singleInstanceCheck_ = false;
    bool handedOver_ = false;
    // A hand-over that came while the book was still opening (say, at its password),
    // run once start-up is through.
    std::optional<std::vector<std::string>> pendingHandOver_;
    std::string startFile_;
    std::string startCommand_;
    // Why the book could not be opened, if it could not; reported when start-up stops.
    std::string openProblem_;
    std::string fileName_;
    TQVFile* docFile_ = nullptr;
    TConfigLines config_;
    TConfigLines language_;
    TStatusBar* statusLine_ = nullptr;
    TQVPagecontrol* navPane_ = nullptr;
    TFrameViewer* view_ = nullptr;
    TPopupMenu* keywordMenu_ = nullptr;
    std::string defaultTopic_;
    std::string currentTopic_;
    std::string pageWav_, localLinkCoverWav_, httpLinkCoverWav_, localLinkClickWav_,
        httpLinkClickWav_;
    std::int8_t charset_ = 1;
    bool popupMenuEnabled_ = true;
    bool opening_ = false;
    bool defaultShown_ = false;
    bool documentReady_ = false;
    // The window's bounds when last not maximized, kept for the next start.
    TRect normalBounds_;
    std::unique_ptr<TForm> splashForm_;
    std::unique_ptr<TMemoryStream> soundBuffer_;
    std::string lastCommand_;
    bool dragScrolling_ = false;
    int dragLastY_ = 0;
    TCursor savedCursor_ = crDefault;
    TFindBar* findBar_ = nullptr;
    std::unique_ptr<TPageFind> pageFind_;
    std::unique_ptr<TBookmarks> bookmarks_;
    TPopupMenu* bookmarkMenu_ = nullptr;
};

// Registers the main window and its published methods, and every class a template may
// name, once.
void RegisterViewerClasses(TClassRegistry& registry);

} // namespace qv
