/*
 * Starts the viewer and opens, wires and closes a book. FormCreate creates the single-instance
 * component, then either hands the start to a running viewer or calls OpenFile. OpenFile opens the
 * TQVFile, reads |CONFIG and builds the window from the |MAINFORM template. It then applies the
 * icon, splash, language, charset and title, wires the template's controls in ConnectMainForm,
 * checks the password and runs the start command. Failures go through Fatal or FatalDialog, which
 * show a message and throw EStartupAbort, and other exceptions in that sequence become the
 * invalid-data message. CloseFile writes the window memory back and drops the book's sound,
 * settings and file.
 */
#include "app/uQVviewMain.h"

#include "app/Bookmarks.h"
#include "app/CustomDialogs.h"
#include "app/OneInstance.h"
#include "app/PasswordCheck.h"
#include "app/WindowPlacement.h"
#include "container/QVFile.h"
#include "engine/view/FramView.h"
#include "engine/view/PageFind.h"
#include "navpane/KeywordData.h"
#include "navpane/QVPagecontrol.h"
#include "navpane/QVPictureButton.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/ComponentReader.h"
#include "platform/FilerErrors.h"
#include "platform/Font.h"
#include "platform/Bitmap.h"
#include "platform/Image.h"
#include "platform/SpeedButton.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/MessageBox.h"
#include "platform/Picture.h"
#include "platform/Screen.h"
#include "platform/Sound.h"
#include "platform/StatusBar.h"
#include "platform/TextCompare.h"
#include "platform/Timer.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qv {
namespace {

// Fatal passes these texts through Lang, so a book's language lines may replace them by using the
// text as the key. FatalDialog shows kNoTemplate as it stands.
constexpr const char* kInvalidData = "The document contains invalid data.";
constexpr const char* kNotUpToDate = "This viewer is not up-to-date. Please get a newer version.";
constexpr const char* kNoTemplate = "No form template defined";

// On error, such as either file missing, equivalent returns false, and the names are then compared
// as text by SameTextLocale.
bool SameFileName(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) {
        return true;
    }
    return SameTextLocale(a, b);
}

// Why a file did not open as a book: it is not there or not readable, or it is readable
// but carries no intact container.
std::string OpenProblem(const std::string& path) {
    // Checked in order: missing, a folder, readable but holding no book, and otherwise the reason
    // fopen failed. A status call that fails for another reason leaves the type as none, so such a
    // path falls through to fopen.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return "cannot open " + path + ": no such file";
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return "cannot open " + path + ": it is a folder";
    }
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return path + " holds no book, or it is damaged";
    }
    // errno still holds fopen's failure here. Its message gets a lower-case first letter, so
    // "Permission denied" becomes "cannot open b.qv: permission denied".
    std::string reason = std::strerror(errno);
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return "cannot open " + path + ": " + reason;
}

} // namespace

// Only OnDestroy is bound here; a book's template may later name the other published methods as
// event handlers.
TFrmMain::TFrmMain(TComponent* owner) : TForm(owner) {
    // The built-in design, used until a book's template replaces it.
    SetName("FrmMain");
    SetCaption("Q&V viewer");
    SetBounds(Left(), Top(), 698, 367);
    SetPosition(poDefault);
    TFont font(*Font());
    font.SetName("MS Sans Serif");
    font.SetHeight(-13);
    SetFont(font);
    OnDestroy = [this](TComponent* sender) { FormDestroy(sender); };
}

TFrmMain::~TFrmMain() {
    DoDestroy();
}

