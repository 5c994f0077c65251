#pragma once
// Shared vocabulary of the document model: the class family's forward declarations, the
// placeholder characters that stand for objects in section text, the break flags, the
// record of values every Layout call receives, and the layout failure.

#include "platform/Exception.h"

#include <utility>
#include <string>

namespace qv {

class TCanvas;
class IndentManager;
class TSectionList;
class TSectionBase;
class TSection;
class TPreFormated;
class TBlock;
class TBodyBlock;
class TBlockLI;
class THRBlock;
class THorzLine;
class TPage;
class TCellBasic;
class TCell;
class TBlockCell;
class TCellObjCell;
class TFontObj;
class TFloatingObj;
class TImageObj;
class TPanelObj;
class TFormControlObj;
// Built with tables and images.
class ThtmlTable;
class TTableBlock;
class TTableAndCaptionBlock;

// Placeholder characters in section text; each occupies one character index.
inline constexpr char16_t FormControlChar = 2;
inline constexpr char16_t ImageChar = 4;
inline constexpr char16_t BreakChar = 8;
inline constexpr char16_t SoftHyphen = 0x00AD;
inline constexpr char16_t NoBreakSpace = 0x00A0;

// Break flags, one per character of a section.
inline constexpr char BrkYes = 'y';
inline constexpr char BrkNo = 'n';
inline constexpr char BrkSoftHyphen = 's';
inline constexpr char BrkWbr = 'a';

// InnerTop of a section that has never been laid out.
inline constexpr int NotLaidOut = 999999999;

// Text alignment of a section, and a block's own alignment.
enum class TTextAlign { Left = 1, Center = 2, Right = 3, Justify = 4 };

// What a section gets when it is laid out. `X` is the left edge it may use, `Y` its top,
// `Width` the width to lay out in; heights resolve percentages (AvailableHeight when
// positive, else ContainerHeight); XRef/YRef are the origin of absolutely positioned
// descendants.
struct TLayoutPlace {
    TCanvas* Canvas = nullptr;
    IndentManager* Indents = nullptr;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int ContainerHeight = 0;
    int AvailableHeight = 0;
    int XRef = 0;
    int YRef = 0;

    int HeightBasis() const { return AvailableHeight > 0 ? AvailableHeight : ContainerHeight; }
};

// The items of an owning list as plain pointers, for range loops.
template <class Iterator> class TPtrRange {
public:
    class TIter {
    public:
        explicit TIter(Iterator i) : It(i) {}
        auto operator*() const { return It->get(); }
        TIter& operator++() {
            ++It;
            return *this;
        }
        bool operator!=(const TIter& other) const { return It != other.It; }

    private:
        Iterator It;
    };
    TPtrRange(Iterator b, Iterator e) : B(b), E(e) {}
    TIter begin() const { return TIter(B); }
    TIter end() const { return TIter(E); }

private:
    Iterator B;
    Iterator E;
};

template <class List> auto Ptrs(const List& list) {
    return TPtrRange<decltype(list.begin())>(list.begin(), list.end());
}

// A section that cannot be laid out; its flow reports the message and drops it.
class EProcessError : public Exception {
public:
    using Exception::Exception;
};

} // namespace qv
