// Whole pages from arbitrary bytes: parsed into a document (as a page and as plain text),
// laid out at a width the first byte chooses, and dumped; forms give up their pairs.

#include "engine/layout/HtmlParser.h"
#include "engine/layout/FormControls.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/StyleList.h"
#include "platform/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);
    const int width = size > 0 ? 20 + data[0] * 4 : 400;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    THtmlParseEvents events;
    events.OnStreamRequest = [](const std::string& source, std::string& sheet) {
        sheet = source; // the name itself as a sheet: arbitrary text reaches the sheet parser
        return true;
    };
    events.OnInclude = [](const std::string&, const std::vector<std::string>&,
                          std::string& included) { included = "<b>inc</b>"; };
    // OBJECT elements keep their panel or show their content, as the second byte says.
    const bool wantPanel = size > 1 && (data[1] & 1) != 0;
    events.OnObjectTag = [wantPanel](ThvPanel*, const std::vector<std::string>&,
                                     const std::vector<std::string>&,
                                     bool& want) { want = wantPanel; };
    {
        TSectionList doc;
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParseHtml(text, doc, events);
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, width, 600, maxWidth);
        (void)DumpLayout(doc);
        // What each form would submit, and its state put back.
        if (doc.Forms) {
            const auto state = doc.Forms->SaveState();
            doc.Forms->ResetAll();
            doc.Forms->RestoreState(state);
        }
    }
    {
        TSectionList doc;
        doc.Styles.Initialize(TDefaultStyleSettings{});
        ParsePlainText(text.substr(0, 4096), doc);
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, width, 600, maxWidth);
    }
    return 0;
}
