// qvview [--help] [--version] [--screenshot=FILE.png] [DOCUMENT [COMMAND]]
//
// Opens DOCUMENT (by default the executable itself, which carries its own book) and runs
// COMMAND (by default showing the book's start page). With --screenshot the window is
// saved as a picture once start-up is done, and the program ends.

#include "app/CustomDialogs.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "flash/FlashControl.h"
#include "platform/Application.h"
#include "platform/ClassRegistry.h"
#include "platform/HeadlessDisplay.h"
#include "platform/MessageBox.h"
#include "platform/ViewerCursors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: qvview [--help] [--version] [--screenshot=FILE.png] [DOCUMENT [COMMAND]]\n"
    "  DOCUMENT  the book to open (default: this program's own file)\n"
    "  COMMAND   what to show first (default: the book's start page)\n"
    "  --screenshot=FILE.png  save a picture of the window after start-up and exit\n";

// How long --screenshot waits for movies' first frames: the player needs a few seconds
// to start. QV_MOVIE_FRAME_WAIT_MS sets another bound (tests on a busy machine).
int MovieFrameWaitMs() {
    const char* text = std::getenv("QV_MOVIE_FRAME_WAIT_MS");
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 && value <= 120000 ? value : 8000;
}

// The installed viewer started on its own (from the desktop menu) carries no book of its
// own; rather than report that, it opens the installed user manual.
std::string InstalledManualInstead() {
#ifdef QV_INSTALLED_MANUAL
    qv::TQVFile self;
    if (self.Open("/proc/self/exe", 0)) {
        return {}; // a book that carries its viewer: open it as always
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(QV_INSTALLED_MANUAL, ec)) {
        return QV_INSTALLED_MANUAL;
    }
#endif
    return {};
}

// Start-up, the message loop and the end of the run. The window is destroyed when this
// returns, before the application it lives in.
int RunViewer(const std::vector<std::string>& positional, const std::string& screenshot) {
    qv::RegisterViewerCursors();
    qv::RegisterViewerClasses(qv::ClassRegistry());
    if (!screenshot.empty() || qv::HeadlessDisplay()) {
        // Nobody is there to answer a dialog: messages go to standard error only.
        qv::SetMessageBoxHandler([](const qv::TMessageBoxRequest&) { return qv::IDOK; });
        qv::SetDialogHandler([](const qv::TDialogRequest&) { return qv::TDialogAnswer{}; });
    }

    auto form = std::make_unique<qv::TFrmMain>(nullptr);
    form->SetStartArguments(positional.empty() ? InstalledManualInstead() : positional[0],
                            positional.size() > 1 ? positional[1] : "");
    // A picture run is a one-off (tests and builds take many at once, of one book): it
    // neither hands over to a running viewer nor takes hand-overs itself.
    form->SetSingleInstanceCheck(screenshot.empty());
    try {
        form->FormCreate(form.get());
    } catch (const qv::EStartupAbort& e) {
        std::cerr << "qvview: " << e.what() << "\n";
        if (!e.Detail().empty()) {
            std::cerr << "qvview: " << e.Detail() << "\n";
        }
        return 1;
    }
    if (form->HandedOver()) {
        return 0; // the running viewer shows it
    }
    if (!screenshot.empty()) {
        qv::Application().ProcessMessages();
        // Movies in the topic show their first frame in the picture; one that is slow
        // to come is not waited for beyond a few seconds.
        qv::WaitForMovieFrames(MovieFrameWaitMs());
        if (!form->SaveScreenshot(screenshot)) {
            std::cerr << "qvview: cannot write " << screenshot << "\n";
            return 1;
        }
        std::cout << "saved a picture of the window to " << screenshot << "\n";
        return 0;
    }
    return qv::Application().Run();
}

} // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    std::vector<std::string> positional;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg.rfind("--", 0) == 0) {
            if (arg == "--") {
                options = false;
            } else if (arg == "--help") {
                std::cout << kUsage;
                return 0;
            } else if (arg == "--version") {
                std::cout << "qvview 0.1.0\n";
                return 0;
            } else if (arg.rfind("--screenshot=", 0) == 0 && arg.size() > 13) {
                screenshot = arg.substr(13);
            } else {
                std::cerr << "qvview: unknown option " << arg << "\n" << kUsage;
                return 2;
            }
            continue;
        }
        options = false;
        positional.push_back(arg);
    }
    if (positional.size() > 2) {
        std::cerr << kUsage;
        return 2;
    }

    // Everything of the window system lives in this scope and is gone before main
    // returns, whichever way start-up ends.
    try {
        qv::TApplicationScope application(argc, argv);
        return RunViewer(positional, screenshot);
    } catch (const std::exception& e) {
        std::cerr << "qvview: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "qvview: unexpected failure\n";
    }
    return 1;
}
