/*
 * Chooses the player to create: a factory set through SetMoviePlayerFactory wins, then a
 * THelperMoviePlayer when its helper is available, otherwise null. An empty factory tests false,
 * which brings back that default path.
 */
#include "flash/MoviePlayer.h"

#include "flash/HelperMoviePlayer.h"

namespace qv {

namespace {

TMoviePlayerFactory& Factory() {
    static TMoviePlayerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<TMoviePlayer> CreateMoviePlayer() {
    if (Factory()) {
        return Factory()();
    }
    if (!THelperMoviePlayer::Available()) {
        return nullptr;
    }
    return std::make_unique<THelperMoviePlayer>();
}

void SetMoviePlayerFactory(TMoviePlayerFactory factory) {
    Factory() = std::move(factory);
}

} // namespace qv
