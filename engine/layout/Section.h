#pragma once
// A run of inline content broken into lines: text with placeholders for objects, controls
// and line breaks, a break flag per character, font runs, floating objects and, after
// layout, the lines. TPreFormated is the same for PRE text, breaking only at line breaks.

#include "engine/layout/FloatingObj.h"
#include "engine/layout/FontObj.h"
#include "engine/layout/SectionBase.h"
#include "engine/parse/FreeList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class TAttributeList;
class TProperties;
class TokenObj;

// A character offset in the section and the source position of that character; the
// positions of the characters after it run on by one until the next pair.
struct IndexObj {
    int Pos = 0;
    int Index = 0;
};

// A piece of an inline border or background crossing a line: the element (its record in the
// document's inline list), the characters of the line it covers, and whether the element
// opens before the line or goes on after it (that side then has no border and no padding).
// Painting measures the rest: the x of its first and last character and the extent of its
// content, in window coordinates.
struct BorderRec {
    int Start = 0; // section offsets, End exclusive
    int End = 0;
    int Record = 0;
    bool OpenStart = false;
    bool OpenEnd = false;
    int X1 = 0;
    int X2 = 0;
    int Top = 0;
    int Bottom = 0;
    bool Seen = false; // some of its content was placed
};

struct LineRec {
    int Start = 0;       // offset of the first character
    int SpaceBefore = 0; // pixels above the text
    int SpaceAfter = 0;  // pixels below the text
    int LineHt = 0;      // text height of the tallest run
    int LineImgHt = 0;   // height including objects that reach below
    int Ln = 0;          // character count
    int Descent = 0;
    int LineIndent = 0; // x of the first character relative to the section's left edge
    int DrawX = 0;
    int DrawWidth = 0; // available width at the line's y
    int SpaceCount = 0; // justified lines: spaces to widen
    int Extra = 0;      // justified lines: pixels spread over them
    std::vector<BorderRec> BorderList;
    bool FirstDraw = false; // border pieces must be recomputed before the next paint
    bool Shy = false;       // ends at a removed soft hyphen

    int Advance() const { return LineHt + SpaceBefore + SpaceAfter; }
};

class TSection : public TSectionBase {
public:
    TSection(TSectionList* document, TCellBasic* cell, TProperties& props,
             const TUrlTarget* currentUrl, const TAttributeList* attributes,
             bool firstLineIndent);
    TSection(TSectionList* document, const TSection& source);
    ~TSection() override;

    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override;
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    int Draw(TCanvas& canvas, const TRect& clip, int clipWidth, int x, int xRef,
             int yRef) override;
    void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) override;
    const char* KindName() const override { return "Section"; }

    int SourcePosOf(int index) const override;
    int IndexOfSourcePos(int sourcePosition, bool backwards) const override;
    bool CharAt(int index, char16_t& ch, TIDObject*& object) override;
    // Hit testing, the caret, selection text and find, measured like the painted lines.
    int GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link, TFormControlObj*& control,
                  std::string& title) override;
    bool GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object) override;
    int CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY, int& caretHeight,
                    bool& inText) override;
    bool IndexToXY(TCanvas& canvas, int index, int& x, int& y) override;
    void AddSelectedText(SelTextCount& sink) override;
    int FindForward(int fromIndex, const std::u16string& text, bool matchCase) override;
    int FindBackward(int fromIndex, const std::u16string& text, bool matchCase) override;
    void FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits) override;
    // Find in the section's own characters, inline boxes left out.
    int FindForwardInText(int fromIndex, const std::u16string& text, bool matchCase);
    int FindBackwardInText(int fromIndex, const std::u16string& text, bool matchCase);
    // Document y of the top of the line holding a character offset of this section.
    int LineTopOf(int offset) const;

    virtual void AddChar(char16_t ch, int sourcePosition);
    virtual void AddText(const TokenObj& token);
    virtual void Finish(int sourcePosition);

    // The parser's font changes: a new run at the current length, or the empty last run's
    // font replaced. Text transform and the no-break state follow the properties given.
    void ChangeFont(TProperties& props);
    // A link starts (url set) or ends (url empty); the new run carries the target.
    void HRef(bool start, TProperties& props, const TUrlTarget& url);
    // An image or panel at the current offset, with placeholder 4.
    TFloatingObj* AddFloatingObj(std::unique_ptr<TFloatingObj> object, int sourcePosition);
    // A WBR element: a line may break after the last character, also inside NOBR.
    void AddWbr();
    // A named anchor in this section keeps it alive even when empty.
    void MarkAnchor() { AnchorName = true; }

    // Whether the section has nothing to show and may be dropped from its flow.
    virtual bool Droppable() const { return Buff.empty() && ClearAttr == 0 && !AnchorName; }
    // Removes the section's traces from the document (link runs, its ID) before dropping.
    void Unregister();
    bool IsCopyDocument() const;

    int SectionNumber = 0;
    std::u16string Buff;
    std::string Brk;
    std::vector<int> SIndexList; // source positions while building
    std::vector<IndexObj> XP;    // compressed source positions after Finish
    TFontList Fonts;
    TFreeList<TFloatingObj> Images;
    std::vector<TFormControlObj*> FormControls; // owned by their form
    TFreeList<LineRec> Lines;
    TTextAlign Justify = TTextAlign::Left;
    int ClearAttr = 0;
    int LineHeight = -1;
    int FirstLineIndent = 0;
    bool IndentIsPercent = false;
    bool BreakWord = false;
    bool AnchorName = false;
    bool NoBreak = false;     // text added now lies inside NOBR
    int TextTransform = 0;    // 1 uppercase, 2 lowercase
    bool SmallCaps = false;   // font-variant small-caps in the current properties
    bool SmallActive = false; // the "small" element is open for small capitals
    // Small capitals: the parser opens (true) or closes (false) a "small" element on its
    // property stack and changes the font; the section calls it where the size switches.
    std::function<void(bool small)> OnSmallCaps;
    int LayoutX = 0;          // the x the lines were laid out from

protected:
    // Adds a font run at the current length, replacing an empty last run, and lists a
    // link run with the document.
    void PushFontRun(std::unique_ptr<TFontObj> run);
    // Each line-building step of the layout, shared with TPreFormated.
    int LayoutLines(const TLayoutPlace& at, int& cursor, int& maxWidth, bool wrap);
    void ComputeWidthRange(TCanvas* canvas, int& minWidth, int& maxWidth);
    void BuildIndexList();
    // Appends the closing space; an empty last run moves behind it.
    void AppendFinalSpace(int sourcePosition);
    int MinWidthCache = 0;
    int MaxWidthCache = 0;
    bool WidthCached = false;

    friend class TLineBuilder;
};

class TPreFormated : public TSection {
public:
    using TSection::TSection;
    std::unique_ptr<TSectionBase> Duplicate(TSectionList* document) const override;
    int Layout(const TLayoutPlace& at, int& cursor, int& maxWidth) override;
    void WidthRange(TCanvas* canvas, int& minWidth, int& maxWidth) override;
    void Finish(int sourcePosition) override;
    bool Droppable() const override { return false; }
    const char* KindName() const override { return "PreFormated"; }
};

} // namespace qv
