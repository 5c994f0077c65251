/*
 * Runs the qvmovie helper as a child process, passing it the player folder, and exchanges framed
 * messages with it over its standard input and output. Each frame is one kind byte, then a
 * four-byte size in this machine's byte order, then the payload. Send writes frames, and the
 * output handler cuts complete frames out of pending for OnMessage. OnEnded fires at most once, on
 * exit or on a process error, guarded by ended.
 */
#include "platform/MovieProcess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdint>
#include <cstring>

namespace qv {

namespace {

// A helper message larger than this (a frame of 4096 by 4096 pixels) is a broken helper.
constexpr std::uint32_t kMaxMessage = 4096u * 4096u * 4u + 64u;

// Gives the absolute path when the file exists, else an empty string.
std::string Existing(const QString& path) {
    return QFileInfo::exists(path) ? QFileInfo(path).absoluteFilePath().toStdString()
                                   : std::string();
}

} // namespace

std::string MovieHelperPath() {
    // A helper beside the executable wins over the installed one.
    if (auto beside = Existing(QCoreApplication::applicationDirPath() + "/qvmovie");
        !beside.empty()) {
        return beside;
    }
#ifdef QV_INSTALLED_MOVIE_HELPER
    return Existing(QStringLiteral(QV_INSTALLED_MOVIE_HELPER));
#else
    return {};
#endif
}

std::string MoviePlayerFolder() {
    // The folder counts only if ruffle.js is in it.
    if (!Existing(QCoreApplication::applicationDirPath() + "/ruffle/ruffle.js").empty()) {
        return (QCoreApplication::applicationDirPath() + "/ruffle").toStdString();
    }
#ifdef QV_INSTALLED_MOVIE_PLAYER
    if (!Existing(QStringLiteral(QV_INSTALLED_MOVIE_PLAYER "/ruffle.js")).empty()) {
        return QV_INSTALLED_MOVIE_PLAYER;
    }
#endif
    return {};
}

struct TMovieProcess::TImpl {
    QProcess process;
    QByteArray pending;
    bool ended = false;
};

TMovieProcess::TMovieProcess() : impl_(std::make_unique<TImpl>()) {}

TMovieProcess::~TMovieProcess() {
    QProcess& p = impl_->process;
    // Disconnects first so the handlers, which capture this, do not run while the object is torn
    // down.
    p.disconnect();
    if (p.state() != QProcess::NotRunning) {
        p.closeWriteChannel(); // the helper ends when its input closes
        // Allows up to half a second for a clean exit, then kills the helper and waits another
        // half second.
        if (!p.waitForFinished(500)) {
            p.kill();
            p.waitForFinished(500);
        }
    }
}

bool TMovieProcess::Start() {
    const std::string helper = MovieHelperPath();
    const std::string player = MoviePlayerFolder();
    if (helper.empty() || player.empty()) {
        error_ = helper.empty() ? "the movie helper qvmovie is not installed"
                                : "the movie player (Ruffle) is not installed";
        return false;
    }
    QProcess& p = impl_->process;
    // The web engine talks a lot on standard error; only someone looking into the
    // helper (QV_MOVIE_DEBUG set) wants to read it.
    if (qEnvironmentVariableIsEmpty("QV_MOVIE_DEBUG")) {
        p.setStandardErrorFile(QProcess::nullDevice());
    } else {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [this] {
        TImpl& d = *impl_;
        d.pending.append(d.process.readAllStandardOutput());
        // A frame of kind 'f' with 3 payload bytes is 8 bytes: the kind, the size 3, then the
        // payload; fewer than 5 + 3 bytes buffered means waiting for more.
        while (d.pending.size() >= 5) {
            std::uint32_t size = 0;
            std::memcpy(&size, d.pending.constData() + 1, 4);
            // A size over kMaxMessage (67,108,928 bytes) is taken as a broken helper, which is
            // killed rather than buffered for.
            if (size > kMaxMessage) {
                d.process.kill();
                return;
            }
            if (static_cast<std::uint32_t>(d.pending.size()) < 5 + size) {
                return;
            }
            const char kind = d.pending[0];
            const QByteArray body = d.pending.mid(5, static_cast<qsizetype>(size));
            std::string payload(body.constData(), static_cast<std::size_t>(body.size()));
            // The frame is removed before OnMessage runs, so the next pass sees the following
            // frame.
            d.pending.remove(0, static_cast<int>(5 + size));
            if (OnMessage) {
                OnMessage(kind, payload);
            }
        }
    });
    QObject::connect(&p, &QProcess::finished, [this](int code, QProcess::ExitStatus) {
        if (!impl_->ended && OnEnded) {
            impl_->ended = true;
            OnEnded("the movie helper ended (status " + std::to_string(code) + ")");
        }
    });
    QObject::connect(&p, &QProcess::errorOccurred, [this](QProcess::ProcessError) {
        if (!impl_->ended && OnEnded) {
            impl_->ended = true;
            OnEnded(impl_->process.errorString().toStdString());
        }
    });
    p.start(QString::fromStdString(helper), {QString::fromStdString(player)});
    if (!p.waitForStarted(3000)) {
        error_ = "the movie helper could not start: " + p.errorString().toStdString();
        // Marked ended so that Running stays false after a failed start.
        impl_->ended = true;
        return false;
    }
    return true;
}

bool TMovieProcess::Running() const {
    // A reported error ends the movie even if the process is still up.
    return impl_->process.state() == QProcess::Running && !impl_->ended;
}

void TMovieProcess::Send(char kind, std::string_view payload) {
    if (!Running()) {
        return;
    }
    char header[5];
    header[0] = kind;
    const auto size = static_cast<std::uint32_t>(payload.size());
    // This is the same native-order size that the reader expects.
    std::memcpy(header + 1, &size, 4);
    impl_->process.write(header, 5);
    impl_->process.write(payload.data(), static_cast<qint64>(payload.size()));
}

} // namespace qv
