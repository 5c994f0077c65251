#include "platform/LocalChannel.h"

#include "platform/Application.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv {
namespace {

// The reply that tells a sender its message has been taken.
constexpr char kAck = '\x06';
// A sender that connects and then stalls is dropped after this long.
constexpr int kStalledSenderMs = 5000;

// A folder fit for private sockets: a real folder (not a link to one), ours, and closed
// to everybody else.
bool IsPrivateFolder(const std::string& path, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = path + " is not a folder";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        why = path + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        why = path + " is open to other users";
        return false;
    }
    return true;
}

bool MakePrivateFolder(const std::string& path, std::string& why) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot make " + path + ": " + std::strerror(errno);
        return false;
    }
    return IsPrivateFolder(path, why);
}

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The kernel's word on who is at the other end of a connected local socket.
bool PeerIsThisUser(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return false;
    }
    return cred.uid == ::geteuid();
}

// A socket address for a path; false when the path does not fit.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string LengthPrefix(std::size_t n) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return s;
}

std::uint32_t ReadLength(const std::string& bytes) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) {
        n = (n << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    }
    return n;
}

// One sender: what it has sent so far, and the watch on its socket.
struct TSender {
    int Fd = -1;
    std::string Bytes;
    QSocketNotifier* Readable = nullptr;
    QTimer* Stall = nullptr;
};

} // namespace

std::string LocalChannelFolder(std::string* error) {
    std::string why;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/') {
        const std::string base = runtime;
        if (IsPrivateFolder(base, why)) {
            const std::string folder = base + "/qv";
            if (MakePrivateFolder(folder, why)) {
                return folder;
            }
        }
    }
    // No usable runtime folder: one of our own under /tmp. If someone else made it first,
    // or made it open, it is refused rather than used.
    const std::string folder = "/tmp/qv-" + std::to_string(::geteuid());
    if (MakePrivateFolder(folder, why)) {
        return folder;
    }
    if (error != nullptr) {
        *error = why;
    }
    return {};
}

struct TLocalChannelServer::TImpl {
    TLocalChannelServer* owner = nullptr;
    int lockFd = -1;
    int listenFd = -1;
    std::string socketPath;
    QSocketNotifier* incoming = nullptr;
    std::map<int, TSender> senders;

    // Never runs inside one of the notifiers' own signals (they call no outside code),
    // so they go at once, and with `incoming` any handler call not yet made.
    ~TImpl() {
        for (auto& entry : senders) {
            delete entry.second.Readable;
            delete entry.second.Stall;
            ::close(entry.second.Fd);
        }
        delete incoming;
        if (listenFd >= 0) {
            ::unlink(socketPath.c_str());
            ::close(listenFd);
        }
        if (lockFd >= 0) {
            ::close(lockFd); // and with it the lock
        }
    }

    // The notifier may be the one whose signal is running: it goes on the next turn.
    void Drop(int fd) {
        const auto it = senders.find(fd);
        if (it == senders.end()) {
            return;
        }
        it->second.Readable->setEnabled(false);
        it->second.Readable->deleteLater();
        it->second.Stall->stop();
        it->second.Stall->deleteLater();
        ::close(fd);
        senders.erase(it);
    }

