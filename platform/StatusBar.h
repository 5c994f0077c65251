#pragma once
// A status bar at the bottom of a window: either one simple text area (SimplePanel) or a
// row of panels, each with its text and width; the last panel takes the rest.

#include "platform/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class TStatusBar;

enum TStatusPanelBevel : std::uint8_t { pbNone, pbLowered, pbRaised };

class TStatusPanel {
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

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    int PanelCount() const { return static_cast<int>(panels_.size()); }
    TStatusPanel* Panels(int index) const;
    TStatusPanel* AddPanel();
    void ClearPanels();

    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool value);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& value);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool value);

    // Rectangle of a panel in client coordinates.
    TRect PanelRect(int index) const;

protected:
    void PaintHandle(QPainter& painter) override;

private:
    std::vector<std::unique_ptr<TStatusPanel>> panels_;
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
};

} // namespace qv
