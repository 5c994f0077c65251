// TFrameViewer for window templates: its published properties and events by name.

#include "engine/view/FramView.h"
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

    b.Event<void(TComponent*, const std::string&, const std::string&)>("OnHotSpotTargetCovered",
                                                                       &V::OnHotSpotTargetCovered);
    b.Event<void(TComponent*, const std::string&, const std::string&, bool&)>(
        "OnHotSpotTargetClick", &V::OnHotSpotTargetClick);
    b.Event<void(TComponent*)>("OnHistoryChange", &V::OnHistoryChange);
    b.Event<void(TComponent*, const std::string&, const std::string&)>("OnBlankWindowRequest",
                                                                       &V::OnBlankWindowRequest);
    b.Event<void(TComponent*, bool)>("OnProcessing", &V::OnProcessing);
    b.Event<void(TComponent*, const std::string&, const std::string&, const std::string&)>(
        "OnScript", &V::OnScript);
    b.Event<void(TComponent*, TIDObject*, TMouseButton, TShiftState, int, int)>("OnImageClick",
                                                                                &V::OnImageClick);
    b.Event<void(TComponent*, TIDObject*, TShiftState, int, int)>("OnImageOver", &V::OnImageOver);
    b.Event<void(TComponent*, TFormControlObj*, std::string&)>("OnFileBrowse", &V::OnFileBrowse);
    b.Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectClick",
                                                                     &V::OnObjectClick);
    b.Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectFocus",
                                                                     &V::OnObjectFocus);
    b.Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectBlur",
                                                                     &V::OnObjectBlur);
    b.Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectChange",
                                                                     &V::OnObjectChange);
    b.Event<void(TComponent*, const TRightClickParameters&)>("OnRightClick", &V::OnRightClick);
    b.Event<void(TComponent*, TMouseButton, TShiftState, int, int)>("OnMouseDouble",
                                                                    &V::OnMouseDouble);
    b.Event<void(TComponent*, const std::string&, const std::vector<std::string>&, std::string&)>(
        "OnInclude", &V::OnInclude);
    b.Event<void(TComponent*, const std::string&, int, bool)>("OnSoundRequest", &V::OnSoundRequest);
    b.Event<void(TComponent*, const std::string&, const std::string&, const std::string&)>(
        "OnMeta", &V::OnMeta);
    b.Event<void(TComponent*, const std::string&, const std::string&, const std::string&)>(
        "OnLink", &V::OnLink);
    b.Event<void(TComponent*, const std::string&, const std::string&, const std::string&,
                 ThvPanel*)>("OnPanelCreate", &V::OnPanelCreate);
    b.Event<void(TComponent*, ThvPanel*)>("OnPanelDestroy", &V::OnPanelDestroy);
    b.Event<void(TComponent*, ThvPanel*, TBitmap*)>("OnPanelPrint", &V::OnPanelPrint);
    b.Event<void(TComponent*, std::string&)>("OnParseBegin", &V::OnParseBegin);
    b.Event<void(TComponent*)>("OnParseEnd", &V::OnParseEnd);
    b.Event<void(TComponent*, ThvPanel*, const std::vector<std::string>&,
                 const std::vector<std::string>&, bool&)>("OnObjectTag", &V::OnObjectTag);
    b.Event<void(TComponent*, TCanvas*, int, int, int, bool&)>("OnPrintHeader", &V::OnPrintHeader);
    b.Event<void(TComponent*, TCanvas*, int, int, int, bool&)>("OnPrintFooter", &V::OnPrintFooter);
    b.Event<void(TComponent*, THTMLViewer*, int, bool, int&, int&, bool&)>("OnPrintHTMLHeader",
                                                                           &V::OnPrintHTMLHeader);
    b.Event<void(TComponent*, THTMLViewer*, int, bool, int&, int&, bool&)>("OnPrintHTMLFooter",
                                                                           &V::OnPrintHTMLFooter);
    b.Event<void(TComponent*, const std::string&, TMemoryStream*&)>("OnImageRequest",
                                                                    &V::OnImageRequest);
    b.Event<void(TComponent*, const std::string&, const std::string&, const std::string&,
                 const std::string&, const std::vector<std::string>&)>("OnFormSubmit",
                                                                       &V::OnFormSubmit);
    b.Event<void(TComponent*, const std::string&, TMemoryStream*&)>("OnStreamRequest",
                                                                    &V::OnStreamRequest);
    b.Event<void(TComponent*, const std::string&, std::vector<std::string>*&)>(
        "OnStringsRequest", &V::OnStringsRequest);
    b.Event<void(TComponent*, const std::string&, const char*&, int&)>("OnBufferRequest",
                                                                       &V::OnBufferRequest);
    b.Event<void(TComponent*, const std::string&, std::string&)>("OnFileRequest",
                                                                 &V::OnFileRequest);
    b.Event<void(TComponent*, const std::string&, TBitmap*&, TColor&)>("OnBitmapRequest",
                                                                       &V::OnBitmapRequest);
    b.Event<void(TComponent*, ThtProgressStage, int)>("OnProgress", &V::OnProgress);
    b.Event<void(TComponent*, TComponent*, int, int, bool&)>("OnDragOver", &V::OnViewerDragOver);
    b.Event<void(TComponent*, TComponent*, int, int)>("OnDragDrop", &V::OnViewerDragDrop);
}

} // namespace qv