void TFrmMain::FormCreate(TComponent*) {
    // Created before the template is read, so it is component 0 and no template can
    // name it.
    singleInstance_ = TComponent::Create<TOneInstance>(this);
    singleInstance_->OnInstanceStarted = [this](TComponent* sender,
                                                const std::vector<std::string>& params) {
        OneInstanceInstanceStarted(sender, params);
    };
    // Without a start file, the running program's own file is taken as the book, read through
    // /proc/self/exe. If that read fails, the name stays empty and OpenFile opens nothing.
    std::string document = startFile_;
    if (document.empty()) {
        std::error_code ec;
        document = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
    if (singleInstanceCheck_) {
        // The running viewer may have another working folder: it gets the book by its
        // full path.
        std::vector<std::string> params;
        if (!startFile_.empty()) {
            std::error_code ec;
            const auto full = std::filesystem::absolute(startFile_, ec);
            params.push_back(ec ? startFile_ : full.string());
            if (!startCommand_.empty()) {
                params.push_back(startCommand_);
            }
        }
        // Activate returning false means the start went to a running viewer: nothing is opened,
        // and HandedOver reports it. Without a start file, the parameter list is empty.
        if (!singleInstance_->Activate(document, params)) {
            handedOver_ = true;
            return;
        }
    }
    OpenFile(document, startCommand_);
    // The stored hand-over is moved out and reset first, so the member is empty while the
    // hand-over runs.
    if (pendingHandOver_) {
        const std::vector<std::string> params = std::move(*pendingHandOver_);
        pendingHandOver_.reset();
        OneInstanceInstanceStarted(singleInstance_, params);
    }
}

void TFrmMain::FormDestroy(TComponent*) { CloseFile(); }

// caNone means the close was refused, and caMinimize only minimizes; any other action ends the
// whole application.
void TFrmMain::DoClose(TCloseAction& action) {
    TForm::DoClose(action);
    if (action != caNone && action != caMinimize) {
        Application().Terminate();
    }
}

void TFrmMain::SetBusyCursor(bool busy) { Screen().SetCursor(busy ? crHourGlass : crDefault); }

// The text is looked up through Lang, and the cause, when given, is shown on a second line. The
// exception carries both, and the function never returns.
void TFrmMain::Fatal(const std::string& text, const std::string& cause) {
    SetBusyCursor(false);
    const std::string shown = cause.empty() ? Lang(text) : Lang(text) + "\n" + cause;
    ShowMessageBox(this, {Caption(), shown, MB_ICONERROR});
    throw EStartupAbort(Lang(text), cause);
}

// Unlike Fatal, this shows the text untranslated in a one-button dialog captioned okCaption.
// ReadTemplate uses it because the book's language lines are read only after the template.
void TFrmMain::FatalDialog(const std::string& text, const std::string& okCaption,
                           const std::string& cause) {
    SetBusyCursor(false);
    const std::string shown = cause.empty() ? text : text + "\n" + cause;
    CustomMessageDlg("Error", shown, TMsgDlgType::mtError, ButtonBit(TMsgDlgBtn::mbOK), {okCaption},
                     0);
    throw EStartupAbort(text, cause);
}

// The open block runs only for a non-empty name that is not the book already open; otherwise the
// window is just shown and the command run, so OpenFile("", "x") only runs x. The order matters:
// config comes before the template, since PlaceWindow reads it, and language comes before
// ConnectMainForm and CheckPassword, which use Lang.
void TFrmMain::OpenFile(const std::string& fileName, const std::string& command) {
    SetBusyCursor(true);
    opening_ = true;
    std::string run = command;
    if (!fileName.empty() && !(docFile_ != nullptr && SameFileName(fileName, fileName_))) {
        if (docFile_ != nullptr) {
            CloseFile();
        }
        fileName_ = fileName;
        defaultShown_ = false;
        docFile_ = TComponent::Create<TQVFile>(this);
        try {
            // A file without a book reads as an empty one; start-up then stops at the
            // template, and says why.
            openProblem_ = docFile_->Open(fileName_, 0) ? "" : OpenProblem(fileName_);
            if (docFile_->Version() > TQVFile::kFormatVersion) {
                Fatal(kNotUpToDate, fileName_ + " needs a newer viewer (format version " +
                                        std::to_string(docFile_->Version()) + ")");
            }
            config_.SetText(docFile_->ReadEntry("|CONFIG")->View());
            ReadTemplate();
            LoadIcon();
            ShowSplash();
            language_.SetText(docFile_->ReadEntry("|LANGUAGE")->View());
            ApplyCharset();
            // Any value but "0", an absent key included, enables it; SHOWINDEX and SHOWSEARCH
            // below work the same way.
            popupMenuEnabled_ = config_.Value("POPUPMENU") != "0";
            Application().SetTitle(config_.Value("TITLE"));
            SetCaption(Application().Title());
            ConnectMainForm();
            const std::string splashWav = config_.Value("SPLASHWAV");
            if (!splashWav.empty() && docFile_->EntryExists(splashWav)) {
                PlayWAV(docFile_->ReadEntry(splashWav), true);
            }
            pageWav_ = config_.Value("PAGEWAV");
            localLinkCoverWav_ = config_.Value("LOCALLINKCOVERWAV");
            httpLinkCoverWav_ = config_.Value("HTTPLINKCOVERWAV");
            localLinkClickWav_ = config_.Value("LOCALLINKCLICKWAV");
            httpLinkClickWav_ = config_.Value("HTTPLINKCLICKWAV");
            CheckPassword();
        } catch (const EStartupAbort&) {
            throw;
        } catch (const std::exception& e) {
            Fatal(kInvalidData, e.what());
        }
        // These run outside the try, so their exceptions are not turned into the invalid-data
        // message.
        ApplyViewSettings();
        RestoreWindowMemory();
        documentReady_ = true;
        defaultTopic_ = config_.Value("CONTENTS");
        // Without a command, the start runs "d:" followed by the CONTENTS topic.
        if (run.empty()) {
            run = "d:" + defaultTopic_;
        }
    }
    Show();
    SetBusyCursor(false);
    ExecCommand(run);
    // Back and Forward show from the start whether they can be used.
    VIEWHistoryChange(this);
    // The page takes the keys, unless the command opened the Index or Search page.
    if (navPane_ == nullptr || navPane_->TabIndex() <= 0) {
        FocusTopic();
    }
    opening_ = false;
}

// A missing or empty template entry and any reader error all end in FatalDialog with
// TemplateProblem's cause. Because FatalDialog throws, PlaceWindow runs only after a template was
// read.
void TFrmMain::ReadTemplate() {
    try {
        if (!docFile_->EntryExists("|MAINFORM")) {
            throw Exception("the book has no window template");
        }
        const TMemoryStream* entry = docFile_->ReadEntry("|MAINFORM");
        if (entry->Size() == 0) {
            throw Exception("the window template is empty or damaged");
        }
        // The reader works on its own copy: loading controls may read other entries.
        const std::string bytes = entry->ToString();
        ReadComponentRes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   bytes.size()),
                         *this);
    } catch (const std::exception& e) {
        FatalDialog(kNoTemplate, "OK", TemplateProblem(e));
    }
    PlaceWindow();
}

