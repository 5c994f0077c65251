/*
 * Binds the toolkit's form to a Qt top-level window: TFormImpl keeps the outer TFormWindow, the
 * optional QMenuBar at its top and the TPaintWidget client below it, where child controls live.
 * The form's stored bounds include a fixed frame from FrameOf, so UpdateWidgetGeometry subtracts
 * the frame to size the Qt window and stacks bar and client inside it. TFormWindow's event
 * handlers report moves, resizes, closing, showing, hiding and activation back to the form. While
 * Qt reports a change, syncing_ is set so UpdateWidgetGeometry does not push the same geometry
 * back to Qt. ShowModal runs a nested QEventLoop that SetModalResult or the destructor quits.
 */
#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/ImageCodecs.h"
#include "platform/Menu.h"
#include "platform/Picture.h"
#include "platform/Screen.h"
#include "platform/qt/FormWindow.h"
#include "platform/QtBridge.h"
#include "platform/qt/QtConvert.h"

#include <optional>
#include <vector>

#include <QApplication>
#include <QRegion>
#include <QBuffer>
#include <QEventLoop>
#include <QIcon>
#include <QImageReader>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace qv {

// Client and bar are Qt children of window; bar is a QPointer so a deleted bar reads as null. loop
// points at the innermost running ShowModal loop, null otherwise; region is the copy WindowRegion
// hands out.
struct TFormImpl {
    std::unique_ptr<TPicture> icon = std::make_unique<TPicture>();
    TFormWindow* window = nullptr;
    TPaintWidget* client = nullptr;
    QPointer<QMenuBar> bar;
    QEventLoop* loop = nullptr;
    std::optional<TRegion> region;
};

namespace {

// Frame sizes of the classic desktop at 96 dots per inch: border on each side plus the
// caption bar.
struct TFrameSize {
    int width;
    int height;
};

// Example: bsSizeable gives 8 by 27, so a 320 by 240 form has a 312 by 213 client area before any
// menu; styles not listed fall to the sizeable frame.
TFrameSize FrameOf(TFormBorderStyle style) {
    switch (style) {
    case bsNone:
        return {0, 0};
    case bsSingle:
    case bsDialog:
        return {6, 25};
    case bsToolWindow:
        return {6, 21};
    case bsSizeToolWin:
        return {8, 23};
    case bsSizeable:
    default:
        return {8, 27};
    }
}

} // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, false), impl_(std::make_unique<TFormImpl>()) {
    // The base setter is used because TForm::SetVisible dereferences impl_->window, which does not
    // exist yet.
    TControl::SetVisible(false);
    impl_->window = new TFormWindow(this);
    impl_->client = new TPaintWidget(this);
    impl_->client->setParent(impl_->window);
    impl_->client->setAutoFillBackground(true);
    impl_->client->show();
    impl_->window->setFocusPolicy(Qt::NoFocus);
    // Only the client takes focus by click, so keyboard focus lands among the form's controls
    // rather than on the frame window.
    impl_->client->setFocusPolicy(Qt::ClickFocus);
    SetWidget(impl_->window);
    // An icon whose graphic gives no bitmap clears the window icon.
    impl_->icon->OnChange = [this](TPicture* picture) {
        TBitmap* bitmap = picture->Graphic() != nullptr ? picture->Graphic()->AsBitmap() : nullptr;
        impl_->window->setWindowIcon(
            bitmap != nullptr ? QIcon(QPixmap::fromImage(bitmap->Impl().Image)) : QIcon());
    };
    SetColor(clBtnFace);
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
    // Runs first so OnDestroy still sees the whole form; the destroyFired_ guard keeps it to one
    // call.
    DoDestroy();
    impl_->icon->OnChange = nullptr;
    if (menu_ != nullptr) {
        menu_->DetachForm(this);
        menu_ = nullptr;
    }
    if (impl_->loop != nullptr) {
        // Lets a ShowModal still running on this form leave its loop.
        impl_->loop->quit();
    }
    // The client widget is linked to this form too; cut it while the form is whole.
    impl_->client->Unlink();
}

void TForm::DoCreate() {
    if (OnCreate) {
        OnCreate(this);
    }
}

