// The document's pointer state: which link run and which image lie under the mouse, and
// the keyboard focus flag of links.

#include "engine/layout/FloatingObj.h"
#include "engine/layout/FontObj.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/SpecialBlocks.h"

namespace qv {
namespace {

// Two runs count as the same link when they are one object, or when both carry a UrlTarget with
// the same LinkNumber, such as one link split over several runs.
bool SameLink(const TFontObj* a, const TFontObj* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->UrlTarget && b->UrlTarget &&
           a->UrlTarget->LinkNumber == b->UrlTarget->LinkNumber;
}

} // namespace

int TSectionList::GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link,
                            TFormControlObj*& control, std::string& title) {
    TFontObj* oldLink = ActiveLink;
    TFloatingObj* oldImage = ActiveImage;
    // Clearing first means any hover that this walk does not set again counts as gone when
    // compared with the saved values below.
    ActiveLink = nullptr;
    ActiveImage = nullptr;
    link = nullptr;
    control = nullptr;
    title.clear();
    int found = TCell::GetLinkAt(canvas, x, y, link, control, title);
    if ((found & TitleFound) == 0) {
        // The body's title shows anywhere over the page, below its content too.
        for (TSectionBase* s : Ptrs(*this)) {
            const auto* body = dynamic_cast<const TBodyBlock*>(s);
            if (body != nullptr && !body->BlockTitle.empty() && !body->DisplayNone) {
                title = body->BlockTitle;
                found |= TitleFound;
                break;
            }
        }
    }
    if (!SameLink(oldLink, ActiveLink)) {
        // Without LinksActive, ActiveLink still changes, but no hover flag is set and nothing is
        // repainted.
        if (LinksActive) {
            if (oldLink != nullptr) {
                SetLinkHover(oldLink, false);
            }
            if (ActiveLink != nullptr) {
                SetLinkHover(ActiveLink, true);
            }
            if (OnInvalidate) {
                OnInvalidate();
            }
        }
    }
    if (oldImage != ActiveImage) {
        if (oldImage != nullptr) {
            oldImage->SetHoverState(0);
        }
        if (ActiveImage != nullptr) {
            // The hover state is 2 while the left button is down, 1 otherwise, and 0 when the
            // pointer leaves.
            ActiveImage->SetHoverState(LeftButtonDown ? 2 : 1);
        }
    }
    return found;
}

void TSectionList::ClearHover() {
    // A repaint is requested on every call, even when nothing was hovered.
    if (OnInvalidate) {
        OnInvalidate();
    }
    if (ActiveLink != nullptr && LinksActive) {
        SetLinkHover(ActiveLink, false);
    }
    ActiveLink = nullptr;
    if (ActiveImage != nullptr) {
        ActiveImage->SetHoverState(0);
    }
    ActiveImage = nullptr;
}

void TSectionList::SetActiveImageState(int state) {
    if (ActiveImage != nullptr) {
        ActiveImage->SetHoverState(state);
    }
}

void TSectionList::SetLinkFocus(TFontObj* run, bool focused) {
    if (run == nullptr || !run->UrlTarget) {
        return;
    }
    const int link = run->UrlTarget->LinkNumber;
    // Every run in LinkList that has the same LinkNumber gets the flag, so a link split over
    // several runs gains or loses focus as a whole.
    for (TFontObj* r : LinkList) {
        if (r->UrlTarget && r->UrlTarget->LinkNumber == link) {
            r->Focused = focused;
        }
    }
}

} // namespace qv
