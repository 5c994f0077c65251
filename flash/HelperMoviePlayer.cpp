/*
 * Implements TMoviePlayer by driving a helper process through TMovieProcess. Each command is a
 * one-character message kind plus a byte payload. Loop, quality and size are kept in fields so
 * Load can send them together with the movie, and they are sent at once when a process is already
 * running. Replies are decoded in Received into pictures, readiness or failure. The process ending
 * also counts as failure, and Failed reports at most once.
 */
#include "flash/HelperMoviePlayer.h"

#include "platform/MovieProcess.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qv {

namespace {

// Writes the value in host byte order; GetU32 reads it back the same way.
void PutU32(std::string& out, std::uint32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

// Reading past the end yields 0 instead of touching memory outside the string; for example, a
// 6-byte payload gives 0 at offset 4.
std::uint32_t GetU32(const std::string& in, std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= in.size()) {
        std::memcpy(&value, in.data() + at, 4);
    }
    return value;
}

std::string SizePayload(int width, int height) {
    std::string p;
    PutU32(p, static_cast<std::uint32_t>(width));
    PutU32(p, static_cast<std::uint32_t>(height));
    return p;
}

} // namespace

THelperMoviePlayer::THelperMoviePlayer() = default;
THelperMoviePlayer::~THelperMoviePlayer() = default;

bool THelperMoviePlayer::Available() {
    return !MovieHelperPath().empty() && !MoviePlayerFolder().empty();
}

void THelperMoviePlayer::SetLoop(bool loop) {
    loop_ = loop;
    if (process_) {
        process_->Send('O', std::string(1, loop ? '\1' : '\0'));
    }
}

void THelperMoviePlayer::SetQuality(const std::string& quality) {
    // Capped at 32 bytes, so its length fits the single length byte Load sends.
    quality_ = quality.substr(0, 32);
    if (process_) {
        process_->Send('Q', quality_);
    }
}

void THelperMoviePlayer::SetSize(int width, int height) {
    // Clamped to 1 through 4096, so 0 becomes 1 and 5000 becomes 4096. These are the same bounds
    // Received accepts for frames.
    width_ = std::clamp(width, 1, 4096);
    height_ = std::clamp(height, 1, 4096);
    if (process_) {
        process_->Send('S', SizePayload(width_, height_));
    }
}

// Each player takes one movie, so a second Load returns false. The callbacks are set before Start.
// If Start fails, the process is dropped so a later Load may try again.
bool THelperMoviePlayer::Load(std::string movie) {
    if (process_) {
        return false; // one movie per player
    }
    process_ = std::make_unique<TMovieProcess>();
    process_->OnMessage = [this](char kind, const std::string& payload) {
        Received(kind, payload);
    };
    process_->OnEnded = [this](const std::string& why) { Failed(why); };
    if (!process_->Start()) {
        process_.reset();
        return false;
    }
    // Payload layout: width and height as 4 bytes each, a loop byte, a quality-length byte, the
    // quality text, then the movie to the end. For example, quality "high" gives 14 bytes before
    // the movie.
    std::string p = SizePayload(width_, height_);
    p += loop_ ? '\1' : '\0';
    p += static_cast<char>(quality_.size());
    p += quality_;
    p += movie;
    process_->Send('L', p);
    // Playing() reports this flag, not anything the helper sends back.
    playing_ = true;
    return true;
}

void THelperMoviePlayer::Play() {
    if (process_) {
        process_->Send('P', {});
        playing_ = true;
    }
}

void THelperMoviePlayer::Stop() {
    if (process_) {
        process_->Send('T', {});
        playing_ = false;
    }
}

void THelperMoviePlayer::Rewind() {
    if (process_) {
        process_->Send('R', {});
        playing_ = true;
    }
}

// Always false, so TFlashControl::GotoFrame always throws with this player.
bool THelperMoviePlayer::GotoFrame(int) {
    return false; // the player cannot seek within a movie
}

void THelperMoviePlayer::Click(int x, int y) {
    if (process_) {
        // The click point reuses the two-value layout of the size payload.
        process_->Send('C', SizePayload(x, y));
    }
}

void THelperMoviePlayer::Received(char kind, const std::string& payload) {
    switch (kind) {
    // Width and height come first, then width*height*4 pixel bytes row by row; any mismatch drops
    // the message silently. For example, a 2x3 frame needs exactly 8+24=32 bytes. The size_t
    // products keep the check from overflowing int.
    case 'F': {
        const auto width = static_cast<int>(GetU32(payload, 0));
        const auto height = static_cast<int>(GetU32(payload, 4));
        if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
            payload.size() != 8 + std::size_t(width) * std::size_t(height) * 4) {
            return;
        }
        picture_.SetSize(width, height);
        picture_.SetHasAlpha(true);
        for (int y = 0; y < height; ++y) {
            std::memcpy(picture_.ScanLine(y), payload.data() + 8 + std::size_t(y) * width * 4,
                        std::size_t(width) * 4);
        }
        if (OnPicture) {
            OnPicture();
        }
        break;
    }
    case 'Y':
        if (OnReady) {
            OnReady();
        }
        break;
    // An error message and the process ending both go through Failed. Unknown kinds are ignored.
    case 'E':
        Failed(payload);
        break;
    default:
        break;
    }
}

// The guard means an error message followed by the process ending produces a single OnFailure.
void THelperMoviePlayer::Failed(const std::string& why) {
    if (failed_) {
        return;
    }
    failed_ = true;
    playing_ = false;
    if (OnFailure) {
        OnFailure(why);
    }
}

} // namespace qv