// Exceptions from OnDestroy are reported, not thrown, because this runs from the destructor.
void TForm::DoDestroy() {
    if (destroyFired_) {
        return;
    }
    destroyFired_ = true;
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            ReportException();
        }
    }
}

void TForm::SetWindowRegion(const TRegion* region) {
    if (region == nullptr) {
        impl_->region.reset();
        impl_->window->clearMask();
        return;
    }
    // The region is copied, so the caller keeps its own.
    impl_->region = *region;
    // The window's mask is in its own coordinates, which start above a menu bar.
    impl_->window->setMask(region->Impl().Region.translated(impl_->client->pos()));
}

const TRegion* TForm::WindowRegion() const {
    return impl_->region ? &*impl_->region : nullptr;
}

QWidget* TForm::ClientWidget() const {
    return impl_->client;
}

void TForm::SetCaption(const std::string& value) {
    TControl::SetCaption(value);
    impl_->window->setWindowTitle(ToQString(value));
}

int TForm::MenuHeight() const {
    // An empty main menu takes no height, even though its bar exists.
    if (impl_->bar == nullptr || menu_ == nullptr || menu_->Items()->Count() == 0) {
        return 0;
    }
    return impl_->bar->sizeHint().height();
}

int TForm::FrameWidth() const {
    return FrameOf(borderStyle_).width;
}
int TForm::FrameHeight() const {
    return FrameOf(borderStyle_).height;
}

int TForm::ClientWidth() const {
    // Clamped at zero: a sizeable form 5 pixels wide reports 0, not -3.
    return std::max(Width() - FrameWidth(), 0);
}
int TForm::ClientHeight() const {
    return std::max(Height() - FrameHeight() - MenuHeight(), 0);
}
void TForm::SetClientWidth(int value) {
    SetWidth(value + FrameWidth());
}
void TForm::SetClientHeight(int value) {
    // Uses the menu height at the time of the call, so a menu attached later shrinks the client
    // area instead.
    SetHeight(value + FrameHeight() + MenuHeight());
}

void TForm::UpdateWidgetGeometry() {
    TFormWindow* window = impl_->window;
    if (window == nullptr) {
        return;
    }
    const int w = std::max(Width() - FrameWidth(), 0);
    const int h = std::max(Height() - FrameHeight(), 0);
    const int mh = MenuHeight();
    // Skipped while syncing_ (Qt already has this geometry) and while maximised or minimised, so
    // Qt's own size for those states stands.
    if (!syncing_ && windowState_ == wsNormal) {
        window->move(Left(), Top());
        // Sizeable and borderless windows may be resized by the user; the other styles are fixed
        // at the computed size.
        if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin || borderStyle_ == bsNone) {
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window->resize(w, h);
        } else {
            window->setFixedSize(w, h);
        }
    }
    if (impl_->bar != nullptr) {
        impl_->bar->setGeometry(0, 0, w, mh);
        impl_->bar->setVisible(mh > 0);
    }
    // The client fills what the bar leaves; e.g. h 213 with a 20-pixel bar gives a client 193 high
    // at y 20.
    impl_->client->setGeometry(0, mh, w, std::max(h - mh, 0));
}

void TForm::MenuLayoutChanged() {
    UpdateWidgetGeometry();
    Realign();
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) {
        return;
    }
    if (menu_ != nullptr) {
        menu_->DetachForm(this);
    }
    menu_ = menu;
    if (menu_ != nullptr) {
        // A menu serves one form: taking it from another form detaches it there first.
        if (menu_->Form() != nullptr) {
            menu_->Form()->SetMenu(nullptr);
        }
        if (impl_->bar == nullptr) {
            // Made once and kept; setNativeMenuBar(false) keeps it inside the window, where
            // MenuHeight measures it.
            impl_->bar = new QMenuBar(impl_->window);
            impl_->bar->setNativeMenuBar(false);
        }
        menu_->AttachForm(this, impl_->bar);
    }
    MenuLayoutChanged();
}

void TForm::ColorChanged() {
    TWinControl::ColorChanged();
    const TColor color = EffectiveColor();
    // clDefault and clNone leave the client's palette as it was.
    if (color != clDefault && color != clNone) {
        QPalette palette = impl_->client->palette();
        palette.setColor(QPalette::Window, ToQColor(color));
        impl_->client->setPalette(palette);
    }
}

