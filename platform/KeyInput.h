#pragma once
// Pressing a key on a control as the keyboard would: the key goes the same way as a real
// one, through the form's key preview, the control's key handlers and the widget's own
// handling (moving a list's selection, typing into an edit box). For automation and tests.

#include "platform/ControlTypes.h"

#include <cstdint>

namespace qv {

class TWinControl;

// The "=" / "+" and "-" / "_" keys of the main block (the keypad's are VK_ADD and
// VK_SUBTRACT).
inline constexpr std::uint16_t VK_OEM_PLUS = 0xBB;
inline constexpr std::uint16_t VK_OEM_MINUS = 0xBD;

// Presses and releases `key` (a virtual key code) with `shift` on `control`.
void PressKey(TWinControl& control, std::uint16_t key, TShiftState shift = 0);

} // namespace qv
