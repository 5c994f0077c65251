// TFrameViewer for window templates: its published properties and events by name.

#include "engine/view/FramView.h"
#include "engine/view/SharedViewerEvents.h"
#include "platform/ClassRegistry.h"
#include "platform/IdentTables.h"
#include "platform/StandardClasses.h"

namespace qv {

void RegisterFrameViewer(TClassRegistry& registry) {
    if (registry.FindType(typeid(TFrameViewer)) != nullptr) {
        return;
    }
    RegisterViewerControls(registry);
    using V = TFrameViewer;
    auto b = RegisterClass<V, TWinControl>(registry, "TFrameViewer");
    b.Boolean("ViewImages", &V::ViewImages, &V::SetViewImages);
    b.Integer("ImageCacheCount", &V::ImageCacheCount, &V::SetImageCacheCount);
    b.Boolean("NoSelect", &V::NoSelect, &V::SetNoSelect);
    b.Float("PrintMarginLeft", &V::PrintMarginLeft, &V::SetPrintMarginLeft);
    b.Float("PrintMarginRight", &V::PrintMarginRight, &V::SetPrintMarginRight);
    b.Float("PrintMarginTop", &V::PrintMarginTop, &V::SetPrintMarginTop);
    b.Float("PrintMarginBottom", &V::PrintMarginBottom, &V::SetPrintMarginBottom);
    b.Float("PrintScale", &V::PrintScale, &V::SetPrintScale);
    b.Integer("MarginWidth", &V::MarginWidth, &V::SetMarginWidth);
    b.Integer("MarginHeight", &V::MarginHeight, &V::SetMarginHeight);
    b.Integer("DefBackground", &V::DefBackground, &V::SetDefBackground, &ColorIdents());
    b.String("DefFontName", &V::DefFontName, &V::SetDefFontName);
    b.String("DefPreFontName", &V::DefPreFontName, &V::SetDefPreFontName);
    b.Integer("DefFontSize", &V::DefFontSize, &V::SetDefFontSize);
    b.Integer("DefFontColor", &V::DefFontColor, &V::SetDefFontColor, &ColorIdents());
    b.Integer("DefHotSpotColor", &V::DefHotSpotColor, &V::SetDefHotSpotColor, &ColorIdents());
    b.Integer("DefVisitedLinkColor", &V::DefVisitedLinkColor, &V::SetDefVisitedLinkColor,
              &ColorIdents());
    b.Integer("DefOverLinkColor", &V::DefOverLinkColor, &V::SetDefOverLinkColor, &ColorIdents());
    b.Integer("VisitedMaxCount", &V::VisitedMaxCount, &V::SetVisitedMaxCount);
    b.Integer("HistoryMaxCount", &V::HistoryMaxCount, &V::SetHistoryMaxCount);
    b.Integer("Cursor", &V::ViewerCursor, &V::SetViewerCursor, &CursorIdents());
    b.Integer("CharSet", &V::CharSet, &V::SetCharSet);
    b.Set("fvOptions",
          {"fvMetaRefresh", "fvNoBorder", "fvNoLinkUnderline", "fvOverLinksActive",
           "fvPrintMonochromeBlack", "fvPrintTableBackground", "fvPrintBackground",
           "fvShowVScroll", "fvNoFocusRect", "fvShowDummyCaret", "fvNoWheelMouse"},
          &V::fvOptions, &V::SetfvOptions);
    b.String("ServerRoot", &V::ServerRoot, &V::SetServerRoot);
    b.Boolean("FwdButtonEnabled", &V::FwdButtonEnabled, nullptr);
    b.Boolean("BackButtonEnabled", &V::BackButtonEnabled, nullptr);

    RegisterSharedViewerEvents(b);
    b.Event<void(TComponent*, const std::string&, const std::string&)>("OnHotSpotTargetCovered",
                                                                       &V::OnHotSpotTargetCovered);
    b.Event<void(TComponent*, const std::string&, const std::string&, bool&)>(
        "OnHotSpotTargetClick", &V::OnHotSpotTargetClick);
    b.Event<void(TComponent*, const std::string&, const std::string&)>("OnBlankWindowRequest",
                                                                       &V::OnBlankWindowRequest);
    b.Event<void(TComponent*, const std::string&, TMemoryStream*&)>("OnStreamRequest",
                                                                    &V::OnStreamRequest);
    b.Event<void(TComponent*, const std::string&, std::vector<std::string>*&)>(
        "OnStringsRequest", &V::OnStringsRequest);
    b.Event<void(TComponent*, const std::string&, const char*&, int&)>("OnBufferRequest",
                                                                       &V::OnBufferRequest);
    b.Event<void(TComponent*, const std::string&, std::string&)>("OnFileRequest",
                                                                 &V::OnFileRequest);
    b.Event<void(TComponent*, TComponent*, int, int, bool&)>("OnDragOver", &V::OnViewerDragOver);
    b.Event<void(TComponent*, TComponent*, int, int)>("OnDragDrop", &V::OnViewerDragDrop);
}

} // namespace qv
