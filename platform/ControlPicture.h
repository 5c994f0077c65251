#pragma once
// A picture of a control as it shows on screen, for copies that draw controls without
// their windows (printing).

namespace qv {

class TControl;
class TBitmap;

// Draws the control's window into `bitmap`, which takes the control's size. False when the
// control has no window to take a picture of.
bool TakeControlPicture(TControl& control, TBitmap& bitmap);

} // namespace qv
