// Platform tests paint, measure and build widgets through Qt, which needs one widget
// application for the whole process. It is made before the first test and deliberately never destroyed: tearing
// it down among the exit handlers, after other statics are gone, crashes inside Qt.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
};

[[maybe_unused]] const auto* const registered =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