// Nothing to paint: the client fills its background from the palette set in ColorChanged.
void TForm::PaintHandle(QPainter& painter) {
    (void)painter;
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    switch (borderStyle_) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        // Dialog and tool styles replace the plain window flags rather than add to them.
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool;
        break;
    default:
        break;
    }
    if (formStyle_ == fsStayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    const bool shown = impl_->window->isVisible();
    // Qt hides a visible widget when its flags change, hence the show again.
    impl_->window->setWindowFlags(flags);
    if (shown) {
        impl_->window->show();
    }
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == borderStyle_) {
        return;
    }
    // The outer size stays; the client area changes with the frame.
    borderStyle_ = value;
    ApplyWindowFlags();
    UpdateWidgetGeometry();
    // The client area changed with the frame, so child alignment is redone.
    Realign();
}

void TForm::SetFormStyle(TFormStyle value) {
    if (value == formStyle_) {
        return;
    }
    formStyle_ = value;
    ApplyWindowFlags();
}

TWindowState TForm::WindowState() const {
    return windowState_;
}

void TForm::SetWindowState(TWindowState value) {
    if (value == windowState_) {
        return;
    }
    windowState_ = value;
    // While hidden only the field changes; SetVisible applies it on the next show.
    if (impl_->window->isVisible()) {
        switch (value) {
        case wsMaximized:
            impl_->window->showMaximized();
            break;
        case wsMinimized:
            impl_->window->showMinimized();
            break;
        default:
            impl_->window->showNormal();
            // Qt restores its own remembered geometry, so the form's bounds are pushed again.
            UpdateWidgetGeometry();
            break;
        }
    }
}

bool TForm::SetIconData(std::string_view data) {
    const std::optional<QIcon> icon = IconFromData(data);
    if (!icon) {
        return false;
    }
    impl_->window->setWindowIcon(*icon);
    return true;
}

TPicture* TForm::Icon() const {
    return impl_->icon.get();
}

void TForm::PlaceOnShow() {
    // Placement happens on the first show only; later shows keep wherever the form was moved.
    if (placed_) {
        return;
    }
    placed_ = true;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
    case poOwnerFormCenter:
        // Every centring mode centres on the screen; e.g. 1920 by 1080 with a 320 by 240 form
        // gives left 800, top 420.
        SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(),
                  Height());
        break;
    default:
        break;
    }
}

void TForm::SetVisible(bool value) {
    // A form with a parent behaves as a plain control and leaves the top-level window alone.
    if (Parent() != nullptr) {
        TControl::SetVisible(value);
        return;
    }
    TControl::SetVisible(value);
    TFormWindow* window = impl_->window;
    if (value) {
        if (window->isVisible()) {
            return;
        }
        PlaceOnShow();
        UpdateWidgetGeometry();
        switch (windowState_) {
        case wsMaximized:
            window->showMaximized();
            break;
        case wsMinimized:
            window->showMinimized();
            break;
        default:
            window->show();
            break;
        }
    } else if (window->isVisible()) {
        window->hide();
    }
}

void TForm::Close() {
    impl_->window->close();
}

void TForm::PostClose() {
    // The timer has the window as context, so the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, impl_->window, [window = impl_->window]() { window->close(); });
}

void TForm::Release() {
    // Only owned forms are freed this way; an unowned form is left alone.
    if (Owner() == nullptr) {
        return;
    }
    QTimer::singleShot(0, impl_->window, [this]() { Free(); });
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    return canClose;
}

void TForm::DoClose(TCloseAction& action) {
    if (OnClose) {
        OnClose(this, action);
    }
}

bool TForm::WindowClosing() {
    QPointer<QWidget> alive(impl_->window);
    // caHide is the default: closing hides the form unless OnClose says otherwise.
    TCloseAction action = caHide;
    try {
        if (!CloseQuery()) {
            return false;
        }
        // A CloseQuery handler may have destroyed the window; nothing more may be touched then.
        if (!alive) {
            return false;
        }
        DoClose(action);
    } catch (...) {
        ReportException();
        return false;
    }
    if (!alive || action == caNone) {
        return false;
    }
    if (modalDepth_ > 0 && modalResult_ == mrNone) {
        // Closing a modal form without a result gives mrCancel, which also quits its loop through
        // SetModalResult.
        SetModalResult(mrCancel);
    }
    if (action == caMinimize) {
        SetWindowState(wsMinimized);
        // Minimising refuses the close itself.
        return false;
    }
    if (action == caFree) {
        Release();
    }
    return true;
}

