#pragma once
// Registers the toolkit's classes and their published properties, so that window
// templates can create the standard controls and set what design tools store for them.

namespace qv {

class TClassRegistry;

// Registers TControl, TWinControl, TForm and the standard classes a template may create
// (TStatusBar, TImageList, TListBox, TMainMenu, TPopupMenu, TMenuItem, TRadioGroup,
// TCheckBox, TLabel, TButton, TSpeedButton, TImage, TShape, TBevel, TSplitter), plus the
// base and property classes they need (TFont, TPicture, TBitmap, TPanel, ...). Calling it
// again for the same registry does nothing.
void RegisterStandardClasses(TClassRegistry& registry);
void RegisterStandardClasses();

} // namespace qv
