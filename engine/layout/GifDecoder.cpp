/*
 * Parses a GIF byte stream into screen fields, a global colour table and a list of images, each
 * holding one palette index per pixel. Decode reads the header, then loops over blocks. Extensions
 * leave a pending graphic control and comments, which the next image takes. Each image is unpacked
 * by DecodeGifLzw and de-interlaced. Running out of data is signalled inside by TEndOfData and
 * turned into either a normal end or an EGifError. Once one image exists, later errors end the
 * loop and are kept in StoppedBy instead of thrown.
 */
#include "engine/layout/GifDecoder.h"

#include <algorithm>
#include <cstdio>

namespace qv {

namespace {

// Each text's position is its error code, so entries cannot be reordered or removed without
// changing the codes.
constexpr const char* ErrorTexts[] = {
    "",
    "Invalid GIF Signature Code",
    "No Local or Global Color Table for Image",
    "Unknown Graphics Extension Type",
    "Unknown Graphics Operation Code",
    "Invalid Extension Block Size",
    "", // an unrecognised extension names itself
    "Invalid Extension Block Terminator",
    "Invalid Integer Size",
    "No GIF Terminator Found",
    "Extension Block Out-Of-Order With Image Data",
    "Invalid Image Descriptor Index",
    "Invalid LZW Code Size",
    "Invalid LZW Data Format",
    "LZW Code Overflow",
    "Value Out Of Range",
    "NIL Pointer assigned",
    "Invalid Color Table Size",
    "No Image Description",
    "Invalid Bitmap Image",
    "Invalid Color Table Index",
    "Invalid Interlace Pass",
    "Invalid Bitmap",
    "Too Many Colors In Bitmap",
    "Unexpected end of file",
    "Animated GIF too large",
    "Zero width or height",
};

// Every reported error carries both its code and its text. Decode tells errors apart by Code().
[[noreturn]] void Fail(int code) {
    throw EGifError(code, GifErrorText(code));
}

// The end of the data; the block loop takes it as the trailer.
struct TEndOfData {};

} // namespace

const char* GifErrorText(int code) {
    // Codes outside the table give an empty text instead of reading past it.
    if (code < 0 || code >= static_cast<int>(std::size(ErrorTexts))) {
        return "";
    }
    return ErrorTexts[code];
}

EGifError::EGifError(int code, const std::string& text)
    : Exception("TGif: " + text), code_(code) {}

struct TGif::TReader {
    std::string_view Data;
    std::size_t Pos = 0;

