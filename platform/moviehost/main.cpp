// qvmovie: plays one Flash movie for the viewer, in a process of its own, so that the web
// engine the player needs is loaded only when a topic embeds a movie and never slows the
// viewer's start. The player is Ruffle, run inside Qt WebEngine on an offscreen page;
// the helper hands the page's pictures to the viewer, which paints them in the topic.
//
// Usage: qvmovie PLAYER_DIR (the folder holding Ruffle's ruffle.js and its modules).
//
// Protocol on standard input and output: messages of one kind byte, a 32-bit
// little-endian payload length and the payload. From the viewer:
//   'L' load: width, height (32-bit each), loop (1 byte), quality length (1 byte),
//       quality text, then the movie's bytes
//   'S' size: width, height     'P' play     'T' stop     'R' rewind
//   'O' loop: 1 byte            'Q' quality: text        'C' click: x, y
// To the viewer:
//   'F' frame: width, height, then width*height pixels of 32-bit 0xAARRGGBB
//   'Y' the movie plays         'E' failure: text
// Everything the page loads comes from memory through the "qvmovie" scheme; nothing is
// written to disk and the page reaches no network.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kScheme[] = "qvmovie";
// A movie that has not shown itself by then is taken as broken.
constexpr int kLoadTimeoutMs = 40000;
constexpr int kFrameIntervalMs = 80;
constexpr int kBlankGraceMs = 1500;

// The page that hosts the player. Qt 6.4 lets fetch() reach no custom scheme, so requests
// for our own scheme go through XMLHttpRequest; the player learns how the movie went
// through console lines the helper watches for.
constexpr char kHostPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8">
<style>html,body{margin:0;padding:0;overflow:hidden;background:transparent}
#stage,ruffle-player{width:100vw;height:100vh;display:block}</style>
<script>
(function () {
  const realFetch = window.fetch;
  window.fetch = function (input, init) {
    const url = typeof input === "string" ? input : (input && input.url) || String(input);
    const absolute = new URL(url, document.baseURI).href;
    if (!absolute.startsWith("qvmovie:")) return realFetch(input, init);
    return new Promise(function (resolve, reject) {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", absolute);
      xhr.responseType = "arraybuffer";
      xhr.onload = function () {
        const type = xhr.getResponseHeader("Content-Type") || "application/octet-stream";
        const response = new Response(xhr.response,
          {status: 200, statusText: "OK", headers: {"Content-Type": type}});
        Object.defineProperty(response, "url", {value: absolute});
        resolve(response);
      };
      xhr.onerror = function () { reject(new TypeError("cannot load " + absolute)); };
      xhr.send();
    });
  };
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = {
    publicPath: "qvmovie://player/ruffle/", polyfills: false, autoplay: "on",
    unmuteOverlay: "hidden", splashScreen: false, preferredRenderer: "canvas",
    contextMenu: "off", letterbox: "on", warnOnUnsupportedContent: false,
    showSwfDownload: false, openUrlMode: "deny", allowNetworking: "none",
    logLevel: "error"
  };
})();
function qvStart(quality) {
  const player = window.RufflePlayer.newest().createPlayer();
  window.qvPlayer = player;
  document.getElementById("stage").appendChild(player);
  const watchdog = setTimeout(function () { console.log("qvmovie:error the movie did not start"); }, %1);
  player.addEventListener("loadeddata", function () {
    clearTimeout(watchdog);
    const m = player.ruffle().metadata || {};
    // A header the player could not make sense of reads as no stage or no frame rate.
    if (!(m.width > 0 && m.height > 0 && m.frameRate > 0 && m.numFrames > 0)) {
      console.log("qvmovie:error the movie is damaged");
      return;
    }
    console.log("qvmovie:ready " + m.numFrames + " " + m.frameRate);
  });
  const options = {url: "qvmovie://player/movie.swf", quality: quality};
  Promise.resolve(player.ruffle().load(options)).catch(function (e) {
    console.log("qvmovie:error " + e);
  });
}
</script>
<script src="qvmovie://player/ruffle/ruffle.js"></script>
</head><body><div id="stage"></div></body></html>
)";

void WriteMessage(char kind, const QByteArray& payload) {
    const std::uint32_t size = static_cast<std::uint32_t>(payload.size());
    char header[5];
    header[0] = kind;
    std::memcpy(header + 1, &size, 4);
    if (std::fwrite(header, 1, 5, stdout) != 5 ||
        std::fwrite(payload.constData(), 1, payload.size(), stdout) !=
            static_cast<std::size_t>(payload.size())) {
        QCoreApplication::exit(0); // the viewer is gone
    }
    std::fflush(stdout);
}

std::uint32_t ReadU32(const QByteArray& data, int at) {
    std::uint32_t value = 0;
    if (at + 4 <= data.size()) {
        std::memcpy(&value, data.constData() + at, 4);
    }
    return value;
}

