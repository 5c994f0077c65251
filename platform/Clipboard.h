#pragma once
// The system clipboard, as far as the viewer writes to it: a copied selection as Unicode
// text and as HTML. A test installs a recorder in place of the real clipboard.

#include <string_view>

namespace qv {

class TClipboard {
public:
    virtual ~TClipboard() = default;
    // Replaces the clipboard's content with the text (text/plain), the HTML fragment
    // (text/html, what X11 and Wayland programs paste) and the fragment with its header
    // under "HTML Format" (with a terminating zero, as Windows programs expect it).
    virtual void SetTextAndHtml(std::u16string_view text, std::string_view htmlWithHeader,
                                std::string_view htmlFragment);
};

// The clipboard in use: the recorder a test installed, else the system's. Without a
// running GUI application the system clipboard takes nothing.
TClipboard& Clipboard();
// Installs a recorder (nullptr: the system clipboard again). The caller keeps it alive.
void SetClipboardForTesting(TClipboard* recorder);

} // namespace qv
