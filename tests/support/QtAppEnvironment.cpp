// One QApplication for the whole test binary, on the offscreen platform, made before the
// first test. It is deliberately never destroyed: caches of fonts and metrics outlive the
// tests as statics, and tearing Qt down before them crashes among the exit handlers.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) {
            return;
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // What the viewer keeps for the reader (bookmarks, window places) goes to a
        // folder of this run's own, so no run sees what another left.
        config_ = std::filesystem::temp_directory_path() /
                  ("qv-test-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(config_);
        ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        static int argc = 1;
        static char name[] = "qv-tests";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    void TearDown() override {
        if (!config_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(config_, error);
        }
    }

private:
    std::filesystem::path config_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

} // namespace
