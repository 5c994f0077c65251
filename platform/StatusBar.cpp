/*
 * Paints a status bar either as one lowered text area or as a row of panels laid out left to
 * right. Each TStatusPanel and the TStatusPanels collection hold a pointer back to their bar and
 * invalidate it on every change, because the bar alone paints them. PanelRect supplies the layout
 * that PaintHandle draws. SetBounds keeps the bar at least as tall as its font needs, and
 * FontChanged re-applies that floor.
 */
#include "platform/StatusBar.h"

#include "platform/qt/Frame3D.h"

#include <QFontMetrics>
#include <QWidget>

namespace qv {

void TStatusPanel::SetText(const std::string& value) {
    text_ = value;
    bar_->Invalidate();
}

void TStatusPanel::SetWidth(int value) {
    // Negative widths are stored as 0, so PanelRect never moves a later panel to the left.
    width_ = std::max(value, 0);
    bar_->Invalidate();
}

void TStatusPanel::SetAlignment(TAlignment value) {
    alignment_ = value;
    bar_->Invalidate();
}

void TStatusPanel::SetBevel(TStatusPanelBevel value) {
    bevel_ = value;
    bar_->Invalidate();
}

// MinimumHeight is 0 while there is no handle, so the 19-pixel default height is kept here.
TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel* TStatusPanels::Items(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return panels_[static_cast<size_t>(index)].get();
}

TStatusPanel* TStatusPanels::Add() {
    panels_.push_back(std::make_unique<TStatusPanel>(bar_));
    bar_->Invalidate();
    return panels_.back().get();
}

void TStatusPanels::Clear() {
    panels_.clear();
    bar_->Invalidate();
}

void TStatusBar::SetSimplePanel(bool value) {
    simplePanel_ = value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& value) {
    simpleText_ = value;
    // The simple text is drawn only in simple-panel mode, so in panel mode there is nothing to
    // redraw.
    if (simplePanel_) {
        Repaint();
    }
}

void TStatusBar::SetSizeGrip(bool value) {
    sizeGrip_ = value;
    Invalidate();
}

TRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    // Adds up the widths of the panels before `index`. Example: widths 50, 80, 60 and a client
    // width of 300 give panel 1 the span 50 to 128 and the last panel the span 130 to 298.
    for (int i = 0; i < index && i < PanelCount(); ++i) {
        left += Panel(i)->Width();
    }
    if (index < 0 || index >= PanelCount()) {
        return {};
    }
    // The last panel always reaches the right edge of the client area, whatever its own width.
    // Every panel ends 2 pixels short of its right end and starts 2 pixels below the top; std::max
    // stops the right edge from falling left of the left edge when the bar is narrow.
    const bool last = index == PanelCount() - 1;
    const int right = last ? ClientWidth() : left + Panel(index)->Width();
    return {left, 2, std::max(right - 2, left), ClientHeight()};
}

int TStatusBar::MinimumHeight() const {
    if (Handle() == nullptr) {
        return 0;
    }
    // The top margin, two edge lines and a pixel of air above and below the text.
    return QFontMetrics(Handle()->font()).height() + 6;
}

void TStatusBar::SetBounds(int left, int top, int width, int height) {
    // A height below MinimumHeight, including one from a template, is raised to MinimumHeight.
    TWinControl::SetBounds(left, top, width, std::max(height, MinimumHeight()));
}

void TStatusBar::FontChanged() {
    TWinControl::FontChanged();
    // Calling SetBounds with the current height lets the override raise it to the new font's
    // minimum. A bar that is already tall enough is left alone.
    if (Height() < MinimumHeight()) {
        SetBounds(Left(), Top(), Width(), Height());
    }
}

void TStatusBar::PaintHandle(QPainter& painter) {
    const TColor colorValue = EffectiveColor();
    painter.fillRect(0, 0, Width(), Height(),
                     ToQColor(colorValue == clDefault ? clBtnFace : colorValue));
    painter.setFont(Handle()->font());
    const QColor textColor = Handle()->palette().color(QPalette::WindowText);
    auto drawText = [&painter, textColor](QRect rect, const std::string& text,
                                          TAlignment alignment) {
        // The edges leave their own pens behind.
        painter.setPen(textColor);
        // Leaves 2 pixels of padding on each side. The text is centred vertically and kept on a
        // single line.
        rect.adjust(2, 0, -2, 0);
        const int h = alignment == taRightJustify ? Qt::AlignRight
                      : alignment == taCenter     ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
        painter.drawText(rect, h | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text));
    };
    if (simplePanel_) {
        QRect rect(0, 2, Width(), Height() - 2);
        LoweredEdge(painter, rect);
        drawText(rect, simpleText_, taLeftJustify);
        return;
    }
    for (int i = 0; i < PanelCount(); ++i) {
        const TStatusPanel& panel = *Panel(i);
        QRect rect = ToQRect(PanelRect(i));
        // pbNone panels get no edge, only their text.
        if (panel.Bevel() == pbLowered) {
            LoweredEdge(painter, rect);
        } else if (panel.Bevel() == pbRaised) {
            RaisedEdge(painter, rect);
        }
        drawText(rect, panel.Text(), panel.Alignment());
    }
}

} // namespace qv
