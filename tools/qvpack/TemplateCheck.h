#pragma once
// The window template as the viewer meets it: loaded into a real main window with the
// viewer's own stream reader and class registry, then looked at as the binding looks at
// it (which control is the topic view, which texts go through the language table).

#include <string>
#include <string_view>
#include <vector>

namespace qv::pack {

struct TTemplateFacts {
    bool Readable = false;
    std::string Problem;     // why the viewer refuses it, when not readable
    std::string UnknownName; // the class the reader did not know, when that is why
    bool HasView = false;
    bool HasNavPane = false;
    // The language keys the binding asks for the template's buttons ("GOBACK.caption").
    std::vector<std::string> LanguageKeys;
};

// `entry` is the compiled "|MAINFORM" entry. Needs no display: the window is made on
// the off-screen platform when no window system is set, and never shown.
TTemplateFacts ProbeTemplate(std::string_view entry);

} // namespace qv::pack
