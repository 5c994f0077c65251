/*
 * Records each inline element with a border or background by source positions as the parser meets
 * its start and end, and turns those positions into character indices only when asked. Any
 * AddStart or AddEnd clears Converted, and the next StartIndex or EndIndex converts every record
 * at once through the document.
 */
#include "engine/layout/InlineList.h"

#include "engine/layout/SectionList.h"

namespace qv {

void TInlineList::AddStart(const TProperties& props, int sourcePosition) {
    InlineRec r;
    r.StartBDoc = sourcePosition;
    r.EndBDoc = sourcePosition;
    r.Ident = props.Serial;
    r.MargArray = props.GetBoxValues(200, 200, props.EmPixels, props.ExPixels);
    BorderSidesOf(props, r.BorderColors, r.BorderStyles);
    Records.push_back(r);
    Converted = false;
}

void TInlineList::AddEnd(std::int32_t ident, int sourcePosition) {
    // Searching from the back gives the end to the latest opened record with this serial; an ident
    // with no record changes nothing.
    for (auto it = Records.rbegin(); it != Records.rend(); ++it) {
        if (it->Ident == ident) {
            it->EndBDoc = sourcePosition;
            break;
        }
    }
    Converted = false;
}

void TInlineList::Convert() {
    for (InlineRec& r : Records) {
        r.StartB = Document != nullptr ? Document->IndexOfSourcePos(r.StartBDoc, false) : -1;
        r.EndB = Document != nullptr ? Document->IndexOfSourcePos(r.EndBDoc, false) : -1;
        // Equal indices would make an empty range, so the start moves back one index to cover the
        // preceding character.
        if (r.StartB == r.EndB) {
            --r.StartB;
        }
    }
    Converted = true;
}

int TInlineList::StartIndex(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= Records.size()) {
        return 99999999;
    }
    if (!Converted) {
        Convert();
    }
    return Records[static_cast<std::size_t>(n)].StartB;
}

int TInlineList::EndIndex(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= Records.size()) {
        return 99999999;
    }
    if (!Converted) {
        Convert();
    }
    return Records[static_cast<std::size_t>(n)].EndB;
}

} // namespace qv
