#pragma once
// The installed player: Ruffle in the qvmovie helper process, started when the first
// movie loads. Each movie gets a helper of its own, which ends with it.

#include "flash/MoviePlayer.h"

#include <memory>

namespace qv {

class TMovieProcess;

class THelperMoviePlayer : public TMoviePlayer {
public:
    THelperMoviePlayer();
    ~THelperMoviePlayer() override;

    // Whether the helper and its player are installed.
    static bool Available();

    void SetLoop(bool loop) override;
    void SetQuality(const std::string& quality) override;
    void SetSize(int width, int height) override;
    bool Load(std::string movie) override;
    void Play() override;
    void Stop() override;
    void Rewind() override;
    bool GotoFrame(int frame) override;
    bool Playing() const override { return playing_; }
    void Click(int x, int y) override;
    const TBitmap& Picture() const override { return picture_; }

private:
    void Received(char kind, const std::string& payload);
    void Failed(const std::string& why);

    std::unique_ptr<TMovieProcess> process_;
    TBitmap picture_;
    bool loop_ = false;
    std::string quality_;
    int width_ = 100;
    int height_ = 100;
    bool playing_ = false;
    bool failed_ = false;
};

} // namespace qv
