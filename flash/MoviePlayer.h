#pragma once
// The player a movie panel talks to. The rest of the system sees only this: which engine
// plays the movie, and where, is the player's business. A player plays one movie.

#include "platform/Bitmap.h"

#include <functional>
#include <memory>
#include <string>

namespace qv {

class TMoviePlayer {
public:
    virtual ~TMoviePlayer() = default;

    // Settings that take effect with the next Load (and, where the player can, at once).
    virtual void SetLoop(bool loop) = 0;
    // Flash's quality names: "low", "medium", "high", "best", "autolow", "autohigh".
    virtual void SetQuality(const std::string& quality) = 0;
    virtual void SetSize(int width, int height) = 0;

    // Starts playing the movie's bytes; false when the player cannot take it at all.
    // Whether it then plays is reported through OnReady or OnFailure.
    virtual bool Load(std::string movie) = 0;

    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    // False when the player cannot go to a frame.
    virtual bool GotoFrame(int frame) = 0;
    virtual bool Playing() const = 0;
    // A left click at (x, y) in the movie's area.
    virtual void Click(int x, int y) = 0;

    // What the movie shows now; empty until the first frame came.
    virtual const TBitmap& Picture() const = 0;

    // A new picture is there.
    std::function<void()> OnPicture;
    // The movie plays.
    std::function<void()> OnReady;
    // The movie cannot be played; the text says why.
    std::function<void(const std::string& why)> OnFailure;
};

using TMoviePlayerFactory = std::function<std::unique_ptr<TMoviePlayer>()>;

// A new player, or null when none is installed. Tests put their own factory in place;
// an empty factory brings back the installed player.
std::unique_ptr<TMoviePlayer> CreateMoviePlayer();
void SetMoviePlayerFactory(TMoviePlayerFactory factory);

} // namespace qv
