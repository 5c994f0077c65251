/*
 * Wraps a QLineEdit as TEdit, and the control's Caption follows the widget's text. Changes flow
 * both ways. Typing fires textChanged, and TextFromWidget copies the text into the caption and
 * raises OnChange. SetCaption writes the widget while updating_ is set, so that same textChanged
 * is ignored, then reads the text back and raises OnChange itself. The other setters store their
 * value and push it to the widget.
 */
#include "platform/Edit.h"

#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QLineEdit>

namespace qv {

namespace {
QLineEdit* LineOf(QWidget* widget) {
    return static_cast<QLineEdit*>(widget);
}
} // namespace

// The widget is installed before the tab stop and the default 121 × 21 bounds are set.
TEdit::TEdit(TComponent* owner) : TWinControl(owner, false) {
    auto* line = new TBridge<QLineEdit>(this);
    QObject::connect(line, &QLineEdit::textChanged, line, [this]() { TextFromWidget(); });
    SetWidget(line);
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

// Runs from the Qt signal. Exceptions from OnChange are reported here and do not propagate out of
// the handler.
void TEdit::TextFromWidget() {
    if (updating_) {
        return;
    }
    try {
        TControl::SetCaption(FromQString(LineOf(Handle())->text()));
        if (OnChange) {
            OnChange(this);
        }
    } catch (...) {
        ReportException();
    }
}

void TEdit::SetCaption(const std::string& value) {
    QLineEdit* line = LineOf(Handle());
    const QString text = ToQString(value);
    // Text that is already equal sets nothing on the widget and raises no OnChange, but the
    // caption is still stored.
    if (line->text() == text) {
        TControl::SetCaption(FromQString(text));
        return;
    }
    updating_ = true;
    line->setText(text); // cut to MaxLength by the widget
    updating_ = false;
    // The caption is read back from the widget rather than taken from value, so a text cut by
    // MaxLength is what it holds. With MaxLength 3, "abcdef" becomes "abc".
    TControl::SetCaption(FromQString(line->text()));
    if (OnChange) {
        OnChange(this);
    }
}

void TEdit::SetMaxLength(int value) {
    maxLength_ = std::max(value, 0);
    // Negative values are held at 0 first. A value of 0 means no limit and is given to the widget
    // as 32767.
    LineOf(Handle())->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TEdit::SetPasswordChar(char value) {
    passwordChar_ = value;
    QLineEdit* line = LineOf(Handle());
    line->setEchoMode(value != 0 ? QLineEdit::Password : QLineEdit::Normal);
    if (value != 0) {
        // The style sheet gets the character's byte value, read as unsigned so bytes above 127
        // stay positive; '*' gives 42.
        line->setStyleSheet(QStringLiteral("lineedit-password-character: %1")
                                .arg(static_cast<int>(static_cast<unsigned char>(value))));
    } else {
        line->setStyleSheet(QString());
    }
}

void TEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    LineOf(Handle())->setReadOnly(value);
}

void TEdit::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    LineOf(Handle())->setFrame(value != bsNone);
}

void TEdit::SelectAll() {
    LineOf(Handle())->selectAll();
}

int TEdit::SelStart() const {
    QLineEdit* line = LineOf(Handle());
    // Without a selection the start is the cursor position, and SelLength is 0.
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

int TEdit::SelLength() const {
    return static_cast<int>(LineOf(Handle())->selectedText().size());
}

void TEdit::ColorChanged() {
    const TColor color = EffectiveColor();
    // The base colour is set only for a real colour that is not inherited from the parent.
    // Otherwise the palette is left as it is.
    if (color != clDefault && color != clNone && !ParentColor()) {
        QPalette palette = Handle()->palette();
        palette.setColor(QPalette::Base, ToQColor(color));
        Handle()->setPalette(palette);
    }
    TControl::ColorChanged();
}

} // namespace qv
