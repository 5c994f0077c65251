#include "platform/Memo.h"

#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace qv {

namespace {
QPlainTextEdit* EditOf(QWidget* widget) {
    return static_cast<QPlainTextEdit*>(widget);
}

// The editor keeps lines apart with LF; the rest of the system speaks CR LF.
std::string ToCrLf(const QString& text) {
    QString out = text;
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
    text_ = ToCrLf(EditOf(Handle())->toPlainText());
    return text_;
}

void TMemo::TextFromWidget() {
    if (updating_) {
        return;
    }
    try {
        if (OnChange) {
            OnChange(this);
        }
    } catch (...) {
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
    QPlainTextEdit* edit = EditOf(Handle());
    // Layout of blocks happens lazily; make sure every block is laid out at the current width.
    edit->document()->documentLayout()->documentSize();
    std::vector<std::string> lines;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() <= 1 || !wordWrap_) {
            lines.push_back(FromQString(text));
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back(FromQString(text.mid(line.textStart(), line.textLength())));
        }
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
    return 2 * edit->frameWidth() + 2 * static_cast<int>(edit->document()->documentMargin());
}

void TMemo::ColorChanged() {
    const TColor color = EffectiveColor();
    if (color != clDefault && color != clNone && !ParentColor()) {
        QPalette palette = Handle()->palette();
        palette.setColor(QPalette::Base, ToQColor(color));
        Handle()->setPalette(palette);
    }
    TControl::ColorChanged();
}

} // namespace qv
