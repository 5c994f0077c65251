#pragma once
// Whether the program's windows are drawn where nobody sees them (the off-screen or
// minimal platform): a modal dialog would wait for ever there, so callers report to
// standard error instead.

namespace qv {

bool HeadlessDisplay();

} // namespace qv
