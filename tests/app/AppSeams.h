#pragma once
// The platform seams every app test replaces, set up for the life of one test: a fixed
// screen, dialogs that answer at once, beeps counted, shell hand-offs recorded, and a
// scratch folder for the test's books. Declare it before the window it serves, so the
// window goes first.

#include "app/uQVviewMain.h"
#include "platform/ClassRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/Shell.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace qv::testing {

class TAppSeams {
public:
    explicit TAppSeams(const std::string& folderPrefix) {
        Current() = this;
        RegisterViewerClasses(ClassRegistry());
        Screen().SetTestSize(TPoint{1024, 768});
        SetMessageBoxHandler([](const TMessageBoxRequest&) { return IDOK; });
        SetDialogHandler([](const TDialogRequest&) { return TDialogAnswer{}; });
        SetBeepHandler([this] { ++Beeps; });
        SetShellOpenerForTesting(&RecordShell);
        std::random_device rd;
        Scratch = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(rd()));
        std::filesystem::create_directories(Scratch);
    }
    ~TAppSeams() {
        SetMessageBoxHandler({});
        SetDialogHandler({});
        SetBeepHandler({});
        SetShellOpenerForTesting(nullptr);
        Screen().SetTestSize(std::nullopt);
        std::filesystem::remove_all(Scratch);
        Current() = nullptr;
    }
    TAppSeams(const TAppSeams&) = delete;
    TAppSeams& operator=(const TAppSeams&) = delete;

    std::filesystem::path Scratch;
    std::vector<std::string> Opened; // what went to the desktop's opener
    int Beeps = 0;

private:
    static TAppSeams*& Current() {
        static TAppSeams* current = nullptr;
        return current;
    }
    static bool RecordShell(const std::string& target) {
        Current()->Opened.push_back(target);
        return true;
    }
};

} // namespace qv::testing