    bool AtEnd() const { return Pos >= Data.size(); }
    int Byte() {
        // Reaching the end throws, so the caller's try block decides what a short file means.
        if (Pos >= Data.size()) {
            throw TEndOfData{};
        }
        return static_cast<unsigned char>(Data[Pos++]);
    }
    int Word() {
        const int lo = Byte();
        // Little-endian: bytes 0x34 0x12 give 0x1234. The low byte is read in its own statement
        // because the order of two calls in one expression is unspecified.
        return lo | (Byte() << 8);
    }
    std::string_view Bytes(std::size_t n) {
        // Pos never exceeds Data.size(), so the subtraction cannot wrap. A short read also moves
        // Pos to the end.
        if (Data.size() - Pos < n) {
            Pos = Data.size();
            throw TEndOfData{};
        }
        const std::string_view out = Data.substr(Pos, n);
        Pos += n;
        return out;
    }
    // Data sub-blocks up to the zero-length terminator, appended to `out` when given.
    void SubBlocks(std::string* out) {
        // Each sub-block is a length byte followed by that many bytes. A zero length ends the
        // chain.
        for (;;) {
            const int n = Byte();
            if (n == 0) {
                return;
            }
            const std::string_view block = Bytes(static_cast<std::size_t>(n));
            if (out != nullptr) {
                out->append(block);
            }
        }
    }
    void ColorTable(TGifColorTable& table, int count) {
        table.Count = count;
        const std::string_view rgb = Bytes(static_cast<std::size_t>(count) * 3);
        for (int i = 0; i < count; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + i * 3;
            // Each entry is packed as 0xRRGGBB from its three bytes.
            table.Colors[static_cast<std::size_t>(i)] =
                (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
};

const TGifColorTable& TGif::TableOf(const TGifImageDescriptor& image) const {
    return image.LocalTable ? image.LocalColors : GlobalTable;
}

void TGif::Decode(std::string_view bytes) {
    TReader r{bytes};
    try {
        std::string sig(r.Bytes(6));
        std::string upper = sig;
        // Letters are upper-cased only for the check, so "gif89a" is accepted while Signature
        // keeps the text as read.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        });
        if (upper != "GIF87A" && upper != "GIF89A") {
            Fail(gifInvalidSignature);
        }
        Signature = sig;
        ScreenWidth = r.Word();
        ScreenHeight = r.Word();
        const int packed = r.Byte();
        GlobalTableFlag = (packed & 0x80) != 0;
        ColorResolution = ((packed >> 4) & 7) + 1;
        Sorted = (packed & 0x08) != 0;
        BackgroundIndex = r.Byte();
        AspectRatio = r.Byte();
        if (GlobalTableFlag) {
            // The three low bits n give 2^(n+1) entries: 7 gives 256 and 0 gives 2.
            r.ColorTable(GlobalTable, 1 << ((packed & 7) + 1));
        }
    } catch (const TEndOfData&) {
        // A cut header is always fatal, since no image exists yet.
        Fail(gifUnexpectedEof);
    }

    try {
        for (;;) {
            const int label = r.Byte();
            // 0x3B is the trailer, 0x2C starts an image and 0x21 an extension. Any other byte is
            // an error.
            if (label == 0x3B) {
                break;
            }
            if (label == 0x2C) {
                if (Images.size() >= MaxFrames) {
                    StoppedBy = gifTooLarge; // the animation keeps its first frames
                    break;
                }
                ReadImage(r);
            } else if (label == 0x21) {
                ReadExtension(r);
            } else {
                Fail(gifUnknownOperationCode);
            }
        }
    } catch (const TEndOfData&) {
        // Running out of data ends the stream as its trailer would, unless an image
        // was cut short (ReadImage reports that itself).
    } catch (const EGifError& e) {
        // Errors before the first image are passed on. Later ones keep the frames read so far and
        // record the code.
        if (Images.empty()) {
            throw;
        }
        StoppedBy = e.Code();
    }
    if (Images.empty()) {
        // A valid header with no complete image fails here.
        Fail(gifNoImageDescription);
    }
}

void TGif::ReadExtension(TReader& r) {
    const int label = r.Byte();
    switch (label) {
    case 0xF9: { // graphic control
        if (r.Byte() != 4) {
            Fail(gifInvalidExtensionSize);
        }
        TGifGraphicControl c;
        const int packed = r.Byte();
        // Bits 2 to 4 hold the disposal, bit 1 user input and bit 0 transparency. Packed 0x09
        // gives disposal 2 with transparency.
        c.Disposal = (packed >> 2) & 7;
        c.UserInput = (packed & 2) != 0;
        c.Transparent = (packed & 1) != 0;
        c.DelayCs = r.Word();
        c.TransparentIndex = r.Byte();
        if (r.Byte() != 0) {
            Fail(gifInvalidExtensionTerminator);
        }
        // A later control before the same image replaces this one.
        PendingControl = c;
        return;
    }
    case 0xFE: { // comment
        std::string text;
        r.SubBlocks(&text);
        PendingComments.push_back(std::move(text));
        return;
    }
    case 0x01: // plain text: its text is not drawn
        if (r.Byte() != 12) {
            Fail(gifInvalidExtensionSize);
        }
        // The 12-byte plain-text header and its sub-blocks are skipped.
        r.Bytes(12);
        r.SubBlocks(nullptr);
        return;
    case 0xFF: { // application
        const int size = r.Byte();
        const std::string_view id = r.Bytes(static_cast<std::size_t>(size));
        // Only the first 8 of the 11 identifier bytes are compared.
        if (size == 11 && id.substr(0, 8) == "NETSCAPE") {
            const int n = r.Byte();
            if (n == 0) {
                return;
            }
            const std::string_view first = r.Bytes(static_cast<std::size_t>(n));
            if (n == 3) {
                // The loop count is the little-endian word after the sub-block's first byte: bytes
                // 01 05 00 give 5.
                LoopCount = static_cast<unsigned char>(first[1]) |
                            (static_cast<unsigned char>(first[2]) << 8);
            }
        }
        // Skips the remaining sub-blocks, including all data of other applications. The n == 0
        // case returns early because its terminator is already consumed.
        r.SubBlocks(nullptr);
        return;
    }
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "unknown extension: %04X", label);
        // The label is shown in hex, so 0x99 gives "unknown extension: 0099".
        throw EGifError(gifUnknownExtension, text);
    }
    }
}

void TGif::ReadImage(TReader& r) {
    TGifImageDescriptor image;
    std::string data;
    int fullHeight = 0;
    try {
        image.Left = r.Word();
        image.Top = r.Word();
        image.Width = r.Word();
        fullHeight = r.Word();
        // Rows below the logical screen are not kept: a 300-row image on a 200-row screen keeps
        // 200.
        image.Height = std::min(fullHeight, ScreenHeight);
        const int packed = r.Byte();
        image.LocalTable = (packed & 0x80) != 0;
        image.Interlaced = (packed & 0x40) != 0;
        image.Sorted = (packed & 0x20) != 0;
        if (image.LocalTable) {
            image.TableSize = 1 << ((packed & 7) + 1);
            r.ColorTable(image.LocalColors, image.TableSize);
        } else if (!GlobalTableFlag) {
            Fail(gifNoColorTable);
        }
        image.CodeSize = r.Byte();
        r.SubBlocks(&data);
    } catch (const TEndOfData&) {
        // An image cut off before its data ended is incomplete: it is not shown.
        Fail(gifUnexpectedEof);
    }
    // The check uses the clipped height, so a zero-height screen rejects every image.
    if (image.Width == 0 || image.Height == 0) {
        Fail(gifZeroSize);
    }
    const std::size_t w = static_cast<std::size_t>(image.Width);
    const std::size_t pixels = w * static_cast<std::size_t>(image.Height);
    // Interlaced rows come in the order of the full height, so all of them are decoded.
    const std::size_t decoded =
        image.Interlaced ? w * static_cast<std::size_t>(fullHeight) : pixels;
    // Both limits are checked before any buffer is allocated. TotalPixels counts all decoded
    // pixels over every image, including interlaced rows later dropped.
    if (decoded > MaxImagePixels || TotalPixels + decoded > MaxTotalPixels) {
        Fail(gifTooLarge);
    }
    // Pixel indices are stored as bytes, so only code sizes 1 to 8 are passed on.
    if (image.CodeSize < 1 || image.CodeSize > 8) {
        Fail(gifInvalidLzwCodeSize);
    }
    TotalPixels += decoded;
    std::vector<std::uint8_t> rows(decoded, 0);
    DecodeGifLzw(data, image.CodeSize, rows);
    if (image.Interlaced) {
        // Rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
        // every 2nd from 1.
        image.Pixels.assign(pixels, 0);
        std::size_t k = 0;
        static constexpr int start[4] = {0, 4, 2, 1};
        static constexpr int step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            // With fullHeight 10, the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3,
            // 5, 7 and 9. k counts decoded rows in that arrival order.
            for (int y = start[pass]; y < fullHeight; y += step[pass], ++k) {
                // Rows past the clipped height are decoded only to keep k in step.
                if (y < image.Height) {
                    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(k * w), w,
                                image.Pixels.begin() + static_cast<std::ptrdiff_t>(y * w));
                }
            }
        }
    } else {
        image.Pixels = std::move(rows);
    }
    // The pending control and comments belong to this image alone, so they are moved over and
    // reset before the next image.
    image.Control = PendingControl;
    image.Comments = std::move(PendingComments);
    PendingControl.reset();
    PendingComments.clear();
    Images.push_back(std::move(image));
}

