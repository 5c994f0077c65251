#pragma once
// The record of a link: the one the parser is inside, and, copied, the link of each
// laid-out text run or image.

#include <cstdint>
#include <string>

namespace qv {

// A span of source positions; -1 while unset.
struct TutText {
    std::int32_t Start = -1;
    std::int32_t Last = -1;
};

class TUrlTarget {
public:
    std::string Url;
    std::string TargetName;
    std::int32_t LinkNumber = 0;
    std::string AttributeText; // the A tag's attributes as NAME=value lines, CR LF between
    std::int32_t TabOrder = 0;
    TutText Span;

    // Starts a new link at a source position; the link number comes from a counter that
    // increases with every link started in any document.
    void Start(std::string url, std::string target, std::string attributeText,
               std::int32_t startPosition, std::int32_t tabOrder = 0);
    void Assign(const TUrlTarget& other) { *this = other; }
    void Clear();

    std::int32_t StartPosition() const { return Span.Start; }
    std::int32_t LastPosition() const { return Span.Last; }

    // Writes the end position into this record and into every record at the end of
    // `pieces` that belongs to the same link, walking back from the last one while the
    // link numbers match, so every piece of a link knows where it ends. `get` maps a list
    // item to its link record, or to nullptr for items without one.
    template <class List, class Get> void SetLast(List& pieces, std::int32_t last, Get get) {
        Span.Last = last;
        for (auto it = pieces.end(); it != pieces.begin();) {
            --it;
            TUrlTarget* piece = get(*it);
            if (piece == nullptr || piece->LinkNumber != LinkNumber) {
                break;
            }
            piece->Span.Last = last;
        }
    }
};

} // namespace qv
