#pragma once
// TPanelObj: an embedded object (PANEL, EMBED, OBJECT) in a section's text. It holds an
// empty panel window that the application fills through the document's panel events,
// sizes itself like an image with the panel's natural size in place of a picture, and
// when painted moves the window to its place. A copy made for printing has no window of
// its own: it prints through the application's print callback or as an outlined box.

#include "engine/layout/FloatingObj.h"
#include "platform/Panel.h"

#include <functional>
#include <memory>
#include <string>

namespace qv {

class TAttributeList;
class TBitmap;
class TCanvas;
class TProperties;
class TSectionList;

// The panel window handed to the application for an embedded object.
class ThvPanel : public TPanel {
public:
    explicit ThvPanel(TComponent* owner) : TPanel(owner) {}
};

using TPanelPrintSlot = std::function<void(ThvPanel* panel, TBitmap* bitmap)>;

class TPanelObj : public TFloatingObj {
public:
    // A panel at a character offset. `objectTag` is true for OBJECT elements, whose
    // application event the parser raises; PANEL and EMBED raise the document's
    // OnPanelCreate here. The object joins the document's panel list.
    TPanelObj(TSectionList* document, bool objectTag, const TAttributeList& attributes,
              int position);
    // Raises OnPanelDestroy before the window goes.
    ~TPanelObj() override;

    // vertical-align, float, width, height, title and visibility from the element's style.
    void ApplyProperties(TProperties& props);
    // The panel's size now becomes its natural size (after the application's event).
    void TakeNaturalSize();

    void Layout(TCanvas* canvas, int heightBasis, int widthBasis, TFontObj* font) override;
    std::unique_ptr<TFloatingObj> Clone() const override;
    // On screen: moves the window to the box whose top-left corner is (x, y) in window
    // coordinates and shows it. A print copy paints instead.
    void Draw(TCanvas& canvas, int x, int y, TColor textColor, bool focused) override;
    bool IsPanel() const override { return true; }

    // The window (null for a document without a paint surface, and for print copies).
    ThvPanel* Panel() const { return Window; }
    // For a print copy: the window of the object it was copied from.
    ThvPanel* SourcePanel() const { return Source; }
    // Hides the window (it scrolled out of view).
    void HideWindow();

    TSectionList* Document = nullptr;
    bool ObjectTag = false;
    std::string Name;
    std::string Type;
    std::string Src;
    int NaturalWidth = 30;
    int NaturalHeight = 20;
    bool ShowIt = true;    // not hidden by its style
    int PaintedCycle = -1; // the document's panel paint cycle it was last placed in

private:
    TPanelObj() = default;
    void PrintInto(TCanvas& canvas, int x, int y);

    ThvPanel* Window = nullptr; // owned by the paint surface
    ThvPanel* Source = nullptr; // print copies
    TPanelPrintSlot PrintCallback;
};

// Panel placement around a paint of the document window: before, a new cycle starts;
// after, panels not placed in this cycle whose box lies outside the window (or every
// panel not placed, when the whole window was painted) are hidden, so a panel never
// stays behind where its object no longer is.
void BeginPanelPaint(TSectionList& doc);
void EndPanelPaint(TSectionList& doc, const TRect& painted, const TRect& window, int scrollX);

} // namespace qv
