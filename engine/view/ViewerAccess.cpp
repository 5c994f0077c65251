// The viewer's page as assistive technology reads it: the tree and the text are built
// from the laid-out document only when asked, and dropped whenever the page is laid out
// again or the keyboard focus moves to another link.

#include "engine/layout/AccessTree.h"
#include "engine/view/Htmlview.h"
#include "platform/PaintPanel.h"
#include "platform/SystemMetrics.h"

#include <algorithm>

namespace qv {

void THTMLViewer::WireAccessibility() {
    FPaintPanel->OnAccessTree = [this]() -> const TAccessNode* {
        if (FSectionList == nullptr) {
            return nullptr;
        }
        if (FAccessTree == nullptr) {
            FAccessTree = std::make_unique<TAccessNode>(BuildAccessTree(*FSectionList));
        }
        return FAccessTree.get();
    };
    FPaintPanel->OnAccessText = [this]() -> const TAccessText* {
        if (FSectionList == nullptr) {
            return nullptr;
        }
        if (FAccessText == nullptr) {
            FAccessText = std::make_unique<TAccessText>(BuildAccessText(*FSectionList));
        }
        return FAccessText.get();
    };
    FPaintPanel->OnAccessOrigin = [this] {
        return TPoint{HScrollBarPosition(), VScrollBarPosition()};
    };
    FPaintPanel->OnAccessSelection = [this] {
        const int a = SelStart();
        const int b = SelEnd();
        return std::pair<int, int>{std::min(a, b), std::max(a, b)};
    };
    // Following a link from a screen reader is pressing Enter on it.
    FPaintPanel->OnAccessActivate = [this](int linkNumber) {
        if (FSectionList == nullptr) {
            return;
        }
        for (const viewer_doc::TLinkRun& run : viewer_doc::Links(*FSectionList)) {
            if (run.LinkNumber == linkNumber) {
                const std::string url = run.Url;
                std::weak_ptr<bool> alive = FAlive;
                PostCall([this, alive, url]() {
                    if (!alive.expired() && *alive.lock()) {
                        HotSpotClick(url);
                    }
                });
                return;
            }
        }
    };
}

void THTMLViewer::AccessChanged() {
    FAccessTree.reset();
    FAccessText.reset();
    FPaintPanel->AccessTreeChanged();
}

} // namespace qv
