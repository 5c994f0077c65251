/*
 * Opens a target through the desktop, or through a function tests install in its place.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace qv {

namespace {

TShellOpener testOpener = nullptr;

QUrl TargetUrl(const std::string& target) {
    const QString text = QString::fromStdString(target).trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        return QUrl(QStringLiteral("http://") + text);
    }
    const QUrl url(text);
    // Requiring a scheme of two or more letters sends a Windows drive path such as C:\file, which
    // QUrl reads with scheme "c", to the local file branch.
    if (url.isValid() && url.scheme().size() > 1) {
        return url;
    }
    return QUrl::fromLocalFile(text);
}

} // namespace

bool ShellOpen(const std::string& target) {
    if (testOpener != nullptr) {
        return testOpener(target);
    }
    return QDesktopServices::openUrl(TargetUrl(target));
}

void SetShellOpenerForTesting(TShellOpener opener) { testOpener = opener; }

} // namespace qv
