#include "platform/Application.h"
#include "tools/qvpack/Commands.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const qv::pack::Args args(argv + 1, argv + argc);
    // Checking a book loads its window template into a real (never shown) main window,
    // which needs the window system. The connection lives in main's scope, so that it is
    // ended before main returns rather than among the exit handlers.
    std::optional<qv::TApplicationScope> windows;
    if (argc > 1 &&
        (std::string_view(argv[1]) == "check" || std::string_view(argv[1]) == "build")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        windows.emplace(argc, argv);
    }
    const int status = qv::pack::RunQvpack(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
