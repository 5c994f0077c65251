// One QApplication for the whole test binary, on the offscreen platform, made before the
// first test. It is deliberately never destroyed: caches of fonts and metrics outlive the
// tests as statics, and tearing Qt down before them crashes among the exit handlers.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) {
            return;
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "qv-tests";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

} // namespace
