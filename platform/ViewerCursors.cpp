/*
 * Builds the viewer's cursors and registers them with the screen: the link hand and the drag hand
 * are Qt's standard shapes, and the three panning cursors are drawn into 32 by 32 pixmaps whose
 * hot spot is the centre (16, 16).
 */
#include "platform/ViewerCursors.h"

#include "platform/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace qv {

namespace {

// A 32 by 32 panning cursor: a circle around the hot spot with arrow heads up and/or down.
QCursor PanCursor(bool up, bool down) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(16, 16), 3, 3);
    p.setBrush(Qt::black);
    if (up) {
        // The up arrow's tip is at y 2 and its base at y 9; the down arrow mirrors it about y 16,
        // with its tip at 30 and its base at 23.
        p.drawPolygon(QPolygon({QPoint(16, 2), QPoint(10, 9), QPoint(22, 9)}));
    }
    if (down) {
        p.drawPolygon(QPolygon({QPoint(16, 30), QPoint(10, 23), QPoint(22, 23)}));
    }
    p.end();
    return QCursor(pixmap, 16, 16);
}

} // namespace

void RegisterViewerCursors() {
    // A core-only application returns here before registering anything, so none of the cursor
    // numbers are registered.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return; // no pixmaps without a GUI application
    }
    Screen().RegisterCursor(HandCursor, QCursor(Qt::PointingHandCursor));
    Screen().RegisterCursor(UpDownCursor, PanCursor(true, true));
    Screen().RegisterCursor(UpOnlyCursor, PanCursor(true, false));
    Screen().RegisterCursor(DownOnlyCursor, PanCursor(false, true));
    Screen().RegisterCursor(DragScrollCursor, QCursor(Qt::ClosedHandCursor));
}

} // namespace qv
