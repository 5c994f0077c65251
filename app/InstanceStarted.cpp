// A later start of the same book handed over its command line (OneInstance.h): the
// running window, already raised, runs the command.

#include "app/uQVviewMain.h"

#include <filesystem>
#include <iostream>

namespace qv {

void TFrmMain::OneInstanceInstanceStarted(TComponent*, const std::vector<std::string>& params) {
    if (opening_) {
        // Not before start-up is through: a book at its password prompt shows nothing.
        pendingHandOver_ = params;
        return;
    }
    freekeywordmenu();
    if (params.empty()) {
        return;
    }
    std::error_code ec;
    std::string document;
    std::string command;
    if (std::filesystem::is_regular_file(params[0], ec)) {
        document = params[0];
        command = params.size() > 1 ? params[1] : "";
    } else {
        command = params.size() > 1 ? params[1] : params[0];
    }
    // Hand-overs meet by book, so the document is this one. Another would need a second
    // template read into this window, which cannot work; it is refused rather than let
    // it end the running viewer.
    if (!document.empty() && !fileName_.empty() &&
        !std::filesystem::equivalent(document, fileName_, ec)) {
        std::cerr << "qvview: ignored a hand-over naming another book: " << document << "\n";
        return;
    }
    OpenFile(document, command);
}

} // namespace qv
