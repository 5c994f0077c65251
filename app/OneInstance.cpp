/*
 * Keeps the process's single TOneInstance and moves a later start's parameters to the first one
 * over a local channel named by hashing the book's path. Activate either claims that channel and
 * serves it, or repeatedly sends an EncodeHandOver message to its holder until one is taken or the
 * timeout runs out. On the serving side each message passes through Received, which drops anything
 * DecodeHandOver rejects, raises the owner form if asked, then fires OnInstanceStarted. A
 * process-wide count keeps a second component from being constructed while one lives.
 */
#include "app/OneInstance.h"

#include "platform/ClassRegistry.h"
#include "platform/Exception.h"
#include "platform/Form.h"
#include "platform/LocalChannel.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

namespace qv {
namespace {

constexpr std::string_view kMagic = "QVH1";

// Function-local static, shared by every construction in the process.
int& InstanceCount() {
    static int count = 0;
    return count;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // Steps back over continuation bytes (10xxxxxx) so the cut falls before a lead byte: if a
    // limit of 300 lands on the second byte of a two-byte character, 299 bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

} // namespace

std::string EncodeHandOver(const std::vector<std::string>& params) {
    const std::size_t n = std::min(params.size(), TOneInstance::kMaxParams);
    std::string out(kMagic);
    out.push_back(static_cast<char>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::string p = CutUtf8(params[i], TOneInstance::kMaxParamBytes);
        // Low byte first, so 300 is written as 0x2C then 0x01; a count of at most 10 fits its
        // single byte.
        out.push_back(static_cast<char>(p.size() & 0xFF));
        out.push_back(static_cast<char>(p.size() >> 8));
        out += p;
    }
    return out;
}

std::optional<std::vector<std::string>> DecodeHandOver(std::string_view message) {
    if (message.substr(0, kMagic.size()) != kMagic || message.size() < kMagic.size() + 1) {
        return std::nullopt;
    }
    std::size_t pos = kMagic.size();
    const auto n = static_cast<std::uint8_t>(message[pos++]);
    if (n > TOneInstance::kMaxParams) {
        return std::nullopt;
    }
    std::vector<std::string> params;
    for (std::size_t i = 0; i < n; ++i) {
        // pos never passes the size, so these unsigned differences cannot wrap.
        if (message.size() - pos < 2) {
            return std::nullopt;
        }
        const std::size_t len =
            static_cast<std::uint8_t>(message[pos]) |
            (static_cast<std::size_t>(static_cast<std::uint8_t>(message[pos + 1])) << 8);
        pos += 2;
        if (len > TOneInstance::kMaxParamBytes || message.size() - pos < len) {
            return std::nullopt;
        }
        params.emplace_back(message.substr(pos, len));
        pos += len;
    }
    // Trailing bytes mean a message of another format.
    if (pos != message.size()) {
        return std::nullopt;
    }
    return params;
}

TOneInstance::TOneInstance(TComponent* owner) : TComponent(owner) {
    if (InstanceCount() > 0) {
        throw Exception("Drop only one of these components on your form !");
    }
    ++InstanceCount();
}

TOneInstance::~TOneInstance() {
    // The channel goes before the count drops, since its OnMessage handler calls back into this
    // object.
    channel_.reset();
    --InstanceCount();
}

bool TOneInstance::Serving() const {
    return channel_ && channel_->Serving();
}

std::string TOneInstance::ChannelName(const std::string& book) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(book, ec);
    if (ec) {
        path = std::filesystem::absolute(book, ec);
    }
    // FNV-1a: short, stable across builds, and nothing about the path shows in the name.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : path.string()) {
        hash = (hash ^ c) * 0x100000001b3ULL;
    }
    char hex[17];
    // Sixteen hex digits and the terminator fill the buffer exactly.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("qvview-") + hex;
}

bool TOneInstance::Activate(const std::string& book, const std::vector<std::string>& params) {
    const std::string name = ChannelName(book);
    const std::string message = EncodeHandOver(params);
    auto channel = std::make_unique<TLocalChannelServer>();
    channel->OnMessage = [this](const std::string& m) { Received(m); };
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverTimeoutMs);
    while (true) {
        // Each round claims again, so if the holder has died this process takes the name over and
        // serves.
        switch (channel->Claim(name)) {
        case TLocalChannelServer::TClaim::Serving:
            channel_ = std::move(channel);
            return true;
        case TLocalChannelServer::TClaim::Unavailable:
            std::cerr << "qvview: no single-instance hand-over: " << channel->Error() << "\n";
            // Runs alone with no server, so Serving() stays false.
            return true;
        case TLocalChannelServer::TClaim::Taken:
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            // The running viewer does not answer: this one runs on its own.
            return true;
        }
        // The send may wait up to the time left, so the whole exchange stays within
        // kHandOverTimeoutMs.
        if (SendToLocalChannel(name, message, static_cast<int>(left))) {
            if (useHaltToExit_) {
                // _Exit skips destructors and atexit handlers, so C streams are flushed by hand
                // first.
                std::fflush(nullptr);
                std::_Exit(0);
            }
            return false;
        }
        // The holder may still be starting its server, or may just have died; ask again.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void TOneInstance::Received(const std::string& message) {
    const auto params = DecodeHandOver(message);
    if (!params) {
        return; // not a hand-over of ours
    }
    if (showOnNewInstance_) {
        // Only a form owner can be raised; any other owner just gets the event.
        if (auto* form = dynamic_cast<TForm*>(Owner())) {
            form->BringToFrontWindow();
        }
    }
    if (OnInstanceStarted) {
        OnInstanceStarted(this, *params);
    }
}

void RegisterOneInstance(TClassRegistry& registry) {
    // Registering twice is a no-op.
    if (registry.FindType(typeid(TOneInstance)) != nullptr) {
        return;
    }
    // Published for completeness; the main window creates it itself, so a template
    // cannot.
    auto b = RegisterClass<TOneInstance, TComponent>(registry, "TOneInstance", false);
    b.Boolean("ShowOnNewInstance", &TOneInstance::ShowOnNewInstance,
              &TOneInstance::SetShowOnNewInstance);
    b.Boolean("UseHaltToExit", &TOneInstance::UseHaltToExit, &TOneInstance::SetUseHaltToExit);
    b.Event<void(TComponent*, const std::vector<std::string>&)>("OnInstanceStarted",
                                                                &TOneInstance::OnInstanceStarted);
}

} // namespace qv
