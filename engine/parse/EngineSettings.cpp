/*
 * Holds engine-wide settings as file-level variables read and written through plain functions; the
 * setters clamp their input, so a pixels-per-inch of zero or less becomes 96 and negative viewport
 * sides become 0.
 */
#include "engine/parse/EngineSettings.h"

#include "platform/Font.h"

#include <algorithm>

namespace qv {
namespace {
bool g_unicodeControls = true;
int g_ppi = DefaultPixelsPerInch;
int g_viewportWidth = 800;
int g_viewportHeight = 600;
} // namespace

bool UnicodeControls() {
    return g_unicodeControls;
}
void SetUnicodeControls(bool value) {
    g_unicodeControls = value;
}
int ScreenPixelsPerInch() {
    return g_ppi;
}
void SetScreenPixelsPerInch(int ppi) {
    g_ppi = ppi > 0 ? ppi : 96;
}
int ViewportWidth() {
    return g_viewportWidth;
}
int ViewportHeight() {
    return g_viewportHeight;
}
void SetViewportSize(int width, int height) {
    g_viewportWidth = std::max(width, 0);
    g_viewportHeight = std::max(height, 0);
}

} // namespace qv
