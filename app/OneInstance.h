#pragma once
// Keeps one viewer per book for each user: a second start of the same book hands its
// command line to the viewer already showing it and ends.
//
// The meeting point is a private local channel (platform/LocalChannel.h) named after the
// book's real path, so two different books, or two copies of one under different names,
// each get their own window, and another user's viewer can neither send to ours nor read
// what is handed over.

#include "platform/Component.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TLocalChannelServer;
class TClassRegistry;

class TOneInstance : public TComponent {
public:
    // At most this many parameters are handed over, each cut to kMaxParamBytes.
    static constexpr std::size_t kMaxParams = 10;
    static constexpr std::size_t kMaxParamBytes = 300;
    // How long a later start waits for the running viewer to take its parameters.
    static constexpr int kHandOverTimeoutMs = 10000;

    // Raises an Exception when the process already has one.
    explicit TOneInstance(TComponent* owner);
    ~TOneInstance() override;

    // Restore and raise the owning window on a hand-over, before the event.
    bool ShowOnNewInstance() const { return showOnNewInstance_; }
    void SetShowOnNewInstance(bool value) { showOnNewInstance_ = value; }
    // After a successful hand-over the later process ends at once (true) or returns
    // from Activate for a regular shutdown (false).
    bool UseHaltToExit() const { return useHaltToExit_; }
    void SetUseHaltToExit(bool value) { useHaltToExit_ = value; }

    // Raised in the first process with the later process's parameters.
    std::function<void(TComponent* sender, const std::vector<std::string>& params)>
        OnInstanceStarted;

    // The check. True in the first process for `book`, which from now on takes the
    // hand-overs; false when `params` went to a running viewer and this process should
    // end. A running viewer that does not answer in time, or a channel that cannot be
    // had, leaves this process running on its own (true).
    bool Activate(const std::string& book, const std::vector<std::string>& params);
    bool Serving() const;

    // The channel name for a book: the same for every path that reaches the same file.
    static std::string ChannelName(const std::string& book);

private:
    void Received(const std::string& message);

    bool showOnNewInstance_ = true;
    bool useHaltToExit_ = false;
    std::unique_ptr<TLocalChannelServer> channel_;
};

// The hand-over message: "QVH1", a count byte (at most kMaxParams), then per parameter a
// 16-bit little-endian length (at most kMaxParamBytes) and its bytes. Encoding applies
// the limits (cutting a parameter at a character boundary); decoding refuses anything
// that breaks them or does not end exactly after the last parameter.
std::string EncodeHandOver(const std::vector<std::string>& params);
std::optional<std::vector<std::string>> DecodeHandOver(std::string_view message);

void RegisterOneInstance(TClassRegistry& registry);

} // namespace qv