// Answers the page's requests from memory: the host page, the player's files (read once
// from the player folder) and the movie the viewer sent.
class TSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    explicit TSchemeHandler(QString playerDir) : playerDir_(std::move(playerDir)) {}

    QByteArray Page;
    QByteArray Movie;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QString path = job->requestUrl().path();
        QByteArray type = "application/octet-stream";
        QByteArray body;
        if (path == "/" || path == "/index.html") {
            body = Page;
            type = "text/html";
        } else if (path == "/movie.swf") {
            body = Movie;
            type = "application/x-shockwave-flash";
        } else if (path.startsWith("/ruffle/")) {
            const QString name = path.mid(8);
            if (name.isEmpty() || name.contains('/') || name.startsWith('.')) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            if (!cache_.contains(name)) {
                QFile file(QDir(playerDir_).filePath(name));
                if (!file.open(QIODevice::ReadOnly)) {
                    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                    return;
                }
                cache_.insert(name, file.readAll());
            }
            body = cache_.value(name);
            if (name.endsWith(".js")) {
                type = "text/javascript";
            } else if (name.endsWith(".wasm")) {
                type = "application/wasm";
            }
        } else {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }

private:
    QString playerDir_;
    QHash<QString, QByteArray> cache_;
};

// A movie comes from a book that anyone may have written: whatever it asks for, the page
// reaches nothing but our own scheme (and the memory-only URLs the player makes itself).
class TOfflineOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != kScheme && scheme != "data" && scheme != "blob") {
            info.block(true);
        }
    }
};

class TMoviePage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void(const QString&)> OnConsole;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        if (OnConsole) {
            OnConsole(message);
        }
    }
};

bool Blank(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != first) {
                return false;
            }
        }
    }
    return true;
}

class TMovieHost : public QObject {
public:
    TMovieHost(const QString& playerDir) : handler_(playerDir) {
        profile_ = new QWebEngineProfile(this); // off the record: nothing kept on disk
        profile_->installUrlSchemeHandler(kScheme, &handler_);
        profile_->setUrlRequestInterceptor(&offline_);
        page_ = new TMoviePage(profile_, this);
        page_->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        page_->setBackgroundColor(Qt::transparent);
        page_->OnConsole = [this](const QString& line) { Console(line); };
        view_.setPage(page_);
        view_.setAttribute(Qt::WA_DontShowOnScreen);
        input_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(input_, &QSocketNotifier::activated, this, [this] { ReadInput(); });
        connect(&frameTimer_, &QTimer::timeout, this, [this] { SendFrame(); });
        stopTimer_.setSingleShot(true);
        connect(&stopTimer_, &QTimer::timeout, this, [this] { RunScript("pause"); });
    }

