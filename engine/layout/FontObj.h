#pragma once
// One font run of a section: it starts at a character offset and lasts to the start of the
// next run. Links keep their four fonts so the visited and hover states can switch.

#include "engine/layout/LayoutTypes.h"
#include "engine/parse/FontInfo.h"
#include "engine/parse/FreeList.h"
#include "engine/parse/UrlTarget.h"

#include "platform/Font.h"

#include <memory>
#include <string>

namespace qv {

class TProperties;
class TFontFace;
class TTextMetricsProvider;

class TFontObj {
public:
    TFontObj(TSection* section, TProperties& props, int pos);
    // A copy for another section (printing), link target included.
    TFontObj(TSection* section, const TFontObj& source);

    // The measured face of the run's font with the text metrics in use.
    TFontFace& Face();
    int LetterSpacing() const { return FontDesc.LetterSpacing; }

    // The link states select one of the four link fonts.
    void SetVisited(bool value);
    void SetHover(bool value);
    bool IsLink() const { return UrlTarget != nullptr && !UrlTarget->Url.empty(); }

    TSection* Section;
    bool Visited = false;
    bool Hover = false;
    std::string Title;
    bool Focused = false;
    bool Hidden = false; // visibility: hidden: the run takes its room but shows nothing
    int YValue = 0; // document y of the line holding the run's start
    int FontID = 0;
    int Pos = 0;
    TFontSpec FontDesc;
    TFont TheFont;
    bool HasLinkFonts = false;
    TFontInfoArray LinkFonts;
    int FontHeight = 0; // text height plus external leading
    int tmHeight = 0;
    int tmMaxCharWidth = 0;
    int Overhang = 0;
    int Descent = 0;
    int SScript = 0; // 8 subscript, 9 superscript
    std::unique_ptr<TUrlTarget> UrlTarget;

private:
    void SelectLinkFont();
    void Refresh();
    TFontFace* CachedFace = nullptr;
    TTextMetricsProvider* CachedProvider = nullptr;
};

using TFontList = TFreeList<TFontObj>;

} // namespace qv
