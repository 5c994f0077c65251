/*
 * Wraps a Qt plain-text editor as a control whose Caption is its text with CR LF breaks, while the
 * editor itself holds LF. Typing reaches OnChange through the editor's textChanged signal.
 * SetCaption blocks that path with updating_ and raises OnChange itself. VisualLines lays the text
 * out on its own, so it works before the control is shown.
 */
#include "platform/Memo.h"

#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace qv {

namespace {
QPlainTextEdit* EditOf(QWidget* widget) {
    return static_cast<QPlainTextEdit*>(widget);
}

// The editor keeps lines apart with LF; the rest of the system speaks CR LF.
std::string ToCrLf(const QString& text) {
    QString out = text;
    // Existing CR LF pairs are collapsed first so they do not become CR CR LF: "a\r\nb\nc" turns
    // into "a\nb\nc" and then into "a\r\nb\r\nc".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return FromQString(out);
}
} // namespace

TMemo::TMemo(TComponent* owner) : TWinControl(owner, false) {
    auto* edit = new TBridge<QPlainTextEdit>(this);
    edit->setTabChangesFocus(true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this]() { TextFromWidget(); });
    SetWidget(edit);
    SetTabStop(true);
    SetWordWrap(true);
    SetScrollBars(ssNone);
    SetBounds(0, 0, 185, 89);
}

const std::string& TMemo::Caption() const {
    // Rebuilt from the editor on each call and kept in the mutable text_, so the returned
    // reference stays valid until the next call.
    text_ = ToCrLf(EditOf(Handle())->toPlainText());
    return text_;
}

void TMemo::TextFromWidget() {
    // Set while SetCaption fills the editor, so that path raises OnChange once, itself, after the
    // base caption is stored.
    if (updating_) {
        return;
    }
    try {
        if (OnChange) {
            OnChange(this);
        }
    } catch (...) {
        // An exception from a handler is reported here rather than left to escape into the
        // editor's signal.
        ReportException();
    }
}

void TMemo::SetCaption(const std::string& value) {
    QString text = ToQString(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    updating_ = true;
    EditOf(Handle())->setPlainText(text);
    updating_ = false;
    TControl::SetCaption(value);
    if (OnChange) {
        OnChange(this);
    }
}

void TMemo::SetWordWrap(bool value) {
    wordWrap_ = value;
    EditOf(Handle())->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth
                                            : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    QPlainTextEdit* edit = EditOf(Handle());
    const bool h = value == ssHorizontal || value == ssBoth;
    const bool v = value == ssVertical || value == ssBoth;
    edit->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetReadOnly(bool value) {
    readOnly_ = value;
    EditOf(Handle())->setReadOnly(value);
}

std::vector<std::string> TMemo::VisualLines() const {
    // Laid out here rather than read from the editor, which lays out only once shown: the
    // width its text gets is the control's less the frame, margins and vertical bar.
    QPlainTextEdit* edit = EditOf(Handle());
    const int margin = static_cast<int>(edit->document()->documentMargin());
    // Say the width is 185, the frame 1 and the margin 4: 185 - 2 - 8 leaves 175 pixels, less the
    // bar's extent when a vertical bar shows.
    int width = Width() - 2 * edit->frameWidth() - 2 * margin;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) {
        width -= edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit);
    }
    // Kept at least 1 so that a control narrower than its frame still lays out.
    width = std::max(width, 1);
    std::vector<std::string> lines;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!wordWrap_ || text.isEmpty()) {
            lines.push_back(FromQString(text));
            continue;
        }
        QTextLayout layout(text, edit->font());
        QTextOption option;
        // A word longer than the width is broken inside the word rather than running past the
        // edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.push_back(FromQString(text.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return lines;
}

void TMemo::CaretToStart() {
    QPlainTextEdit* edit = EditOf(Handle());
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

int TMemo::LineHeight() const {
    return Handle()->fontMetrics().lineSpacing();
}

int TMemo::FrameWidth() const {
    QPlainTextEdit* edit = EditOf(Handle());
    // Counts both sides, the same sum that VisualLines takes off the width.
    return 2 * edit->frameWidth() + 2 * static_cast<int>(edit->document()->documentMargin());
}

void TMemo::ColorChanged() {
    const TColor color = EffectiveColor();
    // Only a concrete colour of the memo's own sets the text area's background; otherwise the
    // palette is left as it is.
    if (color != clDefault && color != clNone && !ParentColor()) {
        QPalette palette = Handle()->palette();
        palette.setColor(QPalette::Base, ToQColor(color));
        Handle()->setPalette(palette);
    }
    TControl::ColorChanged();
}

} // namespace qv
