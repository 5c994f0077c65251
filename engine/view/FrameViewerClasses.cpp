// TFrameViewer for window templates: its published properties and events by name.

#include "engine/view/FramView.h"
#include "engine/view/SharedViewerRegistration.h"
#include "platform/ClassRegistry.h"
#include "platform/IdentTables.h"
#include "platform/StandardClasses.h"

namespace qv {

// Registers TFrameViewer with the class registry so that window templates can refer to its
// properties and events by name. If the type is already registered, the function returns early.
// Otherwise it registers the viewer controls, then adds the class under TWinControl. It adds the
// properties and events shared with the other viewers, followed by the frame viewer's own print
// margins, cursor, option set, read-only navigation flags and frame-specific events.
void RegisterFrameViewer(TClassRegistry& registry) {
    // Looking up the type makes a second call add nothing.
    if (registry.FindType(typeid(TFrameViewer)) != nullptr) {
        return;
    }
    RegisterViewerControls(registry);
    using V = TFrameViewer;
    auto b = RegisterClass<V, TWinControl>(registry, "TFrameViewer");
    RegisterSharedViewerProperties(b);
    RegisterSharedViewerEvents(b);
    b.Float("PrintMarginLeft", &V::PrintMarginLeft, &V::SetPrintMarginLeft);
    b.Float("PrintMarginRight", &V::PrintMarginRight, &V::SetPrintMarginRight);
    b.Float("PrintMarginTop", &V::PrintMarginTop, &V::SetPrintMarginTop);
    b.Float("PrintMarginBottom", &V::PrintMarginBottom, &V::SetPrintMarginBottom);
    b.Integer("Cursor", &V::ViewerCursor, &V::SetViewerCursor, &CursorIdents());
    // Each listed name is one member of the option set published as fvOptions, read through the
    // fvOptions member and written through SetfvOptions.
    b.Set("fvOptions",
          {"fvMetaRefresh", "fvNoBorder", "fvNoLinkUnderline", "fvOverLinksActive",
           "fvPrintMonochromeBlack", "fvPrintTableBackground", "fvPrintBackground",
           "fvShowVScroll", "fvNoFocusRect", "fvShowDummyCaret", "fvNoWheelMouse"},
          &V::fvOptions, &V::SetfvOptions);
    // A null setter makes both navigation flags read-only. Their values are computed from the
    // histories each time they are read.
    b.Boolean("FwdButtonEnabled", &V::FwdButtonEnabled, nullptr);
    b.Boolean("BackButtonEnabled", &V::BackButtonEnabled, nullptr);

    // The two strings are the link's target and its URL, in that order, as LinkCovered and
    // LinkClicked pass them. In the click event, the bool& lets the host stop the frame viewer's
    // own navigation.
    b.Event<void(TComponent*, const std::string&, const std::string&)>("OnHotSpotTargetCovered",
                                                                       &V::OnHotSpotTargetCovered);
    b.Event<void(TComponent*, const std::string&, const std::string&, bool&)>(
        "OnHotSpotTargetClick", &V::OnHotSpotTargetClick);
    b.Event<void(TComponent*, const std::string&, const std::string&)>("OnBlankWindowRequest",
                                                                       &V::OnBlankWindowRequest);
    // The reference parameters of the request events are outputs that the handler fills in: a
    // stream, a string list, a buffer and its length, or a file name.
    b.Event<void(TComponent*, const std::string&, TMemoryStream*&)>("OnStreamRequest",
                                                                    &V::OnStreamRequest);
    b.Event<void(TComponent*, const std::string&, std::vector<std::string>*&)>(
        "OnStringsRequest", &V::OnStringsRequest);
    b.Event<void(TComponent*, const std::string&, const char*&, int&)>("OnBufferRequest",
                                                                       &V::OnBufferRequest);
    b.Event<void(TComponent*, const std::string&, std::string&)>("OnFileRequest",
                                                                 &V::OnFileRequest);
    // The published drag names map to the OnViewerDrag members, which SetupViewer raises from
    // every viewer with the frame viewer as sender.
    b.Event<void(TComponent*, TComponent*, int, int, bool&)>("OnDragOver", &V::OnViewerDragOver);
    b.Event<void(TComponent*, TComponent*, int, int)>("OnDragDrop", &V::OnViewerDragDrop);
}

} // namespace qv
