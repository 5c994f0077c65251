#pragma once
// Sound output: one in-memory WAV image at a time, played asynchronously. Playing another
// stops the first. Without an audio device, or for data that is no playable WAV, nothing
// is heard and nothing fails. A test installs a handler that records what was played.

#include <cstdint>
#include <functional>
#include <span>

namespace qv {

// Copies the image and starts playing it.
void PlaySoundMemory(std::span<const std::uint8_t> wav);
void StopSound();

// Receives each image played (an empty span for a stop) in place of the audio device.
using TSoundHandler = std::function<void(std::span<const std::uint8_t> wav)>;
TSoundHandler SetSoundHandler(TSoundHandler handler);

} // namespace qv
