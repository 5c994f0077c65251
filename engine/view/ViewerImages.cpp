// Pictures that come after the page: an image request may answer with the wait stream,
// and the application hands the picture over later through InsertImage.

#include "engine/layout/ImageLoad.h"
#include "engine/view/Htmlview.h"
#include "platform/PaintPanel.h"

#include <cctype>

namespace qv {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    const auto trimmed = [](const std::string& s) {
        std::size_t from = 0;
        std::size_t to = s.size();
        while (from < to && static_cast<unsigned char>(s[from]) <= ' ') {
            ++from;
        }
        while (to > from && static_cast<unsigned char>(s[to - 1]) <= ' ') {
            --to;
        }
        return std::string_view(s).substr(from, to - from);
    };
    const std::string_view x = trimmed(a);
    const std::string_view y = trimmed(b);
    if (x.size() != y.size()) {
        return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(x[i])) !=
            std::toupper(static_cast<unsigned char>(y[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

TMemoryStream* THTMLViewer::WaitStream() {
    return &ImageWaitStream();
}

bool THTMLViewer::InsertImage(const std::string& src, TMemoryStream* stream) {
    if (FProcessing) {
        return false;
    }
    TSectionList& doc = *FSectionList;
    const std::string bytes =
        stream != nullptr && stream != WaitStream() ? stream->ToString() : std::string();
    bool resized = false;
    const int served = DeliverImage(doc, src, bytes, resized);
    bool background = false;
    if (FBackgroundWaiting && SameName(src, viewer_doc::BackgroundName(doc))) {
        FBackgroundWaiting = false;
        background = viewer_doc::SetBackgroundImage(doc, bytes);
    }
    if (served == 0 && !background) {
        return false;
    }
    if (resized) {
        // Keep the reader where they were: the position survives the new layout.
        const std::uint32_t position = Position();
        DoLayout();
        SetPosition(position);
    }
    FPaintPanel->Invalidate();
    return true;
}

} // namespace qv