void TForm::SetModalResult(TModalResult value) {
    modalResult_ = value;
    if (value != mrNone && impl_->loop != nullptr) {
        impl_->loop->quit();
    }
}

TModalResult TForm::ShowModal() {
    TFormWindow* window = impl_->window;
    QPointer<QWidget> alive(window);
    modalResult_ = mrNone;
    ++modalDepth_;
    window->setWindowModality(Qt::ApplicationModal);
    SetVisible(true);
    QEventLoop loop;
    // The outer loop is saved so a modal form shown from inside another modal loop restores it
    // afterwards.
    QEventLoop* outer = impl_->loop;
    impl_->loop = &loop;
    // No loop when a result was set while showing (e.g. from OnShow) or the window did not appear.
    if (modalResult_ == mrNone && window->isVisible()) {
        loop.exec();
    }
    if (!alive) {
        return mrCancel; // the form was freed while it was shown
    }
    impl_->loop = outer;
    --modalDepth_;
    SetVisible(false);
    window->setWindowModality(Qt::NonModal);
    // Closing without a result counts as mrCancel.
    return modalResult_ == mrNone ? mrCancel : modalResult_;
}

bool TForm::Active() const {
    return impl_->window->isActiveWindow();
}

void TForm::BringToFrontWindow() {
    if (impl_->window->isMinimized()) {
        impl_->window->showNormal();
    }
    impl_->window->raise();
    impl_->window->activateWindow();
}

bool TForm::SaveScreenshot(const std::string& fileName) const {
    QWidget* window = impl_->window;
    const QPixmap picture = window->grab();
    if (picture.isNull()) {
        return false;
    }
    std::vector<QWidget*> floating;
    QRect area(window->pos(), picture.deviceIndependentSize().toSize());
    // Collects the program's other visible stay-on-top form windows; the picture grows to their
    // union, filled dark grey where nothing covers it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() &&
            (top->windowFlags() & Qt::WindowStaysOnTopHint) != 0 &&
            dynamic_cast<TFormWindow*>(top) != nullptr) {
            floating.push_back(top);
            area = area.united(top->geometry());
        }
    }
    if (floating.empty()) {
        return picture.save(ToQString(fileName), "PNG");
    }
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&canvas);
    painter.drawPixmap(window->pos() - area.topLeft(), picture);
    for (QWidget* top : floating) {
        const QPoint at = top->pos() - area.topLeft();
        // A shaped window shows only inside its outline.
        painter.setClipRegion(top->mask().isEmpty() ? QRegion(QRect(at, top->size()))
                                                    : top->mask().translated(at));
        painter.drawPixmap(at, top->grab());
    }
    painter.end();
    return canvas.save(ToQString(fileName), "PNG");
}

void TForm::WindowResized(int clientWidth, int clientHeight) {
    // Qt reports the window's inner size, which includes the menu bar, so only the frame is added
    // back: 312 by 213 for a sizeable form gives 320 by 240.
    const int w = clientWidth + FrameWidth();
    const int h = clientHeight + FrameHeight();
    // The state follows Qt so a user's maximise or restore is seen.
    if (impl_->window->isMaximized()) {
        windowState_ = wsMaximized;
    } else if (!impl_->window->isMinimized() && windowState_ != wsNormal) {
        windowState_ = wsNormal;
    }
    syncing_ = true;
    try {
        SetBounds(Left(), Top(), w, h);
        // Still runs while syncing_ to lay out bar and client; only the push back to the Qt window
        // is skipped.
        UpdateWidgetGeometry();
    } catch (...) {
        // syncing_ is cleared on failure too, or later geometry changes would never reach the
        // window.
        syncing_ = false;
        ReportException();
        return;
    }
    syncing_ = false;
}

void TForm::WindowMoved(int left, int top) {
    syncing_ = true;
    // syncing_ stops SetBounds from moving the window it was just moved by.
    SetBounds(left, top, Width(), Height());
    syncing_ = false;
}

