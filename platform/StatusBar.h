#pragma once
// A status bar at the bottom of a window: either one simple text area (SimplePanel) or a
// row of panels, each with its text and width; the last panel takes the rest.

#include "platform/Control.h"
#include "platform/Persistent.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class TStatusBar;

enum TStatusPanelBevel : std::uint8_t { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TPersistent {
public:
    explicit TStatusPanel(TStatusBar* bar) : bar_(bar) {}

    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel value);

private:
    TStatusBar* bar_;
    std::string text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelBevel bevel_ = pbLowered;
};

// The panels of a bar, as a collection a template refills.
class TStatusPanels : public TPersistent {
public:
    explicit TStatusPanels(TStatusBar* bar) : bar_(bar) {}
    int Count() const { return static_cast<int>(panels_.size()); }
    TStatusPanel* Items(int index) const;
    TStatusPanel* Add();
    void Clear();

private:
    TStatusBar* bar_;
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    TStatusPanels* Panels() { return &panels_; }
    int PanelCount() const { return panels_.Count(); }
    TStatusPanel* Panel(int index) const { return panels_.Items(index); }
    TStatusPanel* AddPanel() { return panels_.Add(); }
    void ClearPanels() { panels_.Clear(); }

    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool value);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& value);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool value);

    // Rectangle of a panel in client coordinates.
    TRect PanelRect(int index) const;
    // The least height that shows a line of text in the bar's font whole.
    int MinimumHeight() const;
    // The bar is never lower than MinimumHeight, whatever a template says.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void PaintHandle(QPainter& painter) override;
    void FontChanged() override;

private:
    TStatusPanels panels_{this};
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
};

} // namespace qv
