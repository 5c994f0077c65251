// Books can hold any page: a frame viewer opens pages built from arbitrary bytes, the
// way the main window hands them out, then follows links, steps back and forward and
// opens another page. The bytes are split at NUL characters into the documents "0.htm"
// to "3.htm"; any other name asked for gets the first one, so frame sets can nest
// and include themselves.

#include "engine/parse/EngineSettings.h"
#include "engine/view/FramView.h"
#include "engine/view/ViewerDocument.h"
#include "platform/Application.h"
#include "platform/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static bool started = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        Application().Initialize(argc, argv);
        return true;
    }();
    (void)started;
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    SetScreenPixelsPerInch(96);

    std::vector<std::string> pages(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && pages.size() < 4) {
            pages.emplace_back();
        } else {
            pages.back() += static_cast<char>(data[i]);
        }
    }
    TMemoryStream buffer;
    TFrameViewer view(nullptr);
    view.SetBounds(0, 0, 300, 200);
    view.SetHistoryMaxCount(5);
    view.SetfvOptions(view.fvOptions() | (1u << fvMetaRefresh));
    view.OnStreamRequest = [&](TComponent*, const std::string& src, TMemoryStream*& stream) {
        std::size_t index = 0;
        if (src.size() == 5 && src.compare(1, 4, ".htm") == 0 && src[0] >= '0' && src[0] <= '3') {
            index = static_cast<std::size_t>(src[0] - '0');
        }
        buffer.Clear();
        if (index < pages.size()) {
            buffer.Write(pages[index].data(), pages[index].size());
        }
        stream = &buffer;
    };
    view.OpenRequestedPage("0.htm");
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < view.ViewerCount() && i < 4; ++i) {
            const auto links = viewer_doc::Links(view.Viewers(i)->Document());
            if (!links.empty()) {
                view.Viewers(i)->HotSpotClick(links[static_cast<std::size_t>(round) % links.size()].Url);
                break;
            }
        }
        view.HistoryBack();
        view.HistoryForward();
    }
    view.OpenRequestedPage("1.htm");
    view.HistoryBack();
    view.RefreshPage();
    Application().ProcessMessages();
    return 0;
}
