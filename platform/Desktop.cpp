#include "platform/Desktop.h"

#include "platform/Bitmap.h"
#include "platform/ImageCodecs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#if __has_include(<xcb/xcb.h>) && defined(QV_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define QV_DESKTOP_XCB 1
#endif

#include <string>

namespace qv {
namespace {

TDesktop* g_standIn = nullptr;

bool GuiRunning() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

#ifdef QV_DESKTOP_XCB
// An X server composites while a compositing manager owns the selection named after the
// screen; without one, see-through pixels of a window show black.
bool X11Composited() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    // Qt connects to the default screen of DISPLAY; its number follows the last ".".
    const QByteArray display = qgetenv("DISPLAY");
    int screen = 0;
    const qsizetype dot = display.lastIndexOf('.');
    if (dot > display.lastIndexOf(':')) {
        screen = display.mid(dot + 1).toInt();
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t selection = atom->atom;
    free(atom); // NOLINT: xcb hands out malloc'ed replies
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_NONE;
    free(owner); // NOLINT: as above
    return owned;
}
#endif

} // namespace

TPoint TDesktop::CursorPos() const {
    if (!GuiRunning()) {
        return {};
    }
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

bool TDesktop::Composited() const {
    if (!GuiRunning()) {
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        return true; // every Wayland desktop is a compositor
    }
#ifdef QV_DESKTOP_XCB
    if (platform == QLatin1String("xcb")) {
        return X11Composited();
    }
#endif
    return false;
}

std::unique_ptr<TBitmap> TDesktop::Grab(const TRect& rect) const {
    const int w = std::max(rect.Width(), 0);
    const int h = std::max(rect.Height(), 0);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QScreen* screen = GuiRunning() ? QGuiApplication::primaryScreen() : nullptr;
    if (screen != nullptr && w > 0 && h > 0) {
        // Coordinates are relative to the screen's own origin for the root window.
        const QRect area = screen->geometry();
        const QPixmap shot = screen->grabWindow(0, rect.Left - area.x(), rect.Top - area.y(), w, h);
        if (!shot.isNull()) {
            QPainter painter(&image);
            painter.drawPixmap(0, 0, shot);
        }
    }
    auto bitmap = std::make_unique<TBitmap>();
    SetBitmapImage(*bitmap, std::move(image));
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    return bitmap;
}

TDesktop& Desktop() {
    static TDesktop real;
    return g_standIn != nullptr ? *g_standIn : real;
}

void SetDesktopForTesting(TDesktop* desktop) {
    g_standIn = desktop;
}

} // namespace qv
