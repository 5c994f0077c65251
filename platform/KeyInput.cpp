/*
 * Turns a virtual key code and a shift state into a Qt key press and release, delivered
 * synchronously to the control's widget so they take the same handling path as typed keys. QtKeyOf
 * maps the code to a Qt key and ModifiersOf maps the shift set. PressKey sends nothing when the
 * key is unmapped or the control has no widget.
 */
#include "platform/KeyInput.h"

#include "platform/Control.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace qv {

namespace {

// Returns 0 for any code outside these ranges and cases, which PressKey treats as nothing to send.
// Letters and digits use Qt's consecutive key values, so 'C' gives Qt::Key_A + 2.
int QtKeyOf(std::uint16_t key) {
    if (key >= 'A' && key <= 'Z') {
        return Qt::Key_A + (key - 'A');
    }
    if (key >= '0' && key <= '9') {
        return Qt::Key_0 + (key - '0');
    }
    // Covers F1 to F24, so VK_F1 + 4 gives Qt::Key_F5.
    if (key >= VK_F1 && key < VK_F1 + 24) {
        return Qt::Key_F1 + (key - VK_F1);
    }
    switch (key) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_ADD:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        return Qt::Key_Minus;
    case VK_OEM_PLUS:
        return Qt::Key_Equal;
    case VK_OEM_MINUS:
        return Qt::Key_Underscore;
    default:
        return 0;
    }
}

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift & SetOf(ssShift)) {
        modifiers |= Qt::ShiftModifier;
    }
    if (shift & SetOf(ssCtrl)) {
        modifiers |= Qt::ControlModifier;
    }
    if (shift & SetOf(ssAlt)) {
        modifiers |= Qt::AltModifier;
    }
    return modifiers;
}

} // namespace

void PressKey(TWinControl& control, std::uint16_t key, TShiftState shift) {
    const int qtKey = QtKeyOf(key);
    QPointer<QWidget> widget(control.Handle());
    if (qtKey == 0 || widget == nullptr) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = ModifiersOf(shift);
    QString text;
    // Only unmodified letters and digits carry text, which is what an edit box types: 'K' alone
    // gives "k", while Shift+K or Ctrl+5 carry no text.
    if (key >= 'A' && key <= 'Z' && modifiers == Qt::NoModifier) {
        text = QChar(key - 'A' + 'a');
    } else if (key >= '0' && key <= '9' && modifiers == Qt::NoModifier) {
        text = QChar(key);
    }
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(widget.data(), &press);
    // Handlers of the press may destroy the widget; the QPointer is then null and the release is
    // skipped.
    if (widget != nullptr) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QCoreApplication::sendEvent(widget.data(), &release);
    }
}

} // namespace qv
