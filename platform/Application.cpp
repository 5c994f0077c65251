#include "platform/Application.h"
#include "platform/HeadlessDisplay.h"

#include "platform/Sound.h"
#include "platform/qt/QtConvert.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>

// The icon lives in this static library's resources, which the linker keeps only when
// something names them.
static void InitAppIconResource() {
    Q_INIT_RESOURCE(AppIcon);
}

namespace qv {

namespace {

std::unique_ptr<QApplication>& OwnedApp() {
    static std::unique_ptr<QApplication> app;
    return app;
}

std::function<void()>& BeepHandler() {
    static std::function<void()> handler;
    return handler;
}

QtMessageHandler& PreviousMessageHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

// The toolkit ends the process with an abort when it cannot reach the window system (no
// display, say). Nothing has been built yet at that point, so the process ends here
// instead, with the reason and the status of any other failed start.
void FatalWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (PreviousMessageHandler() != nullptr) {
            PreviousMessageHandler()(type, context, text);
        } else {
            std::cerr << text.toStdString() << '\n';
        }
        return;
    }
    std::cerr << program_invocation_short_name
              << ": cannot start the window system: " << text.toStdString() << std::endl;
    std::_Exit(1);
}

} // namespace

// The desktop links windows to the installed menu entry (Wayland's application id, the
// X11 class hint) and shows qv's icon until a book names its own.
static void SetDesktopIdentity() {
    InitAppIconResource();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.qvhelp.Viewer"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/qv/icon-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
}

TApplication& Application() {
    static TApplication application;
    return application;
}

void TApplication::Initialize(int& argc, char** argv) {
    if (QCoreApplication::instance() == nullptr) {
        PreviousMessageHandler() = qInstallMessageHandler(FatalWhileConnecting);
        OwnedApp() = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(PreviousMessageHandler());
        SetDesktopIdentity();
    }
}

bool EnsureWidgetApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "qv";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

TApplicationScope::TApplicationScope(int& argc, char** argv) {
    Application().Initialize(argc, argv);
}

TApplicationScope::~TApplicationScope() {
    StopSound();
    OwnedApp().reset();
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (QCoreApplication::instance() != nullptr) {
        QGuiApplication::setApplicationDisplayName(ToQString(title));
    }
}

bool TApplication::SetIconData(std::string_view data) {
    const std::optional<QIcon> icon = IconFromData(data);
    if (!icon) {
        return false;
    }
    QApplication::setWindowIcon(*icon);
    return true;
}

bool HeadlessDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}

int TApplication::Run() {
    if (QCoreApplication::instance() == nullptr || terminated_) {
        return 0;
    }
    return QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::quit();
    }
}

void TApplication::SetOnDeactivate(std::function<void()> handler) {
    onDeactivate_ = std::move(handler);
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (watchingState_ || gui == nullptr) {
        return;
    }
    watchingState_ = true;
    QObject::connect(gui, &QGuiApplication::applicationStateChanged, gui,
                     [this](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive) {
                             Deactivated();
                         }
                     });
}

void TApplication::Deactivated() {
    if (!onDeactivate_) {
        return;
    }
    // The handler may replace itself; it runs from a copy.
    const std::function<void()> handler = onDeactivate_;
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::HandleException(std::exception_ptr error) {
    if (OnException) {
        try {
            OnException(error);
            return;
        } catch (...) {
            // A failing error handler falls back to the plain report.
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "error: unknown exception\n";
    }
}

void Beep() {
    if (BeepHandler()) {
        BeepHandler()();
    } else if (QCoreApplication::instance() != nullptr) {
        QApplication::beep();
    }
}

void SetBeepHandler(std::function<void()> handler) {
    BeepHandler() = std::move(handler);
}

} // namespace qv
