// THTMLViewer for window templates: its published properties and events by name.

#include "engine/view/Htmlview.h"
#include "engine/view/SharedViewerRegistration.h"
#include "platform/ClassRegistry.h"
#include "platform/IdentTables.h"
#include "platform/StandardClasses.h"
#include "platform/ViewerCursors.h"

namespace qv {

// Registers THTMLViewer in the given registry with its properties and events. If the type is
// already there it returns at once, so a second call adds nothing.
void RegisterViewerControls(TClassRegistry& registry) {
    if (registry.FindType(typeid(THTMLViewer)) != nullptr) {
        return;
    }
    // The viewer is registered as a TWinControl descendant, so the standard classes are registered
    // first whenever that base is missing.
    if (registry.FindType(typeid(TWinControl)) == nullptr) {
        RegisterStandardClasses(registry);
    }
    using V = THTMLViewer;
    auto b = RegisterClass<V, TWinControl>(registry, "THTMLViewer");
    RegisterSharedViewerProperties(b);
    RegisterSharedViewerEvents(b);
    // The setter casts the stored integer straight to THTMLBorderStyle, so each listed name has to
    // line up with the enum value it stands for.
    b.Enumeration("BorderStyle", {"htFocused", "htNone", "htSingle"}, &V::BorderStyle,
                  [](V& v, int value) { v.SetBorderStyle(static_cast<THTMLBorderStyle>(value)); });
    b.Enumeration("ScrollBars", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &V::ScrollBars,
                  [](V& v, int value) { v.SetScrollBars(static_cast<TScrollStyle>(value)); });
    b.Float("PrintMarginLeft", &V::PrintMarginLeft, &V::PrintMarginLeft);
    b.Float("PrintMarginRight", &V::PrintMarginRight, &V::PrintMarginRight);
    b.Float("PrintMarginTop", &V::PrintMarginTop, &V::PrintMarginTop);
    b.Float("PrintMarginBottom", &V::PrintMarginBottom, &V::PrintMarginBottom);
    // htOptions is a set property: each name is one flag, and the whole set is written back
    // through SethtOptions.
    b.Set("htOptions",
          {"htOverLinksActive", "htNoLinkUnderline", "htPrintTableBackground", "htPrintBackground",
           "htPrintMonochromeBlack", "htShowDummyCaret", "htShowVScroll", "htNoWheelMouse"},
          &V::htOptions, &V::SethtOptions);
    // Over text the viewer shows this cursor; the control's own cursor is not used.
    b.Integer("Cursor", &V::TextCursor, &V::SetTextCursor, &CursorIdents());

    // Every event handler gets the viewer as its first argument. A trailing bool& lets the handler
    // answer; for OnHotSpotClick it is the handled flag that HotSpotClick checks before doing its
    // own navigation.
    b.Event<void(TComponent*, const std::string&)>("OnHotSpotCovered", &V::OnHotSpotCovered);
    b.Event<void(TComponent*, const std::string&, bool&)>("OnHotSpotClick", &V::OnHotSpotClick);
    b.Event<void(TComponent*, int, const std::string&)>("OnMetaRefresh", &V::OnMetaRefresh);
    // The stream pointer is passed by reference so the handler can hand back a stream for the
    // requested name.
    b.Event<void(TComponent*, const std::string&, TMemoryStream*&)>("OnhtStreamRequest",
                                                                    &V::OnhtStreamRequest);
    b.Event<void(TComponent*, TComponent*, int, int, bool&)>("OnDragOver", &V::OnDragOver);
    b.Event<void(TComponent*, TComponent*, int, int)>("OnDragDrop", &V::OnDragDrop);
    b.Event<void(TComponent*, TShiftState, int, TPoint, bool&)>("OnMouseWheel", &V::OnMouseWheel);
}

// Registers the viewer's cursors and then the controls into the shared ClassRegistry().
void RegisterViewerControls() {
    RegisterViewerCursors();
    RegisterViewerControls(ClassRegistry());
}

} // namespace qv
