/*
 * Reads desktop settings from the running QApplication and falls back to fixed values when there
 * is none, as in a headless run. The wheel-line setting can be overridden by tests through a
 * file-level value; the SystemWheelLines sentinel means no override is set. PostCall defers a
 * function to the application's event loop, or runs it at once when no application exists.
 */
#include "platform/SystemMetrics.h"

#include <QApplication>
#include <QMetaObject>
#include <QStyle>

namespace qv {

namespace {
// Holds the test override; SystemWheelLines means none is set.
int testWheelLines = SystemWheelLines;
}

int WheelScrollLines() {
    if (testWheelLines != SystemWheelLines) {
        return testWheelLines;
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
               ? QApplication::wheelScrollLines()
               : 3;
}

void SetWheelScrollLinesForTesting(int lines) {
    testWheelLines = lines;
}

bool WidgetsAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int ScrollBarThickness() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        if (QStyle* style = QApplication::style()) {
            return style->pixelMetric(QStyle::PM_ScrollBarExtent);
        }
    }
    // Without a widget application or style, a 16-pixel scroll bar is assumed.
    return 16;
}

void PostCall(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        // With no application there is no event loop, so the call runs synchronously before
        // PostCall returns.
        call();
        return;
    }
    // Queued on the application object, so it runs from the event loop of the thread that owns the
    // application, once control returns there.
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

} // namespace qv
