#pragma once
// Inline elements with a border or background: where they start and end in the source,
// and, worked out after each layout, in document character indices (painting draws their
// boxes line by line).

#include "engine/layout/BorderPainter.h"
#include "engine/parse/Properties.h"

#include <vector>

namespace qv {

class TSectionList;

struct InlineRec {
    int StartBDoc = 0; // source positions
    int EndBDoc = 0;
    std::int32_t Ident = 0; // the property set's serial number
    int StartB = 0;         // character indices, made from the source positions
    int EndB = 0;
    TBoxValues MargArray;
    TSideColors BorderColors{}; // left, top, right, bottom
    TSideStyles BorderStyles{};
};

class TInlineList {
public:
    explicit TInlineList(const TSectionList* document) : Document(document) {}

    // The parser meets the start and the end of such an element.
    void AddStart(const TProperties& props, int sourcePosition);
    void AddEnd(std::int32_t ident, int sourcePosition);
    void Clear() { Records.clear(); }
    // After every layout the indices are made again on first use.
    void MarkForConversion() { Converted = false; }

    std::size_t Count() const { return Records.size(); }
    const InlineRec& operator[](std::size_t i) const { return Records[i]; }
    // 99999999 for a record number outside the list.
    int StartIndex(int n);
    int EndIndex(int n);

private:
    void Convert();
    const TSectionList* Document;
    std::vector<InlineRec> Records;
    bool Converted = false;
};

} // namespace qv
