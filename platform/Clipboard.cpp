/*
 * Writes a copied selection to the system clipboard as plain text and in two HTML flavours.
 * Clipboard() routes callers either to a test's recorder or to one shared system instance.
 * SetClipboardForTesting stores the pointer that Clipboard() checks on every call, so a swap
 * reaches all later callers.
 */
#include "platform/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace qv {
namespace {

// Not owned; while it is null, Clipboard() returns the function-local system instance.
TClipboard* g_recorder = nullptr;

} // namespace

void TClipboard::SetTextAndHtml(std::u16string_view text, std::string_view htmlWithHeader,
                                std::string_view htmlFragment) {
    // A console or test run has only a QCoreApplication and so no clipboard; the call then does
    // nothing.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    auto* data = new QMimeData; // the clipboard takes ownership
    data->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    if (!htmlFragment.empty()) {
        data->setData(QStringLiteral("text/html"),
                      QByteArray(htmlFragment.data(), static_cast<qsizetype>(htmlFragment.size())));
    }
    if (!htmlWithHeader.empty()) {
        QByteArray withZero(htmlWithHeader.data(), static_cast<qsizetype>(htmlWithHeader.size()));
        withZero.append('\0');
        data->setData(QStringLiteral("HTML Format"), withZero);
    }
    clipboard->setMimeData(data);
}

TClipboard& Clipboard() {
    static TClipboard system;
    return g_recorder != nullptr ? *g_recorder : system;
}

void SetClipboardForTesting(TClipboard* recorder) {
    g_recorder = recorder;
}

} // namespace qv
