/*
 * Takes one run per link from the document's LinkList, skipping runs that are not links, and
 * splits them into links with a positive TabOrder and the rest. The first group is stable-sorted
 * by TabOrder and the second appended after it.
 */
#include "engine/layout/LinkTabOrder.h"

#include "engine/layout/FontObj.h"
#include "engine/layout/SectionList.h"

#include <algorithm>

namespace qv {

std::vector<TFontObj*> LinksInTabOrder(const TSectionList& document) {
    std::vector<TFontObj*> numbered;
    std::vector<TFontObj*> plain;
    int previous = 0;
    bool any = false;
    for (TFontObj* run : document.LinkList) {
        if (!run->IsLink()) {
            continue;
        }
        // Runs of one link follow each other in the list; the first stands for the link.
        const int link = run->UrlTarget->LinkNumber;
        // previous starts at 0, which may be a real link number, so any makes sure the first link
        // is always taken.
        if (any && link == previous) {
            continue;
        }
        any = true;
        previous = link;
        (run->UrlTarget->TabOrder > 0 ? numbered : plain).push_back(run);
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](const TFontObj* a, const TFontObj* b) {
        return a->UrlTarget->TabOrder < b->UrlTarget->TabOrder;
    });
    numbered.insert(numbered.end(), plain.begin(), plain.end());
    return numbered;
}

} // namespace qv
