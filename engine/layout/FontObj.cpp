#include "engine/layout/FontObj.h"

#include "engine/parse/Properties.h"
#include "platform/TextMetrics.h"

namespace qv {

TFontObj::TFontObj(TSection* section, TProperties& props, int pos)
    : Section(section), FontID(props.Serial), Pos(pos), Spec(props.Font()) {
    TheFont = ToPlatformFont(Spec);
    Title = props.ElemTitle;
    const auto va = props.GetVertAlign();
    if (va && (*va == TAlignment::Sub || *va == TAlignment::Super)) {
        SScript = static_cast<int>(*va);
    }
    Refresh();
}

TFontObj::TFontObj(TSection* section, const TFontObj& source)
    : Section(section), Visited(source.Visited), Hover(source.Hover), Title(source.Title),
      FontID(source.FontID), Pos(source.Pos), Spec(source.Spec), TheFont(source.TheFont),
      HasLinkFonts(source.HasLinkFonts), LinkFonts(source.LinkFonts), SScript(source.SScript) {
    if (source.UrlTarget) {
        UrlTarget = std::make_unique<TUrlTarget>(*source.UrlTarget);
    }
    Refresh();
}

TFontFace& TFontObj::Face() {
    TTextMetricsProvider& provider = TextMetrics();
    if (CachedFace == nullptr || CachedProvider != &provider) {
        Refresh();
    }
    return *CachedFace;
}

void TFontObj::Refresh() {
    TTextMetricsProvider& provider = TextMetrics();
    CachedProvider = &provider;
    CachedFace = &provider.Face(TheFont);
    const TTextMetric& m = CachedFace->Metric();
    tmHeight = m.Height;
    FontHeight = m.Height + m.ExternalLeading;
    tmMaxCharWidth = m.MaxCharWidth;
    Descent = m.Descent;
    Overhang = Spec.Italic ? tmHeight / 10 : 0;
}

void TFontObj::SelectLinkFont() {
    if (!HasLinkFonts) {
        return;
    }
    const int state = Visited ? (Hover ? HVFont : VFont) : (Hover ? HLFont : LFont);
    const ThtFontInfo& info = LinkFonts[static_cast<std::size_t>(state)];
    Spec.Name = info.Name;
    Spec.SizePoints = info.Size;
    Spec.Height = FontHeightForPoints(info.Size);
    Spec.Bold = (info.Style & fsBold) != 0;
    Spec.Italic = (info.Style & fsItalic) != 0;
    Spec.Underline = (info.Style & fsUnderline) != 0;
    Spec.StrikeOut = (info.Style & fsStrikeOut) != 0;
    Spec.Color = info.Color;
    Spec.BgColor = info.BgColor;
    TheFont = ToPlatformFont(Spec);
    Refresh();
}

void TFontObj::SetVisited(bool value) {
    if (Visited != value) {
        Visited = value;
        SelectLinkFont();
    }
}

void TFontObj::SetHover(bool value) {
    if (Hover != value) {
        Hover = value;
        SelectLinkFont();
    }
}

} // namespace qv
