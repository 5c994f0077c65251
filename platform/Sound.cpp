/*
 * Plays an in-memory WAV image through Qt's default audio output, or passes it to an installed
 * handler instead. PlaySoundMemory parses the header, builds a QAudioFormat and keeps a TPlayback
 * in a function-local static until the next play or stop replaces it. When a handler is set, both
 * entry points route to it and leave the device alone.
 */
#include "platform/Sound.h"

#include "platform/WavFormat.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>

#include <memory>

namespace qv {
namespace {

TSoundHandler& Handler() {
    static TSoundHandler handler;
    return handler;
}

// The sound playing now: the sink reads from the buffer, which reads from its own copy
// of the samples, so the caller's data may go away at once.
struct TPlayback {
    QByteArray Samples;
    std::unique_ptr<QBuffer> Buffer;
    std::unique_ptr<QAudioSink> Sink;
    // Stopping comes first; members are then destroyed in reverse order (Sink, Buffer, Samples),
    // so the sink never outlives the bytes it reads.
    ~TPlayback() {
        if (Sink) {
            Sink->stop();
        }
    }
};

std::unique_ptr<TPlayback>& Current() {
    static std::unique_ptr<TPlayback> current;
    return current;
}

QAudioFormat::SampleFormat SampleFormatOf(const TWavInfo& info) {
    // Format tag 3 selects float samples whatever the bit width.
    if (info.FormatTag == 3) {
        return QAudioFormat::Float;
    }
    switch (info.BitsPerSample) {
    case 8: return QAudioFormat::UInt8;
    case 16: return QAudioFormat::Int16;
    case 32: return QAudioFormat::Int32;
    // Unknown makes PlaySoundMemory return silently.
    default: return QAudioFormat::Unknown;
    }
}

} // namespace

TSoundHandler SetSoundHandler(TSoundHandler handler) {
    // Returns the old handler so the caller can restore it; installing an empty one returns
    // playback to the device.
    TSoundHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void StopSound() {
    if (Handler()) {
        // A stop reaches the handler as an empty span and leaves any sound started before the
        // handler was set playing.
        Handler()({});
        return;
    }
    Current().reset();
}

void PlaySoundMemory(std::span<const std::uint8_t> wav) {
    if (Handler()) {
        Handler()(wav);
        return;
    }
    // The old sound stops before the new image is parsed, so even an unplayable image silences it.
    Current().reset();
    const auto info = ParseWav(wav);
    if (!info || QCoreApplication::instance() == nullptr) {
        return;
    }
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(info->SampleRate));
    format.setChannelCount(info->Channels);
    format.setSampleFormat(SampleFormatOf(*info));
    if (format.sampleFormat() == QAudioFormat::Unknown) {
        return; // 24-bit samples: rare in help files, and Qt has no such format
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format)) {
        return;
    }
    auto playback = std::make_unique<TPlayback>();
    playback->Samples = QByteArray(reinterpret_cast<const char*>(wav.data() + info->DataOffset),
                                   static_cast<qsizetype>(info->DataSize));
    // The buffer points into the same heap object, so moving the unique_ptr into Current keeps
    // that address valid.
    playback->Buffer = std::make_unique<QBuffer>(&playback->Samples);
    playback->Buffer->open(QIODevice::ReadOnly);
    playback->Sink = std::make_unique<QAudioSink>(device, format);
    playback->Sink->start(playback->Buffer.get());
    // Stored last; otherwise the local would be destroyed at return and stop the sound.
    Current() = std::move(playback);
}

} // namespace qv
