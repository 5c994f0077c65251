/*
 * Recognises SVG documents by their first bytes and renders them into alpha bitmaps. LooksLikeSvg
 * checks the start of the data. DecodeSvg parses it with QSvgRenderer and picks a pixel size: the
 * declared size, found by DeclaresSize, else the view box, else 300 × 150. It shrinks that size to
 * fit MaxSvgSide and MaxSvgPixels, then paints onto a transparent image.
 */
#include "platform/SvgPicture.h"

#include "platform/ImageCodecs.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Larger files are no logo or diagram a page shows; refusing them keeps parse time bounded.
constexpr std::size_t MaxSvgBytes = 8u << 20;

// Only `text` is folded to lower case, so `prefix` must already be written in lower case.
bool SameAsciiPrefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Whether the root element declares a size of its own (width, height or viewBox); Qt takes
// 100 x 100 for one that does not, browsers 300 x 150.
bool DeclaresSize(std::string_view bytes) {
    // The search for the root tag is case-sensitive, and an unclosed tag is taken to run to the
    // end of the bytes.
    const auto open = bytes.find("<svg");
    if (open == std::string_view::npos) {
        return false;
    }
    const auto close = bytes.find('>', open);
    const std::string_view tag =
        bytes.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    for (const std::string_view name : {"width", "height", "viewBox"}) {
        // An attribute counts only when whitespace comes before its name and '=' follows, possibly
        // after whitespace. So `stroke-width=` does not match, because '-' precedes the name. `at`
        // is never 0, since the tag starts with "<svg".
        for (auto at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            const char before = tag[at - 1];
            auto after = at + name.size();
            while (after < tag.size() && (tag[after] == ' ' || tag[after] == '\t' ||
                                          tag[after] == '\r' || tag[after] == '\n')) {
                ++after;
            }
            if ((before == ' ' || before == '\t' || before == '\r' || before == '\n') &&
                after < tag.size() && tag[after] == '=') {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool LooksLikeSvg(std::string_view bytes) {
    // Only the first 4096 bytes are examined. A UTF-8 byte-order mark and leading whitespace are
    // skipped.
    std::string_view head = bytes.substr(0, 4096);
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        head.remove_prefix(3);
    }
    const auto start = head.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || head[start] != '<') {
        return false;
    }
    head.remove_prefix(start);
    // A leading root tag matches in any case, such as "<SVG". A later "<svg" after a prolog must
    // be lower case. Text such as "<html>" returns false.
    if (SameAsciiPrefix(head, "<svg")) {
        return true;
    }
    // A prolog, a comment or a doctype first: the root element must still be svg.
    if (!SameAsciiPrefix(head, "<?xml") && !SameAsciiPrefix(head, "<!")) {
        return false;
    }
    return head.find("<svg") != std::string_view::npos;
}

std::unique_ptr<TBitmap> DecodeSvg(std::string_view bytes, std::string& error) {
    if (bytes.size() > MaxSvgBytes) {
        error = "SVG picture too large";
        return nullptr;
    }
    QSvgRenderer renderer(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!renderer.isValid()) {
        error = "damaged SVG picture";
        return nullptr;
    }
    // Used when the root element declares no size; renderer.defaultSize would give 100 × 100 in
    // that case.
    double w = 300;
    double h = 150;
    if (DeclaresSize(bytes)) {
        w = renderer.defaultSize().width();
        h = renderer.defaultSize().height();
    }
    if (!(w > 0 && h > 0)) {
        const QRectF box = renderer.viewBoxF();
        w = box.width();
        h = box.height();
    }
    // Non-finite or non-positive results from both sources also end at 300 × 150.
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        w = 300;
        h = 150;
    }
    // Scale a declared giant down to the bounds, keeping its shape.
    double shrink = std::min({1.0, MaxSvgSide / w, MaxSvgSide / h});
    // Example: a declared 10000 × 5000 first shrinks by 0.4096 to 4096 × 2048, which is 8,388,608
    // pixels. The extra factor of about 0.6905 gives 2828 × 1414, just under 4,000,000.
    if (w * shrink * h * shrink > static_cast<double>(MaxSvgPixels)) {
        shrink *= std::sqrt(static_cast<double>(MaxSvgPixels) / (w * shrink * h * shrink));
    }
    // The clamp keeps at least one pixel per side, so a declared 0.3 × 0.3 still gives a 1 × 1
    // image.
    const int width = std::clamp(static_cast<int>(std::lround(w * shrink)), 1, MaxSvgSide);
    const int height = std::clamp(static_cast<int>(std::lround(h * shrink)), 1, MaxSvgSide);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        error = "no memory for the SVG picture";
        return nullptr;
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    auto bitmap = std::make_unique<TBitmap>();
    // The drawing is done in premultiplied alpha and then handed to the bitmap as plain ARGB32.
    SetBitmapImage(*bitmap, image.convertToFormat(QImage::Format_ARGB32));
    bitmap->SetHasAlpha(true);
    return bitmap;
}

} // namespace qv
