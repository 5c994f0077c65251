#pragma once
// TGif: reads a GIF87a or GIF89a stream into its images (pixel indices with their colour
// tables and the extensions that preceded them). It is used only while a picture loads;
// TGIFImage turns its images into frames.
//
// Damaged data: an error before the first complete image raises EGifError; an error after
// it ends decoding and keeps the images read so far, so that a truncated animation still
// shows its complete frames.

#include "platform/Exception.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The numbered decoding errors; the message is "TGif: " and the text of the number.
enum TGifErrorCode : int {
    gifNoError = 0,
    gifInvalidSignature = 1,
    gifNoColorTable = 2,
    gifUnknownGraphicsExtension = 3,
    gifUnknownOperationCode = 4,
    gifInvalidExtensionSize = 5,
    gifUnknownExtension = 6, // the message names the label
    gifInvalidExtensionTerminator = 7,
    gifInvalidIntegerSize = 8,
    gifNoTerminator = 9,
    gifExtensionOutOfOrder = 10,
    gifInvalidDescriptorIndex = 11,
    gifInvalidLzwCodeSize = 12,
    gifInvalidLzwData = 13,
    gifLzwCodeOverflow = 14,
    gifValueOutOfRange = 15,
    gifNilPointer = 16,
    gifInvalidColorTableSize = 17,
    gifNoImageDescription = 18,
    gifInvalidBitmapImage = 19,
    gifInvalidColorTableIndex = 20,
    gifInvalidInterlacePass = 21,
    gifInvalidBitmap = 22,
    gifTooManyColors = 23,
    gifUnexpectedEof = 24,
    gifTooLarge = 25,
    gifZeroSize = 26,
};

// The text of an error number ("" for 0 and unknown numbers).
const char* GifErrorText(int code);

class EGifError : public Exception {
public:
    EGifError(int code, const std::string& text);
    int Code() const { return code_; }

private:
    int code_;
};

struct TGifColorTable {
    int Count = 0;                         // 2 to 256
    std::array<std::uint32_t, 256> Colors{}; // 0xRRGGBB; entries past Count are black
};

struct TGifGraphicControl {
    int Disposal = 0; // 0 none, 1 keep, 2 restore background, 3 restore previous
    bool UserInput = false;
    bool Transparent = false;
    int DelayCs = 0; // hundredths of a second
    int TransparentIndex = 0;
};

struct TGifImageDescriptor {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0; // cut to the logical screen's height
    bool LocalTable = false;
    bool Interlaced = false;
    bool Sorted = false;
    int TableSize = 0; // entries of the local table (0 without one)
    TGifColorTable LocalColors; // the local table, when LocalTable
    int CodeSize = 0; // LZW minimum code size
    std::vector<std::uint8_t> Pixels; // Width × Height indices, row by row
    std::optional<TGifGraphicControl> Control;
    std::vector<std::string> Comments;
};

class TGif {
public:
    // A single image may hold no more pixels than this, and all images together no more
    // than MaxTotalPixels: forged sizes cannot make the decoder allocate without bound.
    static constexpr std::size_t MaxImagePixels = 25'000'000;
    static constexpr std::size_t MaxTotalPixels = 100'000'000;
    // Images past this many are not read: a stream of a million tiny frames costs little to
    // send and a great deal to hold, and no real animation comes near the number.
    static constexpr std::size_t MaxFrames = 2000;

    // Decodes the stream; raises EGifError when not one complete image could be read.
    void Decode(std::string_view bytes);

    // Header and logical screen.
    std::string Signature; // "GIF87a" or "GIF89a" as written
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    bool GlobalTableFlag = false;
    int ColorResolution = 0;
    bool Sorted = false;
    int BackgroundIndex = 0;
    int AspectRatio = 0;

    TGifColorTable GlobalTable;
    std::vector<TGifImageDescriptor> Images;
    int LoopCount = -1; // -1 when the stream has no looping extension
    // The error that ended decoding early (0 when the stream ended properly).
    int StoppedBy = gifNoError;

    // The colour table an image's pixels index.
    const TGifColorTable& TableOf(const TGifImageDescriptor& image) const;

private:
    struct TReader;
    void ReadExtension(TReader& r);
    void ReadImage(TReader& r);

    // Extensions met since the last image; they attach to the next one.
    std::optional<TGifGraphicControl> PendingControl;
    std::vector<std::string> PendingComments;
    std::size_t TotalPixels = 0;
};

// Decodes LZW data of the given minimum code size into `out` (row order); codes that
// would write past the end are dropped. Raises EGifError for damaged codes.
void DecodeGifLzw(std::string_view data, int codeSize, std::vector<std::uint8_t>& out);

} // namespace qv