// Reports the first cause that applies: why the book did not open, an unknown class the template
// named, or the error's own text. An EClassNotFound for "TFoo" gives "template: unknown class
// TFoo".
std::string TFrmMain::TemplateProblem(const std::exception& error) const {
    if (!openProblem_.empty()) {
        return openProblem_; // the real cause: there was no book to take a template from
    }
    if (const auto* unknown = dynamic_cast<const EClassNotFound*>(&error);
        unknown != nullptr && !unknown->ClassName().empty()) {
        return "template: unknown class " + unknown->ClassName();
    }
    return std::string("template: ") + error.what();
}

// A sizeable window is maximized when WINDOWMAXIMIZED is "1". Otherwise LEFT, TOP, WIDTH and
// HEIGHT, each -1 when absent, go with the screen and template sizes to the free placement
// function.
void TFrmMain::PlaceWindow() {
    const bool sizeable = BorderStyle() == bsSizeable;
    if (sizeable && config_.Value("WINDOWMAXIMIZED") == "1") {
        SetWindowState(wsMaximized);
        return;
    }
    SetWindowState(wsNormal);
    TPlacementRequest request;
    request.ScreenWidth = Screen().Width();
    request.ScreenHeight = Screen().Height();
    request.WindowWidth = Width();
    request.WindowHeight = Height();
    request.Sizeable = sizeable;
    request.Left = config_.Integer("LEFT", -1);
    request.Top = config_.Integer("TOP", -1);
    request.Width = config_.Integer("WIDTH", -1);
    request.Height = config_.Integer("HEIGHT", -1);
    // The qualified name calls the free function, not this member of the same name.
    const TPlacement p = qv::PlaceWindow(request);
    SetPosition(poDesigned);
    SetBounds(p.Left, p.Top, p.Width, p.Height);
}

// The form takes the icon only when the application accepted the same data.
void TFrmMain::LoadIcon() {
    if (!docFile_->EntryExists("|MAINICON")) {
        return;
    }
    const std::string icon = docFile_->ReadEntry("|MAINICON")->ToString();
    if (Application().SetIconData(icon)) {
        SetIconData(icon);
    }
}

