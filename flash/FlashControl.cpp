/*
 * Shows a Flash movie inside a window by wrapping the TMoviePlayer that CreateMoviePlayer returns.
 * Every live control is kept in a file-scope list so WaitForMovieFrames can poll all of them.
 * Loading checks the bytes with LooksLikeFlashMovie, gives the player the size, loop and quality,
 * then hands it a copy of the movie. From then on the player's callbacks drive repaints, the ready
 * state and failure reporting. Painting stretches the player's latest picture over the client
 * area, or fills the area with the control's colour until the first frame arrives.
 */
#include "flash/FlashControl.h"

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/MemoryStream.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace qv {

namespace {

// A function-local static exists before any constructor uses it, whatever the static
// initialization order. The constructor appends and the destructor removes, so the list holds
// exactly the live controls, in creation order.
std::vector<TFlashControl*>& Registry() {
    static std::vector<TFlashControl*> controls;
    return controls;
}

// Flash's quality numbers and their names.
constexpr std::array<const char*, 6> kQualityNames = {"low",      "high",   "autolow",
                                                      "autohigh", "medium", "best"};

// Only ASCII A to Z are folded and every other byte passes through unchanged, so "HIGH" matches
// "high" but a name with non-ASCII letters never matches.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

// The header is 3 signature bytes, 1 byte that is skipped, then a 4-byte length at offset 4. For
// example, a 20-byte buffer starting "FWS" with length 30 is rejected, while the same buffer with
// "CWS" passes because only the lower bound applies to it.
bool LooksLikeFlashMovie(std::string_view bytes) {
    if (bytes.size() < 8) {
        return false;
    }
    const std::string_view signature = bytes.substr(0, 3);
    if (signature != "FWS" && signature != "CWS" && signature != "ZWS") {
        return false;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 4, 4); // little-endian, as the file stores it
    // A length under 8 could not even cover the header, so it is rejected for every signature.
    if (length < 8) {
        return false;
    }
    // Only an uncompressed movie tells how many bytes the file itself must hold.
    return signature != "FWS" || length <= bytes.size();
}

// The player may be null when none is installed; the control then stays an empty window and
// LoadMovieFromStream throws. The callbacks capture this, which is why the destructor clears them.
TFlashControl::TFlashControl(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 100, 100);
    Registry().push_back(this);
    player_ = CreateMoviePlayer();
    if (player_) {
        player_->OnPicture = [this] { Invalidate(); };
        player_->OnReady = [this] { SetReadyState(frsComplete); };
        // The failed_ guard makes OnLoadFailure fire at most once. Clearing loading_ takes the
        // control out of WaitForMovieFrames' wait.
        player_->OnFailure = [this](const std::string& why) {
            if (failed_) {
                return;
            }
            failed_ = true;
            loading_ = false;
            if (OnLoadFailure) {
                OnLoadFailure(this, why);
            }
        };
    }
}

// Leaving the list first keeps WaitForMovieFrames from reaching this control. Clearing the
// callbacks means no later player call reaches the control while its members and base are torn
// down.
TFlashControl::~TFlashControl() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (player_) {
        player_->OnPicture = nullptr;
        player_->OnReady = nullptr;
        player_->OnFailure = nullptr;
    }
}

const std::vector<TFlashControl*>& TFlashControl::Instances() {
    return Registry();
}

