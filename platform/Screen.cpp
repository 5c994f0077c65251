/*
 * Reports the primary screen's size and work area, using the fixed test size whenever one is set
 * and falling back to 1024 by 768 when there is no primary screen. It also keeps one
 * application-wide override cursor and a table of cursors loaded or registered under ids, which
 * lives as long as the program.
 */
#include "platform/Screen.h"

#include "platform/qt/QtConvert.h"

#include <QBuffer>
#include <QCursor>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>

namespace qv {

TScreen::TScreen() = default;
TScreen::~TScreen() = default;

TScreen& Screen() {
    // Never destroyed: its cursors are toolkit objects, and the toolkit is gone before
    // static destructors run.
    static TScreen& screen = *new TScreen;
    return screen;
}

int TScreen::Width() const {
    if (testSize_) {
        return testSize_->X;
    }
    QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    if (testSize_) {
        return testSize_->Y;
    }
    QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry().height() : 768;
}

TRect TScreen::WorkAreaRect() const {
    if (testSize_) {
        return {0, 0, testSize_->X, testSize_->Y};
    }
    QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? FromQRect(s->availableGeometry()) : TRect{0, 0, 1024, 768};
}

// Qt stacks override cursors, so the previous one is restored before a new one is set; the stack
// thus holds at most one entry from here, and crDefault leaves it empty.
void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) {
        return;
    }
    if (cursor_ != crDefault) {
        QGuiApplication::restoreOverrideCursor();
    }
    cursor_ = cursor;
    if (cursor_ != crDefault) {
        QGuiApplication::setOverrideCursor(ToQCursor(cursor_));
    }
}

bool TScreen::LoadCursor(TCursor id, std::string_view data) {
    QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Bounds the memory the image decoder may allocate, so oversized data fails to load.
    reader.setAllocationLimit(16);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return false;
    }
    // A later load under the same id replaces and deletes the earlier cursor.
    cursors_[id] = std::make_unique<QCursor>(QPixmap::fromImage(image));
    return true;
}

void TScreen::RegisterCursor(TCursor id, const QCursor& cursor) {
    cursors_[id] = std::make_unique<QCursor>(cursor);
}

const QCursor* TScreen::LoadedCursor(TCursor id) const {
    auto it = cursors_.find(id);
    // Null when nothing was loaded or registered under the id.
    return it != cursors_.end() ? it->second.get() : nullptr;
}

} // namespace qv