// A splash picture that does not decode is skipped. The splash form is kept between books, and its
// old children are freed from the last index down, so each index read is still valid.
void TFrmMain::ShowSplash() {
    if (!docFile_->EntryExists("|SPLASHBMP")) {
        return;
    }
    try {
        const std::string data = docFile_->ReadEntry("|SPLASHBMP")->ToString();
        auto bitmap = std::make_unique<TBitmap>();
        if (!bitmap->LoadFromBytes(data)) {
            return;
        }
        if (!splashForm_) {
            splashForm_ = std::make_unique<TForm>(nullptr);
        }
        while (splashForm_->ComponentCount() > 0) {
            splashForm_->Components(splashForm_->ComponentCount() - 1)->Free();
        }
        splashForm_->SetBorderStyle(bsNone);
        splashForm_->SetFormStyle(fsStayOnTop);
        auto* image = TComponent::Create<TImage>(splashForm_.get());
        image->SetParent(splashForm_.get());
        image->SetBounds(0, 0, bitmap->Width(), bitmap->Height());
        image->Picture()->SetGraphic(std::move(bitmap));
        image->OnClick = [this](TComponent* sender) { CloseSplashForm(sender); };
        const int w = image->Width();
        const int h = image->Height();
        // The splash is centred: a 400-pixel-wide bitmap on a 1920-pixel screen starts at 760.
        splashForm_->SetBounds((Screen().Width() - w) / 2, (Screen().Height() - h) / 2, w, h);
        splashForm_->SetClientWidth(w);
        splashForm_->SetClientHeight(h);
        // The 2500 ms timer and a click on the picture both close the splash. A click leaves the
        // timer running; it still fires later and frees itself.
        auto* timer = TComponent::Create<TTimer>(this);
        timer->SetInterval(2500);
        timer->OnTimer = [this](TComponent* sender) { CloseSplashForm(sender); };
        splashForm_->Show();
        Application().ProcessMessages();
    } catch (const std::exception&) {
        // A splash picture that cannot be shown is left out.
    }
}

// Only a timer sender is stopped and freed, and it is disabled first so it does not fire again. A
// click's sender is the image, which stays.
void TFrmMain::CloseSplashForm(TComponent* sender) {
    if (splashForm_) {
        splashForm_->Close();
    }
    if (auto* timer = dynamic_cast<TTimer*>(sender)) {
        timer->SetEnabled(false);
        timer->Free();
    }
}

// A missing or non-numeric CHARSET gives 1. The value is stored signed and cast back to unsigned
// for the font, so 238 is stored as -18 and the font gets 238 again.
void TFrmMain::ApplyCharset() {
    const auto value = ParseInteger(config_.Value("CHARSET"));
    charset_ = static_cast<std::int8_t>(value.value_or(1));
    Font()->SetCharset(static_cast<TFontCharset>(static_cast<std::uint8_t>(charset_)));
}

// With no password configured, this returns at once, and settings the viewer cannot use end
// start-up as invalid data. Cancelling and a wrong password both beep, show the error and throw,
// with a cause that tells which happened.
void TFrmMain::CheckPassword() {
    if (!PasswordRequired(config_)) {
        return;
    }
    if (!PasswordHashUsable(config_)) {
        Fatal(kInvalidData,
              fileName_ + ": its password settings are outside what the viewer accepts");
    }
    SetBusyCursor(false);
    std::string typed;
    const bool accepted = CustomInputQuery(Lang("ENTERPASSWORD"), Lang("PASSWORD"),
                                           {Lang("OK"), Lang("CANCEL")}, true, typed);
    if (!accepted || !PasswordAccepted(config_, typed)) {
        Beep();
        // The dialog's own text says what is wrong; the cause goes to standard error.
        CustomMessageDlg("Error", Lang("INVALIDPASSWORD"), TMsgDlgType::mtError,
                         ButtonBit(TMsgDlgBtn::mbOK), {Lang("OK")}, 0);
        throw EStartupAbort(Lang("INVALIDPASSWORD"),
                            accepted ? "the password is not the book's" : "no password was given");
    }
}