// All checks run before any state changes, so a throw leaves the control as it was. Once loading_
// or failed_ is set, a second load throws, even after a failure.
void TFlashControl::LoadMovieFromStream(int layer, TMemoryStream* stream) {
    if (!player_) {
        throw EFlashError("no movie player is installed");
    }
    if (layer != 0) {
        throw EFlashError("movies load into layer 0 only");
    }
    if (loading_ || failed_) {
        throw EFlashError("this movie window already holds a movie");
    }
    // A null stream becomes an empty view, which fails the 8-byte minimum, so it raises the
    // "damaged" error.
    const std::string_view bytes = stream != nullptr ? stream->View() : std::string_view();
    if (!LooksLikeFlashMovie(bytes)) {
        throw EFlashError("the movie is damaged or not a Flash movie");
    }
    // Client size is raised to at least 1, so a zero-size control still gives the player a usable
    // size. An empty quality2_ leaves the player's own default.
    player_->SetSize(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
    player_->SetLoop(loop_);
    if (!quality2_.empty()) {
        player_->SetQuality(quality2_);
    }
    // Observers see frsLoading before Load runs. If Load fails, the state drops back to
    // frsUninitialized and loading_ stays false, so another load may be tried. std::string(bytes)
    // copies the movie, so the stream need not outlive the call.
    SetReadyState(frsLoading);
    if (!player_->Load(std::string(bytes))) {
        SetReadyState(frsUninitialized);
        throw EFlashError("the movie player could not start");
    }
    loading_ = true;
    frameNum_ = 0;
}

void TFlashControl::Play() {
    if (player_) {
        player_->Play();
    }
}

void TFlashControl::StopPlay() {
    if (player_) {
        player_->Stop();
    }
}

// frameNum_ records only what this control asked for, not the frames the player actually shows.
void TFlashControl::Rewind() {
    if (player_) {
        player_->Rewind();
        frameNum_ = 0;
    }
}

// The throw comes before frameNum_ changes, so a failed seek keeps the old value.
// THelperMoviePlayer always refuses, so with it setting FrameNum always throws.
void TFlashControl::GotoFrame(int frame) {
    if (!player_ || !player_->GotoFrame(frame)) {
        throw EFlashError("the movie player cannot go to a frame");
    }
    frameNum_ = frame;
}

bool TFlashControl::IsPlaying() const {
    return player_ && player_->Playing();
}

void TFlashControl::SetQuality2(const std::string& value) {
    quality2_ = value;
    if (player_) {
        player_->SetQuality(value);
    }
}

// Case-insensitive index lookup: "Best" gives 5, while an empty or unknown name gives 1.
int TFlashControl::Quality() const {
    const std::string lower = LowerAscii(quality2_);
    for (std::size_t i = 0; i < kQualityNames.size(); ++i) {
        if (lower == kQualityNames[i]) {
            return static_cast<int>(i);
        }
    }
    return 1; // Flash plays at high quality unless told otherwise
}

// Out-of-range numbers such as -1 or 6 are ignored and leave Quality2 as it was. 4 stores "medium"
// and passes it to the player.
void TFlashControl::SetQuality(int value) {
    if (value >= 0 && value < static_cast<int>(kQualityNames.size())) {
        SetQuality2(kQualityNames[static_cast<std::size_t>(value)]);
    }
}

void TFlashControl::SetLoop(bool value) {
    loop_ = value;
    if (player_) {
        player_->SetLoop(value);
    }
}

// A picture of width 0 counts as no picture, which is what the player holds before its first
// frame.
bool TFlashControl::HasPicture() const {
    return player_ && player_->Picture().Width() > 0;
}

// True from a successful Load until the first frame or a failure; WaitForMovieFrames polls this.
bool TFlashControl::WaitingForPicture() const {
    return loading_ && !failed_ && !HasPicture();
}

const TBitmap* TFlashControl::Picture() const {
    return HasPicture() ? &player_->Picture() : nullptr;
}

// With no canvas nothing is drawn. The const_cast is needed because StretchDraw takes a non-const
// bitmap while Picture() is const.
void TFlashControl::Paint() {
    TCanvas* canvas = Canvas();
    if (canvas == nullptr) {
        return;
    }
    if (HasPicture()) {
        canvas->StretchDraw(ClientRect(), const_cast<TBitmap&>(player_->Picture()));
        return;
    }
    // Until the first frame comes, the panel's own colour shows.
    canvas->Brush.Style = TBrushStyle::bsSolid;
    canvas->Brush.Color = ColorToRGB(Color(), clWhite);
    canvas->FillRect(ClientRect());
}

// The base resize runs first; the player then gets the new client size, raised to at least 1.
void TFlashControl::Resize() {
    TCustomControl::Resize();
    if (player_) {
        player_->SetSize(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
    }
}

// Only the left button reaches the movie. Coordinates pass unchanged because the player's area is
// sized to the client area.
void TFlashControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (player_ && button == mbLeft) {
        player_->Click(x, y);
    }
}

// Setting the same state again is ignored, so observers see each change once. Reaching frsComplete
// also reports OnProgress 100, which is the only place progress is reported here.
void TFlashControl::SetReadyState(int state) {
    if (state == readyState_) {
        return;
    }
    readyState_ = state;
    if (OnReadyStateChange) {
        OnReadyStateChange(this, state);
    }
    if (state == frsComplete && OnProgress) {
        OnProgress(this, 100);
    }
}

// With no control waiting, this returns true at once without pumping messages.
bool WaitForMovieFrames(int timeoutMs) {
    const auto waiting = [] {
        const auto& all = TFlashControl::Instances();
        return std::any_of(all.begin(), all.end(),
                           [](const TFlashControl* c) { return c->WaitingForPicture(); });
    };
    if (!waiting()) {
        return true; // no movie: nothing more to do
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (waiting()) {
        // The deadline is checked before each pump, so a timeoutMs of 0 returns false immediately
        // while anything is still waiting. Otherwise messages are pumped about every 10 ms.
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Application().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Application().ProcessMessages(); // paint the frames that came
    return true;
}

} // namespace qv
