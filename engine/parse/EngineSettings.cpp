#include "engine/parse/EngineSettings.h"

#include "platform/Font.h"

namespace qv {
namespace {
bool g_unicodeControls = true;
int g_ppi = DefaultPixelsPerInch;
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

} // namespace qv
