/*
 * Describes the navigation pane and the skinned controls to the class registry, so window
 * templates can create them by name and set their properties. Each block registers one class with
 * its base class and binds property names to getter and setter pairs. An enumeration lists its
 * value names in order, and its setter casts the stored integer back to the control's enum. The
 * position of each name must therefore match the enum value it stands for. Finding TQVPagecontrol
 * already registered is taken as the sign that the whole set is in place.
 */
#include "navpane/NavPaneClasses.h"

#include "navpane/QVPagecontrol.h"
#include "navpane/QVPanel.h"
#include "navpane/QVPictureButton.h"
#include "navpane/QVShapeImage.h"
#include "platform/Bitmap.h"
#include "platform/ClassRegistry.h"
#include "platform/Picture.h"

namespace qv {

void RegisterNavPaneClasses(TClassRegistry& registry) {
    // A second call returns here without adding anything.
    if (registry.FindType(typeid(TQVPagecontrol)) != nullptr) {
        return;
    }
    {
        auto b = RegisterClass<TQVPictureButton, TGraphicControl>(registry, "TQVPictureButton");
        // Object properties are read as components of the named type and handed to the setter.
        b.Object<TBitmap>("Bitmap", &TQVPictureButton::Bitmap, &TQVPictureButton::SetBitmap);
        b.Boolean("Transparent", &TQVPictureButton::Transparent,
                  &TQVPictureButton::SetTransparent);
    }
    {
        auto b = RegisterClass<TQVPagecontrol, TGraphicControl>(registry, "TQVPagecontrol");
        // Events bind to the control's function members. OnContentChange also receives the topic
        // string of the chosen contents node.
        b.Event<void(TComponent*, const std::string&)>("OnContentChange",
                                                       &TQVPagecontrol::OnContentChange);
        b.Event<void(TComponent*)>("OnKeywordClick", &TQVPagecontrol::OnKeywordClick);
        b.Event<void(TComponent*)>("OnSearchResultClick", &TQVPagecontrol::OnSearchResultClick);
        b.Boolean("TabsVisible", &TQVPagecontrol::TabsVisible, &TQVPagecontrol::SetTabsVisible);
        b.Integer("TabIndex", &TQVPagecontrol::TabIndex, &TQVPagecontrol::SetTabIndex);
        // "bsNone" is stored as 0 and "bsSingle" as 1, and the lambda casts that integer to
        // TBorderStyle. Reordering the names would change which style a template selects.
        b.Enumeration("BorderStyle", {"bsNone", "bsSingle"}, &TQVPagecontrol::BorderStyle,
                      [](TQVPagecontrol& c, int value) {
                          c.SetBorderStyle(static_cast<TBorderStyle>(value));
                      });
        // The three names map to 0, 1 and 2 of TQVControlStyle in this order.
        b.Enumeration("Controlstyle", {"csClassic", "csFlat", "csNone"},
                      &TQVPagecontrol::Controlstyle, [](TQVPagecontrol& c, int value) {
                          c.SetControlstyle(static_cast<TQVControlStyle>(value));
                      });
        b.Boolean("Ctl3D", &TQVPagecontrol::Ctl3D, &TQVPagecontrol::SetCtl3D);
        b.Boolean("Transparent", &TQVPagecontrol::Transparent, &TQVPagecontrol::SetTransparent);
        b.Integer("BorderWidth", &TQVPagecontrol::BorderWidth, &TQVPagecontrol::SetBorderWidth);
        b.Boolean("IndexVisible", &TQVPagecontrol::IndexVisible,
                  &TQVPagecontrol::SetIndexVisible);
        b.Boolean("SearchVisible", &TQVPagecontrol::SearchVisible,
                  &TQVPagecontrol::SetSearchVisible);
        // Each of the three picture tabs takes a button, one per page: contents, index and search.
        b.Object<TQVPictureButton>("PictureTabContent", &TQVPagecontrol::PictureTabContent,
                                   &TQVPagecontrol::SetPictureTabContent);
        b.Object<TQVPictureButton>("PictureTabIndex", &TQVPagecontrol::PictureTabIndex,
                                   &TQVPagecontrol::SetPictureTabIndex);
        b.Object<TQVPictureButton>("PictureTabSearch", &TQVPagecontrol::PictureTabSearch,
                                   &TQVPagecontrol::SetPictureTabSearch);
    }
    {
        auto b = RegisterClass<TQVPanel, TPanel>(registry, "TQVPanel");
        b.Object<TPicture>("Background", &TQVPanel::Background, &TQVPanel::SetBackground);
    }
    {
        auto b = RegisterClass<TQVShapeImage, TGraphicControl>(registry, "TQVShapeImage");
        b.Boolean("AutoSize", &TQVShapeImage::AutoSize, &TQVShapeImage::SetAutoSize);
        // Ten names in TQVDragStyle order. A template value is a position in this list.
        b.Enumeration("DragStyle",
                      {"dsNone", "dsMove", "dsSizeTopLeft", "dsSizeTopRight", "dsSizeBottomLeft",
                       "dsSizeBottomRight", "dsSizeTop", "dsSizeLeft", "dsSizeBottom",
                       "dsSizeRight"},
                      &TQVShapeImage::DragStyle, [](TQVShapeImage& c, int value) {
                          c.SetDragStyle(static_cast<TQVDragStyle>(value));
                      });
        b.Object<TPicture>("Picture", &TQVShapeImage::Picture, &TQVShapeImage::SetPicture);
        b.Boolean("Shaped", &TQVShapeImage::Shaped, &TQVShapeImage::SetShaped);
        b.Boolean("Tiled", &TQVShapeImage::Tiled, &TQVShapeImage::SetTiled);
        b.Boolean("Transparent", &TQVShapeImage::Transparent, &TQVShapeImage::SetTransparent);
    }
}

} // namespace qv
