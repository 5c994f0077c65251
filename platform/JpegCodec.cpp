// JPEG decoding through libjpeg. libjpeg reports fatal errors through a callback that must
// not return; we leave through longjmp to the decode function, so nothing between the
// setjmp and libjpeg's calls may own resources that need destructors: the state that
// survives lives behind a pointer made before the jump target.

#include "platform/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace qv {
namespace {

// Progressive files can ask for thousands of scans over one coefficient buffer; no real
// picture needs more than a few dozen, and a cap keeps hostile files from taking minutes.
constexpr int MaxScans = 500;
constexpr int MaxWarnings = 1000;

struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    int Warnings;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, err->Message);
    std::longjmp(err->Jump, 1);
}

void EmitMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    // Corrupt data produces a warning per damaged block; past a bound, give up.
    auto* err = reinterpret_cast<TJpegError*>(info->err);
    if (++err->Warnings > MaxWarnings) {
        std::strncpy(err->Message, "too many errors in JPEG data", sizeof err->Message - 1);
        std::longjmp(err->Jump, 1);
    }
}

void OutputMessage(j_common_ptr) {}

void Progress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > MaxScans) {
        auto* err = reinterpret_cast<TJpegError*>(info->err);
        std::strncpy(err->Message, "too many scans in JPEG data", sizeof err->Message - 1);
        std::longjmp(err->Jump, 1);
    }
}

struct TJpegState {
    jpeg_decompress_struct Info;
    TJpegError Error;
    jpeg_progress_mgr ProgressManager;
    QImage Image;
    bool Created = false;
    bool Cmyk = false;
    bool Grayscale = false;
};

// All libjpeg work; returns false after a libjpeg error.
bool Run(TJpegState* s, const unsigned char* data, unsigned long size) {
    if (setjmp(s->Error.Jump) != 0)
        return false;
    jpeg_create_decompress(&s->Info);
    s->Created = true;
    s->Info.progress = &s->ProgressManager;
    jpeg_mem_src(&s->Info, data, size);
    jpeg_read_header(&s->Info, TRUE);

    const std::size_t pixels = static_cast<std::size_t>(s->Info.image_width) *
                               static_cast<std::size_t>(s->Info.image_height);
    if (pixels == 0 || pixels > MaxImagePixels) {
        std::strncpy(s->Error.Message, "image too large", sizeof s->Error.Message - 1);
        return false;
    }
    s->Grayscale = s->Info.jpeg_color_space == JCS_GRAYSCALE;
    s->Cmyk = s->Info.jpeg_color_space == JCS_CMYK || s->Info.jpeg_color_space == JCS_YCCK;
    s->Info.out_color_space = s->Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&s->Info);

    const int width = static_cast<int>(s->Info.output_width);
    const int height = static_cast<int>(s->Info.output_height);
    s->Image = QImage(width, height, QImage::Format_RGB32);
    if (s->Image.isNull()) {
        std::strncpy(s->Error.Message, "out of memory", sizeof s->Error.Message - 1);
        return false;
    }
    s->Image.fill(0xFF808080u);
    JSAMPARRAY row = nullptr;
    if (s->Cmyk)
        row = (*s->Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s->Info), JPOOL_IMAGE,
                                           static_cast<JDIMENSION>(width) * 4, 1);
    while (s->Info.output_scanline < s->Info.output_height) {
        const int y = static_cast<int>(s->Info.output_scanline);
        if (!s->Cmyk) {
            JSAMPROW target = s->Image.scanLine(y);
            jpeg_read_scanlines(&s->Info, &target, 1);
            continue;
        }
        jpeg_read_scanlines(&s->Info, row, 1);
        auto* out = reinterpret_cast<std::uint32_t*>(s->Image.scanLine(y));
        const JSAMPLE* in = row[0];
        // Adobe writes CMYK inverted; every JPEG encoder since follows it.
        for (int x = 0; x < width; ++x, in += 4) {
            const unsigned k = in[3];
            const unsigned r = in[0] * k / 255;
            const unsigned g = in[1] * k / 255;
            const unsigned b = in[2] * k / 255;
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&s->Info);
    return true;
}

} // namespace

bool DecodeJpeg(std::string_view data, QImage& out, bool& grayscale, std::string& error) {
    out = QImage();
    grayscale = false;
    if (data.size() < 4 || static_cast<unsigned char>(data[0]) != 0xFF ||
        static_cast<unsigned char>(data[1]) != 0xD8) {
        error = "not a JPEG image";
        return false;
    }
    auto state = std::make_unique<TJpegState>();
    TJpegState* s = state.get();
    std::memset(&s->Info, 0, sizeof s->Info);
    s->Info.err = jpeg_std_error(&s->Error.Manager);
    s->Error.Manager.error_exit = ErrorExit;
    s->Error.Manager.emit_message = EmitMessage;
    s->Error.Manager.output_message = OutputMessage;
    s->Error.Message[0] = '\0';
    s->Error.Warnings = 0;
    s->ProgressManager.progress_monitor = Progress;

    const bool ok = Run(s, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<unsigned long>(data.size()));
    if (s->Created)
        jpeg_destroy_decompress(&s->Info);
    if (!ok) {
        error = s->Error.Message[0] != '\0' ? s->Error.Message : "cannot decode JPEG image";
        return false;
    }
    grayscale = s->Grayscale;
    out = std::move(s->Image);
    return true;
}

} // namespace qv
