#pragma once
// The navigation pane and the skinned controls, for window templates.

namespace qv {

class TClassRegistry;

// Registers TQVPagecontrol, TQVPanel, TQVShapeImage and TQVPictureButton (the standard
// classes must be registered first). Registering twice does nothing.
void RegisterNavPaneClasses(TClassRegistry& registry);

} // namespace qv
