#pragma once
// A message channel between processes of one user on this machine: a local socket in a
// folder only that user can enter. One process claims a channel name and serves it;
// others send it short messages and wait for its acknowledgement.
//
// Privacy rests on three things, each enough to keep another user out: the folder (the
// user's runtime folder, or /tmp/qv-UID made by us) must belong to the user and be closed
// to group and others, or nothing is created in it; the socket itself is made for the
// user only; and both ends check the other's user id through the kernel (SO_PEERCRED)
// and drop any peer that is not the same user.
//
// Who serves is decided by an exclusive lock on a file beside the socket, held for as
// long as the server lives. The kernel drops the lock when a process dies, so a socket
// left behind by a crash is known to be stale and replaced, and two processes starting
// at once cannot both serve.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace qv {

class TLocalChannelServer {
public:
    enum class TClaim {
        Serving,    // this process now serves the name
        Taken,      // a live process serves it already
        Unavailable // no private folder or socket could be had; Error() says why
    };

    TLocalChannelServer();
    ~TLocalChannelServer();
    TLocalChannelServer(const TLocalChannelServer&) = delete;
    TLocalChannelServer& operator=(const TLocalChannelServer&) = delete;

    // `name` is a plain file name (letters, digits, '-', '_', '.').
    TClaim Claim(const std::string& name);
    bool Serving() const;
    const std::string& Error() const { return error_; }

    // Raised, in the message loop, with each complete message once it has been
    // acknowledged. Longer messages than MaxMessageSize are dropped unread.
    std::function<void(const std::string& message)> OnMessage;
    std::size_t MaxMessageSize = 16 * 1024;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string error_;
};

// Sends one message to the process serving `name` and waits at most timeoutMs for its
// acknowledgement. False when nobody serves the name, the server is not this user's, or
// it did not answer in time.
bool SendToLocalChannel(const std::string& name, const std::string& message, int timeoutMs);

// The private folder the channels live in, made if need be; empty (and `error` set) when
// no folder safe to use can be had.
std::string LocalChannelFolder(std::string* error = nullptr);

} // namespace qv