void TForm::WindowShown() {
    // Brings Visible in line when Qt showed the window without going through SetVisible.
    if (!Visible()) {
        TControl::SetVisible(true);
    }
    if (OnShow) {
        OnShow(this);
    }
}

void TForm::WindowHidden() {
    // Visible is cleared only when the Qt window is really hidden.
    if (Visible() && !impl_->window->isVisible()) {
        TControl::SetVisible(false);
    }
    if (OnHide) {
        OnHide(this);
    }
}

void TForm::WindowActivated(bool active) {
    const TNotifyEvent& slot = active ? OnActivate : OnDeactivate;
    if (slot) {
        slot(this);
    }
}

namespace {

// Depth-first in control order; a hidden or disabled control is skipped together with its
// children.
TButton* FindButton(const TWinControl* parent, bool (*wanted)(const TButton*)) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible() || !c->Enabled()) {
            continue;
        }
        if (auto* button = dynamic_cast<TButton*>(c); button != nullptr && wanted(button)) {
            return button;
        }
        if (auto* win = dynamic_cast<TWinControl*>(c)) {
            if (TButton* found = FindButton(win, wanted)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

bool TForm::DialogKey(std::uint16_t key) {
    TButton* button = nullptr;
    if (key == VK_RETURN) {
        if (QWidget* focus = QApplication::focusWidget()) {
            // The focused widget maps back to its control; if it is a button, Enter presses it
            // before any Default button.
            button = dynamic_cast<TButton*>(TBridgeLink::ControlOf(focus));
        }
        if (button == nullptr) {
            button = FindButton(this, [](const TButton* b) { return b->Default(); });
        }
    } else if (key == VK_ESCAPE) {
        button = FindButton(this, [](const TButton* b) { return b->Cancel(); });
    }
    if (button == nullptr) {
        return false;
    }
    button->Click();
    return true;
}

// ---------------------------------------------------------------------------------------

void TFormWindow::resizeEvent(QResizeEvent* e) {
    TBridge<QWidget>::resizeEvent(e);
    if (TForm* form = Form()) {
        form->WindowResized(e->size().width(), e->size().height());
    }
}

void TFormWindow::moveEvent(QMoveEvent* e) {
    TBridge<QWidget>::moveEvent(e);
    // Only moves of a shown top-level window are reported, so placement before showing does not
    // overwrite the stored bounds.
    if (TForm* form = Form(); form != nullptr && isWindow() && isVisible()) {
        try {
            form->WindowMoved(x(), y());
        } catch (...) {
            TControl::ReportException();
        }
    }
}

void TFormWindow::closeEvent(QCloseEvent* e) {
    TForm* form = Form();
    // Accepting lets Qt hide the window, which reaches the form through hideEvent.
    if (form == nullptr || form->WindowClosing()) {
        e->accept();
    } else {
        e->ignore();
    }
}

void TFormWindow::showEvent(QShowEvent* e) {
    TBridge<QWidget>::showEvent(e);
    // Spontaneous events come from the window system (e.g. restoring from minimised), so OnShow
    // and OnHide fire only for shows and hides the program makes.
    if (TForm* form = Form(); form != nullptr && !e->spontaneous()) {
        try {
            form->WindowShown();
        } catch (...) {
            TControl::ReportException();
        }
    }
}

void TFormWindow::hideEvent(QHideEvent* e) {
    TBridge<QWidget>::hideEvent(e);
    if (TForm* form = Form(); form != nullptr && !e->spontaneous()) {
        try {
            form->WindowHidden();
        } catch (...) {
            TControl::ReportException();
        }
    }
}

void TFormWindow::changeEvent(QEvent* e) {
    TBridge<QWidget>::changeEvent(e);
    TForm* form = Form();
    if (form == nullptr) {
        return;
    }
    try {
        if (e->type() == QEvent::ActivationChange) {
            form->WindowActivated(isActiveWindow());
        } else if (e->type() == QEvent::WindowStateChange) {
            // The form's state follows maximise and minimise done by the user outside
            // SetWindowState.
            form->windowState_ = isMaximized()   ? wsMaximized
                                 : isMinimized() ? wsMinimized
                                                 : wsNormal;
        }
    } catch (...) {
        TControl::ReportException();
    }
}

} // namespace qv
