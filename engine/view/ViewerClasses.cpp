// THTMLViewer for window templates: its published properties and events by name.

#include "engine/view/Htmlview.h"
#include "engine/view/SharedViewerEvents.h"
#include "platform/ClassRegistry.h"
#include "platform/IdentTables.h"
#include "platform/StandardClasses.h"
#include "platform/ViewerCursors.h"

namespace qv {

void RegisterViewerControls(TClassRegistry& registry) {
    if (registry.FindType(typeid(THTMLViewer)) != nullptr) {
        return;
    }
    if (registry.FindType(typeid(TWinControl)) == nullptr) {
        RegisterStandardClasses(registry);
    }
    using V = THTMLViewer;
    auto b = RegisterClass<V, TWinControl>(registry, "THTMLViewer");
    b.Boolean("ViewImages", &V::ViewImages, &V::SetViewImages);
    b.Integer("DefBackground", &V::DefBackground, &V::SetDefBackground, &ColorIdents());
    b.Enumeration("BorderStyle", {"htFocused", "htNone", "htSingle"}, &V::BorderStyle,
                  [](V& v, int value) { v.SetBorderStyle(static_cast<THTMLBorderStyle>(value)); });
    b.Integer("HistoryMaxCount", &V::HistoryMaxCount, &V::SetHistoryMaxCount);
    b.String("DefFontName", &V::DefFontName, &V::SetDefFontName);
    b.String("DefPreFontName", &V::DefPreFontName, &V::SetDefPreFontName);
    b.Integer("DefFontSize", &V::DefFontSize, &V::SetDefFontSize);
    b.Integer("DefFontColor", &V::DefFontColor, &V::SetDefFontColor, &ColorIdents());
    b.Integer("DefHotSpotColor", &V::DefHotSpotColor, &V::SetDefHotSpotColor, &ColorIdents());
    b.Integer("DefVisitedLinkColor", &V::DefVisitedLinkColor, &V::SetDefVisitedLinkColor,
              &ColorIdents());
    b.Integer("DefOverLinkColor", &V::DefOverLinkColor, &V::SetDefOverLinkColor, &ColorIdents());
    b.Integer("VisitedMaxCount", &V::VisitedMaxCount, &V::SetVisitedMaxCount);
    b.Integer("ImageCacheCount", &V::ImageCacheCount, &V::SetImageCacheCount);
    b.Boolean("NoSelect", &V::NoSelect, &V::SetNoSelect);
    b.Enumeration("ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &V::ScrollBars,
                  [](V& v, int value) { v.SetScrollBars(static_cast<TScrollStyle>(value)); });
    b.Integer("CharSet", &V::CharSet, &V::SetCharSet);
    b.Integer("MarginHeight", &V::MarginHeight, &V::SetMarginHeight);
    b.Integer("MarginWidth", &V::MarginWidth, &V::SetMarginWidth);
    b.String("ServerRoot", &V::ServerRoot, &V::SetServerRoot);
    b.Float("PrintMarginLeft", &V::PrintMarginLeft, &V::PrintMarginLeft);
    b.Float("PrintMarginRight", &V::PrintMarginRight, &V::PrintMarginRight);
    b.Float("PrintMarginTop", &V::PrintMarginTop, &V::PrintMarginTop);
    b.Float("PrintMarginBottom", &V::PrintMarginBottom, &V::PrintMarginBottom);
    b.Float("PrintScale", &V::PrintScale, &V::SetPrintScale);
    b.Set("htOptions",
          {"htOverLinksActive", "htNoLinkUnderline", "htPrintTableBackground", "htPrintBackground",
           "htPrintMonochromeBlack", "htShowDummyCaret", "htShowVScroll", "htNoWheelMouse"},
          &V::htOptions, &V::SethtOptions);
    // Over text the viewer shows this cursor; the control's own cursor is not used.
    b.Integer("Cursor", &V::TextCursor, &V::SetTextCursor, &CursorIdents());

    RegisterSharedViewerEvents(b);
    b.Event<void(TComponent*, const std::string&)>("OnHotSpotCovered", &V::OnHotSpotCovered);
    b.Event<void(TComponent*, const std::string&, bool&)>("OnHotSpotClick", &V::OnHotSpotClick);
    b.Event<void(TComponent*, int, const std::string&)>("OnMetaRefresh", &V::OnMetaRefresh);
    b.Event<void(TComponent*, const std::string&, TMemoryStream*&)>("OnhtStreamRequest",
                                                                    &V::OnhtStreamRequest);
    b.Event<void(TComponent*, TComponent*, int, int, bool&)>("OnDragOver", &V::OnDragOver);
    b.Event<void(TComponent*, TComponent*, int, int)>("OnDragDrop", &V::OnDragDrop);
    b.Event<void(TComponent*, TShiftState, int, TPoint, bool&)>("OnMouseWheel", &V::OnMouseWheel);
}

void RegisterViewerControls() {
    RegisterViewerCursors();
    RegisterViewerControls(ClassRegistry());
}

} // namespace qv
