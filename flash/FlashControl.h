#pragma once
// TFlashControl: the window in a topic panel that shows a Flash movie. It holds a movie
// player (MoviePlayer.h) and carries the control's properties that books use; the movie
// comes from memory (a container entry), never from a file or an address. Without an
// installed player the control stays an empty window and loading a movie fails.

#include "flash/MoviePlayer.h"
#include "platform/Control.h"
#include "platform/Exception.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class TClassRegistry;
class TMemoryStream;

// A movie that cannot be loaded: no player, a damaged movie, a layer we cannot fill.
class EFlashError : public Exception {
public:
    using Exception::Exception;
};

// Flash's ready states, as OnReadyStateChange reports them.
enum TFlashReadyState : int {
    frsLoading = 0,
    frsUninitialized = 1,
    frsLoaded = 2,
    frsInteractive = 3,
    frsComplete = 4
};

class TFlashControl : public TCustomControl {
public:
    explicit TFlashControl(TComponent* owner);
    ~TFlashControl() override;

    // Every control alive, in creation order.
    static const std::vector<TFlashControl*>& Instances();

    // Loads the stream's whole movie into a layer; only layer 0 (the main movie) exists
    // here. The bytes are copied at once, so the stream need not outlive the call.
    // Raises EFlashError when there is no player, the layer is not 0, or the bytes are
    // no Flash movie (wrong signature, a length the file does not hold).
    void LoadMovieFromStream(int layer, TMemoryStream* stream);
    void SetMovieFromStream(TMemoryStream* stream) { LoadMovieFromStream(0, stream); }

    // The player's controls.
    void Play();
    void StopPlay();
    void Rewind();
    // Raises EFlashError: the player cannot go to a frame.
    void GotoFrame(int frame);
    bool IsPlaying() const;

    // Properties. Quality2 is the Flash quality name; Quality its number (0 low, 1 high,
    // 2 autolow, 3 autohigh, 4 medium, 5 best), each setting the other.
    const std::string& Quality2() const { return quality2_; }
    void SetQuality2(const std::string& value);
    int Quality() const;
    void SetQuality(int value);
    bool Loop() const { return loop_; }
    void SetLoop(bool value);
    bool Playing() const { return IsPlaying(); }
    void SetPlaying(bool value) { value ? Play() : StopPlay(); }
    int FrameNum() const { return frameNum_; }
    void SetFrameNum(int value) { GotoFrame(value); }
    // Kept for templates and scripts that set them; the player takes its colour, scale
    // and menu from the movie.
    std::string Movie;
    std::string BGColor;
    std::string FlashVars;
    std::string Scale;
    std::string SAlign;
    std::string WMode;
    bool Menu = true;

    int ReadyState() const { return readyState_; }
    // The movie could not be played (reported by the player after loading started).
    bool Failed() const { return failed_; }
    // Whether the movie has shown its first frame.
    bool HasPicture() const;
    // A movie is loading: started, no picture yet, not failed.
    bool WaitingForPicture() const;
    // What the movie shows now (empty before its first frame).
    const TBitmap* Picture() const;

    std::function<void(TComponent* sender, int newState)> OnReadyStateChange;
    std::function<void(TComponent* sender, int percentDone)> OnProgress;
    std::function<void(TComponent* sender, const std::u16string& command,
                       const std::u16string& args)>
        OnFSCommand;
    // The player gave up on the movie after LoadMovieFromStream returned.
    std::function<void(TComponent* sender, const std::string& why)> OnLoadFailure;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void SetReadyState(int state);

    std::unique_ptr<TMoviePlayer> player_;
    std::string quality2_;
    bool loop_ = false;
    bool loading_ = false;
    bool failed_ = false;
    int frameNum_ = 0;
    int readyState_ = frsUninitialized;
};

// Whether the bytes look like a whole Flash movie: "FWS", "CWS" or "ZWS", and for an
// uncompressed movie a length the bytes hold.
bool LooksLikeFlashMovie(std::string_view bytes);

// Lets the message loop run until every movie that is loading shows its first frame or
// fails, or `timeoutMs` passed. True when none is left waiting.
bool WaitForMovieFrames(int timeoutMs);

void RegisterFlashControl(TClassRegistry& registry);

} // namespace qv