    ~TMovieHost() override {
        view_.setPage(nullptr);
        delete page_;    // before the profile it belongs to,
        delete profile_; // and that before the handler and interceptor it uses
    }

private:
    void ReadInput() {
        char chunk[65536];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            QCoreApplication::exit(0); // the viewer closed its end
            return;
        }
        pending_.append(chunk, static_cast<int>(n));
        while (pending_.size() >= 5) {
            const std::uint32_t size = ReadU32(pending_, 1);
            if (size > 256u * 1024 * 1024) {
                QCoreApplication::exit(1);
                return;
            }
            if (static_cast<std::uint32_t>(pending_.size()) < 5 + size) {
                return;
            }
            const char kind = pending_[0];
            const QByteArray payload = pending_.mid(5, static_cast<int>(size));
            pending_.remove(0, static_cast<int>(5 + size));
            Handle(kind, payload);
        }
    }

    void Handle(char kind, const QByteArray& p) {
        switch (kind) {
        case 'L': {
            if (loaded_) {
                break; // one movie per helper
            }
            loaded_ = true;
            const int width = static_cast<int>(ReadU32(p, 0));
            const int height = static_cast<int>(ReadU32(p, 4));
            loop_ = p.size() > 8 && p[8] != 0;
            const int qualityLength = p.size() > 9 ? static_cast<unsigned char>(p[9]) : 0;
            quality_ = QString::fromLatin1(p.mid(10, qualityLength));
            handler_.Movie = p.mid(10 + qualityLength);
            Resize(width, height);
            handler_.Page = QByteArray(kHostPage).replace("%1", QByteArray::number(kLoadTimeoutMs));
            connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
                if (!ok) {
                    Fail("the player page did not load");
                    return;
                }
                RunScript(QStringLiteral("start"));
            });
            view_.setUrl(QUrl(QStringLiteral("qvmovie://player/index.html")));
            view_.show();
            break;
        }
        case 'S':
            Resize(static_cast<int>(ReadU32(p, 0)), static_cast<int>(ReadU32(p, 4)));
            break;
        case 'P':
            RunScript("play");
            break;
        case 'T':
            stopTimer_.stop();
            RunScript("pause");
            break;
        case 'R':
            RunScript("rewind");
            break;
        case 'O':
            loop_ = !p.isEmpty() && p[0] != 0;
            ScheduleStop();
            break;
        case 'Q':
            quality_ = QString::fromLatin1(p);
            RunScript("quality");
            break;
        case 'C':
            Click(static_cast<int>(ReadU32(p, 0)), static_cast<int>(ReadU32(p, 4)));
            break;
        default:
            break;
        }
    }

    // Quality names the player knows; Flash's automatic levels map to their fixed ones.
    QString PlayerQuality() const {
        const QString q = quality_.toLower();
        if (q == "low" || q == "autolow") {
            return "low";
        }
        if (q == "medium") {
            return "medium";
        }
        if (q == "best") {
            return "best";
        }
        return "high";
    }

    void RunScript(const QString& what) {
        QString script;
        if (what == "start") {
            script = QStringLiteral("qvStart(\"%1\")").arg(PlayerQuality());
        } else if (what == "play") {
            script = "qvPlayer && qvPlayer.ruffle().play()";
        } else if (what == "pause") {
            script = "qvPlayer && qvPlayer.ruffle().pause()";
        } else if (what == "rewind") {
            // The player cannot seek; loading the movie again starts it at its first frame.
            script = QStringLiteral("qvPlayer && qvPlayer.ruffle().load({url: "
                                    "\"qvmovie://player/movie.swf\", quality: \"%1\"})")
                         .arg(PlayerQuality());
            ScheduleStop();
        } else if (what == "quality") {
            script = QStringLiteral("qvPlayer && qvPlayer.ruffle().config && "
                                    "(qvPlayer.ruffle().config.quality = \"%1\")")
                         .arg(PlayerQuality());
        }
        if (!script.isEmpty()) {
            page_->runJavaScript(script);
        }
    }

    void Console(const QString& line) {
        if (line.startsWith("qvmovie:ready")) {
            const QStringList parts = line.split(' ');
            frames_ = parts.size() > 1 ? parts[1].toInt() : 0;
            frameRate_ = parts.size() > 2 ? parts[2].toDouble() : 0;
            ready_ = true;
            readyClock_.start();
            WriteMessage('Y', line.mid(14).toUtf8());
            frameTimer_.start(kFrameIntervalMs);
            ScheduleStop();
        } else if (line.startsWith("qvmovie:error")) {
            Fail(line.mid(14));
        } else if (!ready_ && line.contains("Serious error")) {
            Fail(line);
        }
    }

    // The player always loops a movie's main timeline; a movie that must not loop is
    // paused when its last frame is due, as the frame count and rate promise.
    void ScheduleStop() {
        stopTimer_.stop();
        if (loop_ || !ready_ || frames_ <= 1 || frameRate_ <= 0) {
            return;
        }
        stopTimer_.start(static_cast<int>((frames_ - 0.5) * 1000.0 / frameRate_));
    }

    void Fail(const QString& why) {
        if (failed_) {
            return;
        }
        failed_ = true;
        frameTimer_.stop();
        WriteMessage('E', why.toUtf8());
        // The viewer shows a framed box in its place; the engine's memory goes now.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }

    void Resize(int width, int height) {
        width = qBound(1, width, 4096);
        height = qBound(1, height, 4096);
        view_.resize(width, height);
    }

    void Click(int x, int y) {
        QWidget* target = view_.focusProxy() != nullptr ? view_.focusProxy() : &view_;
        const QPointF at(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }

    void SendFrame() {
        if (failed_) {
            return;
        }
        const QImage image = view_.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image == last_) {
            return;
        }
        // The page shows white for a moment before the player draws its first frame;
        // that is no picture of the movie (a movie that is white keeps coming after).
        if (last_.isNull() && readyClock_.elapsed() < kBlankGraceMs && Blank(image)) {
            return;
        }
        last_ = image;
        QByteArray payload;
        const std::uint32_t size[2] = {static_cast<std::uint32_t>(image.width()),
                                       static_cast<std::uint32_t>(image.height())};
        payload.append(reinterpret_cast<const char*>(size), sizeof size);
        for (int y = 0; y < image.height(); ++y) {
            payload.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                           image.width() * 4);
        }
        WriteMessage('F', payload);
    }

    TSchemeHandler handler_;
    TOfflineOnly offline_;
    QWebEngineProfile* profile_ = nullptr;
    TMoviePage* page_ = nullptr;
    QWebEngineView view_;
    QSocketNotifier* input_ = nullptr;
    QByteArray pending_;
    QTimer frameTimer_;
    QTimer stopTimer_;
    QImage last_;
    QElapsedTimer readyClock_;
    QString quality_;
    bool loop_ = false;
    bool loaded_ = false;
    bool ready_ = false;
    bool failed_ = false;
    int frames_ = 0;
    double frameRate_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvmovie PLAYER_DIR\n");
        return 2;
    }
    // The page is never on screen: the viewer paints its pictures. Offscreen works the
    // same under a display and without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's sandbox needs user namespaces a root process may not use; only then is
    // it turned off.
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-gpu --disable-logging");
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
    QApplication app(argc, argv);
    TMovieHost host(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
