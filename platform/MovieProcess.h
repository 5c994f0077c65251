#pragma once
// The movie helper program (qvmovie) seen from the viewer: finds it and the player it
// runs, starts it on demand and exchanges its messages (a kind byte and a payload; the
// helper's source documents the kinds). Messages from the helper arrive in the message
// loop. The helper ends when this object goes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TMovieProcess {
public:
    TMovieProcess();
    ~TMovieProcess();
    TMovieProcess(const TMovieProcess&) = delete;
    TMovieProcess& operator=(const TMovieProcess&) = delete;

    // Starts the helper; false (with Error() set) when it or its player is not installed
    // or it cannot start.
    bool Start();
    bool Running() const;
    const std::string& Error() const { return error_; }

    // Queues one message; written as the helper reads.
    void Send(char kind, std::string_view payload);

    std::function<void(char kind, const std::string& payload)> OnMessage;
    // The helper ended or could not be reached; the text says why.
    std::function<void(const std::string& why)> OnEnded;

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string error_;
};

// Where the helper and its player are: beside this program (a build tree), else where
// the package installs them. Empty when not found.
std::string MovieHelperPath();
std::string MoviePlayerFolder();

} // namespace qv