// Each component the form owns is checked by class, and a later status bar, view or pane replaces
// an earlier one. Picture buttons are tested before other buttons, so their captions are left as
// they are.
void TFrmMain::ConnectMainForm() {
    // Component 0 is the single-instance component, created before the template.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (auto* status = dynamic_cast<TStatusBar*>(c)) {
            statusLine_ = status;
        } else if (auto* view = dynamic_cast<TFrameViewer*>(c)) {
            view_ = view;
        } else if (auto* pane = dynamic_cast<TQVPagecontrol*>(c)) {
            navPane_ = pane;
        } else if (auto* label = dynamic_cast<TLabel*>(c)) {
            if (SameTextLocale(label->Caption(), "<%TITLE%>")) {
                label->SetCaption(config_.Value("TITLE"));
            }
        } else if (auto* picture = dynamic_cast<TQVPictureButton*>(c)) {
            // A button runs the command given by its component name, through CommandButtonClick.
            picture->OnClick = [this](TComponent* sender) { CommandButtonClick(sender); };
            if (!picture->Hint().empty()) {
                // A hint is a language key: "BACK" becomes Lang("BACK.hint"), which falls back to
                // "BACK.hint" itself when the book has no such line.
                picture->SetHint(Lang(picture->Hint() + ".hint"));
                picture->SetShowHint(true);
            }
        } else if (auto* button = dynamic_cast<TControl*>(c);
                   button != nullptr && (dynamic_cast<TButton*>(c) != nullptr ||
                                         dynamic_cast<TSpeedButton*>(c) != nullptr)) {
            button->OnClick = [this](TComponent* sender) { CommandButtonClick(sender); };
            if (!button->Hint().empty()) {
                button->SetHint(Lang(button->Hint() + ".hint"));
                button->SetShowHint(true);
            }
            if (!button->Caption().empty()) {
                button->SetCaption(Lang(button->Caption() + ".caption"));
            }
        }
    }
    // Without a topic view, nothing more is wired, the status bar included.
    if (view_ == nullptr) {
        return;
    }
    ConnectView();
    if (navPane_ != nullptr) {
        navPane_->SetFile(docFile_);
        for (const char* key :
             {"CONTENT", "INDEX", "SEARCHKEYWORD", "SEARCH", "SEARCHRESULT", "SEARCHBUTTON"}) {
            navPane_->SetCaption(key, Lang(key));
        }
        navPane_->OnContentChange = [this](TComponent* sender, const std::string& data) {
            ContentTreeChange(sender, data);
        };
        navPane_->OnKeywordClick = [this](TComponent* sender) { KeywordListClick(sender); };
        navPane_->OnSearchResultClick = [this](TComponent* sender) { SearchListClick(sender); };
        navPane_->SetIndexVisible(config_.Value("SHOWINDEX") != "0");
        navPane_->SetSearchVisible(config_.Value("SHOWSEARCH") != "0");
        // Results by relevance, with a line of text each, when the book asks for it.
        navPane_->SetRankedResults(config_.Value("SEARCHRANKED") == "1");
        // Lang returns the key itself when a line is missing, so the pane keeps its own text
        // unless the book gives one.
        if (const std::string none = Lang("SEARCHNONE"); none != "SEARCHNONE") {
            navPane_->SetCaption("SEARCHNONE", none);
        }
        ConnectChapterPrinting();
    }
    if (statusLine_ != nullptr) {
        statusLine_->ClearPanels();
        statusLine_->SetSimplePanel(true);
    }
}

void TFrmMain::CommandButtonClick(TComponent* sender) {
    if (sender != nullptr) {
        ExecCommand(sender->Name());
    }
}

// An empty value counts as missing, so the key itself is shown.
std::string TFrmMain::Lang(const std::string& key) const {
    const std::string value = language_.Value(key);
    return value.empty() ? key : value;
}

int TFrmMain::MessBox(const std::string& text, std::uint32_t flags) {
    return ShowMessageBox(this, {Caption(), Lang(text), flags});
}

// Called with play false, this stops the sound and frees the copy. A null or empty stream with
// play true changes nothing and leaves any sound playing.
void TFrmMain::PlayWAV(TMemoryStream* stream, bool play) {
    if (!play) {
        StopSound();
        soundBuffer_.reset();
        return;
    }
    if (stream == nullptr || stream->Size() == 0) {
        return;
    }
    // Playback goes on after this returns and the book's buffer is reused by the next
    // read, so the sound plays from a copy of its own.
    if (!soundBuffer_) {
        soundBuffer_ = std::make_unique<TMemoryStream>();
    }
    // The sound is stopped before the copy is overwritten, since it may still be playing from that
    // copy.
    StopSound();
    soundBuffer_->Clear();
    soundBuffer_->Write(stream->Data(), stream->Size());
    SetBusyCursor(true);
    PlaySoundMemory(soundBuffer_->Bytes());
    SetBusyCursor(false);
}

void TFrmMain::CloseFile() {
    // This runs first, while the book and its settings are still loaded.
    RememberWindow();
    splashForm_.reset();
    PlayWAV(nullptr, false);
    language_.Clear();
    config_.Clear();
    if (docFile_ != nullptr) {
        docFile_->Free();
        docFile_ = nullptr;
    }
}

} // namespace qv
