/*
 * Builds a font run either from parsed properties or from another run, and keeps its measured face
 * and metrics in step with the text metrics provider in use. Both constructors end with Refresh,
 * which fetches the face and fills tmHeight, FontHeight, tmMaxCharWidth, Descent and Overhang.
 * Face calls Refresh again whenever the provider differs from the cached one. For links,
 * SetVisited and SetHover choose one of the four link fonts and rebuild TheFont before refreshing.
 */
#include "engine/layout/FontObj.h"

#include "engine/parse/Properties.h"
#include "platform/TextMetrics.h"

namespace qv {

TFontObj::TFontObj(TSection* section, TProperties& props, int pos)
    : Section(section), FontID(props.Serial), Pos(pos), FontDesc(props.Font()) {
    TheFont = ToPlatformFont(FontDesc);
    Title = props.ElemTitle;
    Hidden = props.IsHidden();
    const auto va = props.GetVertAlign();
    // Only Sub and Super are stored; any other vertical alignment leaves SScript at 0.
    if (va && (*va == TVerticalAlign::Sub || *va == TVerticalAlign::Super)) {
        SScript = static_cast<int>(*va);
    }
    Refresh();
}

TFontObj::TFontObj(TSection* section, const TFontObj& source)
    : Section(section), Visited(source.Visited), Hover(source.Hover), Title(source.Title),
      Hidden(source.Hidden), FontID(source.FontID), Pos(source.Pos), FontDesc(source.FontDesc),
      TheFont(source.TheFont), HasLinkFonts(source.HasLinkFonts), LinkFonts(source.LinkFonts),
      SScript(source.SScript) {
    if (source.UrlTarget) {
        // The copy gets its own TUrlTarget, because a unique_ptr cannot be shared between the two
        // runs.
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
    // Italic text takes a tenth of its height as overhang, for example 2 pixels when tmHeight is
    // 20.
    Overhang = FontDesc.Italic ? tmHeight / 10 : 0;
}

void TFontObj::SelectLinkFont() {
    if (!HasLinkFonts) {
        return;
    }
    // The state picks an index into LinkFonts: visited and hovered gives HVFont, visited only
    // gives VFont, hovered only gives HLFont, and neither gives LFont.
    const int state = Visited ? (Hover ? HVFont : VFont) : (Hover ? HLFont : LFont);
    const ThtFontInfo& info = LinkFonts[static_cast<std::size_t>(state)];
    FontDesc.Name = info.Name;
    FontDesc.SizePoints = info.Size;
    FontDesc.Height = FontHeightForPoints(info.Size);
    FontDesc.Bold = (info.Style & fsBold) != 0;
    FontDesc.Italic = (info.Style & fsItalic) != 0;
    FontDesc.Underline = (info.Style & fsUnderline) != 0;
    FontDesc.StrikeOut = (info.Style & fsStrikeOut) != 0;
    FontDesc.Color = info.Color;
    FontDesc.BgColor = info.BgColor;
    TheFont = ToPlatformFont(FontDesc);
    Refresh();
}

void TFontObj::SetVisited(bool value) {
    // Nothing is rebuilt when the state does not change.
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
