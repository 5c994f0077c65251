#pragma once
// Objects placed in a section's text by one placeholder character: images and panels.
// This base holds what lines and floats need (box size, alignment, spaces); pictures,
// panels and painting extend it.

#include "engine/layout/LayoutTypes.h"
#include "engine/parse/IDNameList.h"
#include "platform/Colors.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TFontObj;

// Alignment codes of objects in a line.
enum : int {
    AlignNone = 0,
    AlignTop = 1,
    AlignMiddle = 2,
    AlignBottom = 3,
    AlignBaseline = 4,
    AlignFloatLeft = 5,
    AlignFloatRight = 6,
    // Style sheet placements that HTML's ALIGN has no word for.
    AlignLineTop = 7,     // top at the top of the line
    AlignLineBottom = 8,  // bottom at the bottom of the line
    AlignTextTop = 9,     // top at the top of the surrounding text
    AlignTextBottom = 10, // bottom at the bottom of the surrounding text
    AlignRaised = 11      // on the baseline, raised by Raise pixels (lowered when negative)
};

class TFloatingObj : public TIDObject {
public:
    TFloatingObj() = default;
    ~TFloatingObj() override = default;

    int YPosition() const override { return DrawYY; }
    // Works out the box size against the width and height bases (percentages).
    virtual void Layout(TCanvas* canvas, int heightBasis, int widthBasis, TFontObj* font);
    virtual std::unique_ptr<TFloatingObj> Clone() const;
    // Copies the box, alignment, spaces and texts (what every copy shares).
    void CopyBoxTo(TFloatingObj& copy) const;
    // Paints the box (ImageWidth by ImageHeight) with its outer top-left corner at (x, y);
    // textColor is the colour of the run the object sits in.
    virtual void Draw(TCanvas& canvas, int x, int y, TColor textColor, bool focused);

    // Panels are hosted windows: hit tests for pictures pass them by.
    virtual bool IsPanel() const { return false; }
    // The pointer's state over the object: 0 none, 1 over it, 2 pressed on it.
    virtual void SetHoverState(int state) { HoverState = state; }

    // ALIGN as pictures and panels read it; any other value leaves the alignment.
    void ReadAlign(std::string_view value);
    // ALT without trailing line ends: sets Alt (decoded) and returns the text as written.
    std::string ReadAlt(std::string value, int codePage);

    bool IsFloat() const { return Align == AlignFloatLeft || Align == AlignFloatRight; }
    int FullWidth() const { return ImageWidth + HSpaceL + HSpaceR; }
    int FullHeight() const { return ImageHeight + VSpaceT + VSpaceB; }

    int Pos = 0; // character offset in the section
    int ImageHeight = 0;
    int ImageWidth = 0;
    int Align = AlignBaseline;
    int Raise = 0; // pixels above the baseline, for AlignRaised
    int FloatX = 0; // for a float: x relative to the section's left edge
    int HSpaceL = 0;
    int HSpaceR = 0;
    int VSpaceT = 0;
    int VSpaceB = 0;
    int SpecWidth = -1; // pixels, or percent when PercentWidth
    int SpecHeight = -1;
    bool PercentWidth = false;
    bool PercentHeight = false;
    std::string Title;
    std::u16string Alt;
    bool SizeFixed = false;
    int LineY = 0; // document y of the line (or, for a float, the y it was placed at)
    int DrawYY = 0;
    int DrawX = 0;
    bool NoBorder = false;
    int BorderSize = 0;
    int HoverState = 0;
};

} // namespace qv
