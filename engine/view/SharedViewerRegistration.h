/*
 * Registers, under the names templates use, a pair of members for each shared property and a
 * member for each shared event, the property kind chosen by the builder call (Boolean, Integer,
 * Float, String). Both functions are templates, so V must provide every member named here with
 * types the builder accepts, checked when a caller instantiates them; the two calls share nothing
 * and can be used separately.
 */
#pragma once
// The properties and events the HTML viewer and the frame viewer publish alike (the frame
// viewer hands them to every viewer it holds), registered for templates by one list.

#include "engine/view/Htmlview.h"
#include "platform/ClassRegistry.h"
#include "platform/IdentTables.h"

#include <string>
#include <vector>

namespace qv {

// Each property names two members of V, the value first and its Set member second.
template <class V> void RegisterSharedViewerProperties(TClassBuilder<V>& b) {
    b.Boolean("ViewImages", &V::ViewImages, &V::SetViewImages);
    b.Integer("ImageCacheCount", &V::ImageCacheCount, &V::SetImageCacheCount);
    b.Boolean("NoSelect", &V::NoSelect, &V::SetNoSelect);
    // PrintScale is the only property registered as Float.
    b.Float("PrintScale", &V::PrintScale, &V::SetPrintScale);
    b.Integer("MarginWidth", &V::MarginWidth, &V::SetMarginWidth);
    b.Integer("MarginHeight", &V::MarginHeight, &V::SetMarginHeight);
    // The colour properties are registered as integers and also given the ColorIdents() table; the
    // other integers get no table.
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
    // CharSet is registered as a plain integer, with no ident table.
    b.Integer("CharSet", &V::CharSet, &V::SetCharSet);
    b.String("ServerRoot", &V::ServerRoot, &V::SetServerRoot);
}

// As with the properties, Event is a member template of a type that depends on V, so it is named
// with the template keyword.
template <class V> void RegisterSharedViewerEvents(TClassBuilder<V>& b) {
    // The reference parameters here (TBitmap*& and TColor&) are values the handler can fill.
    b.template Event<void(TComponent*, const std::string&, TBitmap*&, TColor&)>("OnBitmapRequest",
                                                                       &V::OnBitmapRequest);
    // The stream pointer by reference lets the handler supply a stream.
    b.template Event<void(TComponent*, const std::string&, TMemoryStream*&)>("OnImageRequest",
                                                                    &V::OnImageRequest);
    b.template Event<void(TComponent*, const std::string&, const std::string&, const std::string&)>(
        "OnScript", &V::OnScript);
    b.template Event<void(TComponent*, const std::string&, const std::string&, const std::string&,
                 const std::string&, const std::vector<std::string>&)>("OnFormSubmit",
                                                                       &V::OnFormSubmit);
    b.template Event<void(TComponent*)>("OnHistoryChange", &V::OnHistoryChange);
    b.template Event<void(TComponent*, ThtProgressStage, int)>("OnProgress", &V::OnProgress);
    b.template Event<void(TComponent*, bool)>("OnProcessing", &V::OnProcessing);
    // Both take a canvas and three integers, with a bool the handler can set.
    b.template Event<void(TComponent*, TCanvas*, int, int, int, bool&)>("OnPrintHeader", &V::OnPrintHeader);
    b.template Event<void(TComponent*, TCanvas*, int, int, int, bool&)>("OnPrintFooter", &V::OnPrintFooter);
    // The HTML header and footer events pass a THTMLViewer instead of a canvas, and two integers
    // and a bool by reference for the handler to set.
    b.template Event<void(TComponent*, THTMLViewer*, int, bool, int&, int&, bool&)>("OnPrintHTMLHeader",
                                                                           &V::OnPrintHTMLHeader);
    b.template Event<void(TComponent*, THTMLViewer*, int, bool, int&, int&, bool&)>("OnPrintHTMLFooter",
                                                                           &V::OnPrintHTMLFooter);
    // The last string is by non-const reference, so the handler can write text back.
    b.template Event<void(TComponent*, const std::string&, const std::vector<std::string>&, std::string&)>(
        "OnInclude", &V::OnInclude);
    b.template Event<void(TComponent*, const std::string&, int, bool)>("OnSoundRequest", &V::OnSoundRequest);
    b.template Event<void(TComponent*, const std::string&, const std::string&, const std::string&)>(
        "OnMeta", &V::OnMeta);
    b.template Event<void(TComponent*, const std::string&, const std::string&, const std::string&)>(
        "OnLink", &V::OnLink);
    b.template Event<void(TComponent*, TIDObject*, TMouseButton, TShiftState, int, int)>("OnImageClick",
                                                                                &V::OnImageClick);
    b.template Event<void(TComponent*, TIDObject*, TShiftState, int, int)>("OnImageOver", &V::OnImageOver);
    // Here the string is by reference, so a handler can return a string to the caller.
    b.template Event<void(TComponent*, TFormControlObj*, std::string&)>("OnFileBrowse", &V::OnFileBrowse);
    b.template Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectClick",
                                                                     &V::OnObjectClick);
    b.template Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectFocus",
                                                                     &V::OnObjectFocus);
    b.template Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectBlur",
                                                                     &V::OnObjectBlur);
    b.template Event<void(TComponent*, TFormControlObj*, const std::string&)>("OnObjectChange",
                                                                     &V::OnObjectChange);
    // The click details come as one struct by const reference.
    b.template Event<void(TComponent*, const TRightClickParameters&)>("OnRightClick", &V::OnRightClick);
    b.template Event<void(TComponent*, TMouseButton, TShiftState, int, int)>("OnMouseDouble",
                                                                    &V::OnMouseDouble);
    b.template Event<void(TComponent*, const std::string&, const std::string&, const std::string&,
                 ThvPanel*)>("OnPanelCreate", &V::OnPanelCreate);
    b.template Event<void(TComponent*, ThvPanel*)>("OnPanelDestroy", &V::OnPanelDestroy);
    b.template Event<void(TComponent*, ThvPanel*, TBitmap*)>("OnPanelPrint", &V::OnPanelPrint);
    // Two string lists come in, and a bool the handler can set.
    b.template Event<void(TComponent*, ThvPanel*, const std::vector<std::string>&,
                 const std::vector<std::string>&, bool&)>("OnObjectTag", &V::OnObjectTag);
    // The string is by non-const reference, so a handler's change reaches the caller.
    b.template Event<void(TComponent*, std::string&)>("OnParseBegin", &V::OnParseBegin);
    b.template Event<void(TComponent*)>("OnParseEnd", &V::OnParseEnd);
}

} // namespace qv
