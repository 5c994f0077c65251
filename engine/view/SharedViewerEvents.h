/*
 * Binds each event name that templates use to a member of V with the signature given, so any V
 * passed in must declare every one of these members with a matching type or the instantiation
 * fails to compile. Parameters taken by non-const reference let a handler hand values back to the
 * viewer that raised the event.
 */
#pragma once
// The events the HTML viewer and the frame viewer publish alike (the frame viewer hands
// them to every viewer it holds), registered for templates by one list.

#include "engine/view/Htmlview.h"
#include "platform/ClassRegistry.h"

#include <string>
#include <vector>

namespace qv {

// The builder's type depends on V, so Event must be named with the template keyword before its
// explicit argument list.
template <class V> void RegisterSharedViewerEvents(TClassBuilder<V>& b) {
    // The bitmap pointer and the colour are passed by reference, so a handler can supply both.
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
    // Unlike the two above, these pass a THTMLViewer rather than a canvas, plus two integers and a
    // bool the handler can write back.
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
