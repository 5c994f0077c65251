/*
 * Decodes image bytes through Qt's image readers. An allocation limit is set once for the whole
 * process, and the pixel count is checked against both the header size and the decoded image.
 */
#include "platform/ImageCodecs.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <limits>

namespace qv {
namespace {

// Qt's readers count their limit in megabytes of decoded image.
void LimitAllocations() {
    // The function-local static runs the lambda once, on the first decode. At 4 bytes a pixel:
    // 25,000,000 × 4 / 1,048,576 truncates to 95, and the + 1 makes 96 megabytes.
    static const bool once = [] {
        const std::size_t megabytes = MaxImagePixels * 4 / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(static_cast<int>(megabytes));
        return true;
    }();
    (void)once;
}

bool TooLarge(const QSize& size) {
    return size.isValid() &&
           static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) >
               MaxImagePixels;
}

} // namespace

bool DecodeWithQt(std::string_view data, const char* format, QImage& out, std::string& error) {
    LimitAllocations();
    out = QImage();
    if (data.empty()) {
        error = "no data";
        return false;
    }
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "too much data";
        return false;
    }
    // Qt sizes are int-based, hence the check above. fromRawData wraps the caller's bytes without
    // copying, so data must outlive the reader.
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);

    // Icons hold several images: take the 32 by 32 one, the size icons are drawn at.
    if (reader.imageCount() > 1 && qstrcmp(format, "ico") == 0) {
        // At most 256 images are tried; if none is 32x32 the reader goes back to the first.
        for (int i = 0; i < reader.imageCount() && i < 256; ++i) {
            if (!reader.jumpToImage(i))
                break;
            if (reader.size() == QSize(32, 32))
                break;
        }
        if (reader.size() != QSize(32, 32))
            reader.jumpToImage(0);
    }
    // TooLarge ignores an unknown (invalid) header size, so the decoded size is checked again
    // after reading.
    if (TooLarge(reader.size())) {
        error = "image too large";
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = reader.errorString().toStdString();
        if (error.empty())
            error = "cannot decode image";
        return false;
    }
    if (TooLarge(image.size())) {
        error = "image too large";
        return false;
    }
    out = std::move(image);
    return true;
}

} // namespace qv
