/*
 * Routes message boxes to an installed handler when there is one. Otherwise it builds a modal
 * QMessageBox from the request's flags and maps the pressed button back to an ID value.
 */
#include "platform/MessageBox.h"

#include "platform/Form.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace qv {
namespace {

TMessageBoxHandler& Handler() {
    // One handler for the whole process, made on first use.
    static TMessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon IconOf(std::uint32_t flags) {
    // Only bits 4 to 7 count; an unknown value there gives no icon.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
    TMessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int ShowMessageBox(TForm* owner, const TMessageBoxRequest& request) {
    if (Handler()) {
        return Handler()(request);
    }
    if (QApplication::instance() == nullptr) {
        // Without a Qt application no box can be shown, so the answer is OK.
        return IDOK;
    }
    QWidget* parent = owner != nullptr ? owner->Handle() : nullptr;
    QMessageBox box(IconOf(request.Flags), QString::fromStdString(request.Caption),
                    QString::fromStdString(request.Text), QMessageBox::NoButton, parent);
    switch (request.Flags & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // An Ok press and any other result come back as IDOK.
    default: return IDOK;
    }
}

} // namespace qv