    void Accept() {
        while (true) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return;
            }
            if (!PeerIsThisUser(fd)) {
                ::close(fd);
                continue;
            }
            TSender& sender = senders[fd];
            sender.Fd = fd;
            sender.Readable = new QSocketNotifier(fd, QSocketNotifier::Read);
            QObject::connect(sender.Readable, &QSocketNotifier::activated, sender.Readable,
                             [this, fd] { Read(fd); });
            sender.Stall = new QTimer;
            sender.Stall->setSingleShot(true);
            QObject::connect(sender.Stall, &QTimer::timeout, sender.Stall,
                             [this, fd] { Drop(fd); });
            sender.Stall->start(kStalledSenderMs);
        }
    }

    void Read(int fd) {
        const auto it = senders.find(fd);
        if (it == senders.end()) {
            return;
        }
        TSender& sender = it->second;
        char chunk[4096];
        bool ended = false;
        while (true) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0) {
                sender.Bytes.append(chunk, static_cast<std::size_t>(n));
                if (sender.Bytes.size() > 4 + owner->MaxMessageSize) {
                    Drop(fd); // more than any message may be
                    return;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ended = n == 0 || errno != EAGAIN;
            break;
        }
        const std::uint32_t length = sender.Bytes.size() >= 4 ? ReadLength(sender.Bytes) : 0;
        if (sender.Bytes.size() >= 4 &&
            (length > owner->MaxMessageSize || sender.Bytes.size() > 4 + std::size_t{length})) {
            Drop(fd); // oversized, or more than one message: not ours
            return;
        }
        if (sender.Bytes.size() < 4 || sender.Bytes.size() < 4 + std::size_t{length}) {
            if (ended) {
                Drop(fd); // gone before its message was whole
            }
            return;
        }
        std::string message = sender.Bytes.substr(4);
        (void)::send(fd, &kAck, 1, MSG_NOSIGNAL);
        Drop(fd);
        // The handler runs on its own turn of the message loop, not inside this socket's
        // signal: it may close windows, and with them this server.
        QTimer::singleShot(0, incoming, [server = owner, message = std::move(message)] {
            if (!server->OnMessage) {
                return;
            }
            try {
                server->OnMessage(message);
            } catch (...) {
                Application().HandleException(std::current_exception());
            }
        });
    }
};

TLocalChannelServer::TLocalChannelServer() = default;

TLocalChannelServer::~TLocalChannelServer() = default;

bool TLocalChannelServer::Serving() const {
    return impl_ && impl_->listenFd >= 0;
}

TLocalChannelServer::TClaim TLocalChannelServer::Claim(const std::string& name) {
    impl_.reset();
    error_.clear();
    if (!ValidName(name)) {
        error_ = "bad channel name " + name;
        return TClaim::Unavailable;
    }
    const std::string folder = LocalChannelFolder(&error_);
    if (folder.empty()) {
        return TClaim::Unavailable;
    }
    auto impl = std::make_unique<TImpl>();
    impl->owner = this;
    const std::string lockPath = folder + "/" + name + ".lock";
    impl->lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (impl->lockFd < 0) {
        error_ = "cannot open " + lockPath + ": " + std::strerror(errno);
        return TClaim::Unavailable;
    }
    if (::flock(impl->lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return TClaim::Taken;
        }
        error_ = "cannot lock " + lockPath + ": " + std::strerror(errno);
        return TClaim::Unavailable;
    }
    // We hold the lock, so a socket file still there was left by a process that died.
    const std::string socketPath = folder + "/" + name + ".sock";
    sockaddr_un address{};
    if (!SocketAddress(socketPath, address)) {
        error_ = "socket path too long: " + socketPath;
        return TClaim::Unavailable;
    }
    ::unlink(socketPath.c_str());
    impl->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (impl->listenFd < 0 ||
        ::bind(impl->listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(impl->listenFd, 8) != 0) {
        error_ = "cannot serve " + socketPath + ": " + std::strerror(errno);
        if (impl->listenFd >= 0) {
            ::close(impl->listenFd);
            impl->listenFd = -1;
        }
        return TClaim::Unavailable;
    }
    impl->socketPath = socketPath;
    impl->incoming = new QSocketNotifier(impl->listenFd, QSocketNotifier::Read);
    TImpl* raw = impl.get();
    QObject::connect(impl->incoming, &QSocketNotifier::activated, impl->incoming,
                     [raw] { raw->Accept(); });
    impl_ = std::move(impl);
    return TClaim::Serving;
}

bool SendToLocalChannel(const std::string& name, const std::string& message, int timeoutMs) {
    if (!ValidName(name)) {
        return false;
    }
    const std::string folder = LocalChannelFolder();
    sockaddr_un address{};
    if (folder.empty() || !SocketAddress(folder + "/" + name + ".sock", address)) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
        return static_cast<int>(std::max<long long>(0, ms));
    };
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A local connect completes at once, or fails at once when nobody listens.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsThisUser(fd)) {
        return false;
    }
    const std::string frame = LengthPrefix(message.size()) + message;
    std::size_t sent = 0;
    while (sent < frame.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, left()) <= 0) {
            return false;
        }
        const ssize_t n =
            ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    while (true) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left());
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false; // no answer in time
        }
        char reply = 0;
        const ssize_t n = ::recv(fd, &reply, 1, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n == 1 && reply == kAck;
    }
}

} // namespace qv