void DecodeGifLzw(std::string_view data, int codeSize, std::vector<std::uint8_t>& out) {
    // Up to 11 bits is accepted here. The 4096-entry table matches 12-bit codes.
    if (codeSize < 1 || codeSize > 11) {
        throw EGifError(gifInvalidLzwCodeSize, GifErrorText(gifInvalidLzwCodeSize));
    }
    constexpr int TableSize = 4096;
    // Each entry stores the code it extends, its last byte, its first byte and its length. A
    // string is rebuilt by walking prefixes backward, without recursion.
    std::uint16_t prefix[TableSize];
    std::uint8_t suffix[TableSize];
    std::uint8_t first[TableSize];
    std::uint16_t length[TableSize];
    // With codeSize 2, codes 0 to 3 are literals, 4 clears and 5 ends. The first free entry is 6,
    // and codes start 3 bits wide.
    const int clear = 1 << codeSize;
    const int end = clear + 1;
    for (int i = 0; i < clear; ++i) {
        prefix[i] = 0;
        suffix[i] = static_cast<std::uint8_t>(i);
        first[i] = static_cast<std::uint8_t>(i);
        length[i] = 1;
    }
    int bits = codeSize + 1;
    int nextFree = clear + 2;
    int prev = -1;
    std::uint32_t acc = 0;
    int accBits = 0;
    std::size_t in = 0;
    std::size_t pos = 0;
    const std::size_t size = out.size();
    std::uint8_t* dst = out.data();

    // Writes the string of `code` at pos (the part that fits) and moves on.
    auto emit = [&](int code) {
        // Example: with size 10, pos 8 and a 4-byte string, at starts at 12. Two prefix steps
        // bring it to 10, bytes then land at 9 and 8, and pos becomes 12, which ends the main
        // loop.
        const std::size_t len = length[code];
        std::size_t at = pos + len;
        int c = code;
        // Characters beyond the buffer are walked past, not written.
        while (at > size) {
            --at;
            c = prefix[c];
        }
        while (at > pos) {
            dst[--at] = suffix[c];
            c = prefix[c];
        }
        pos += len;
    };

    // Decoding stops once `out` is full, even if codes remain.
    while (pos < size) {
        while (accBits < bits && in < data.size()) {
            // Codes are packed least significant bit first, so each new byte goes above the bits
            // still waiting.
            acc |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[in++])) << accBits;
            accBits += 8;
        }
        if (accBits < bits) {
            break; // the data ends without an end code: the rest stays index 0
        }
        // With bits 3 and acc 0b101110, the code is 0b110 = 6 and acc becomes 0b101.
        int code = static_cast<int>(acc & ((1u << bits) - 1));
        acc >>= bits;
        accBits -= bits;
        if (code == clear) {
            // A clear resets the width and the table, and the next code starts afresh.
            bits = codeSize + 1;
            nextFree = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end) {
            break;
        }
        // The first code after a start or clear only produces output, since there is no previous
        // string to extend.
        if (prev < 0) {
            if (code > end) {
                code = 0; // nothing is in the table yet
            }
            emit(code);
            prev = code;
            continue;
        }
        // A code equal to nextFree is the one code allowed that is not yet in the table. Its
        // string is prev's string plus prev's first byte.
        if (code > nextFree) {
            throw EGifError(gifInvalidLzwData, GifErrorText(gifInvalidLzwData));
        }
        // head is the first byte of the current string. It becomes the last byte of the new entry,
        // prev + head.
        const std::uint8_t head = code < nextFree ? first[code] : first[prev];
        // Once all 4096 entries exist, codes are still decoded, but no entry is added and the
        // width stays at 12 bits.
        if (nextFree < TableSize) {
            prefix[nextFree] = static_cast<std::uint16_t>(prev);
            suffix[nextFree] = head;
            first[nextFree] = first[prev];
            length[nextFree] = static_cast<std::uint16_t>(length[prev] + 1);
            ++nextFree;
            // The width grows when the next free code no longer fits. With 3-bit codes, adding
            // entry 7 makes nextFree 8, and codes become 4 bits wide.
            if (nextFree == (1 << bits) && bits < 12) {
                ++bits;
            }
        }
        emit(code);
        prev = code;
    }
}

} // namespace qv
