// The floating popup form: clicks in the program's other windows reach it, its own do not;
// its shadow outline; screenshots of a window show the popups floating over it.

#include "platform/PopupForm.h"
#include "platform/Bitmap.h"
#include "platform/Form.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace qv {
namespace {

// Sends a left-button press at (5, 5) inside the widget, with its screen position worked out from
// the widget's place.
void Press(QWidget* widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TEST(PopupFormTest, ClicksInOtherWindowsAreReportedWhileItShows) {
    TForm main(nullptr);
    main.SetBounds(0, 0, 300, 200);
    main.Show();
    TPopupForm popup(nullptr);
    int reports = 0;
    // OnClickElsewhere counts the presses that land in the program's other windows.
    popup.OnClickElsewhere = [&](TComponent*) { ++reports; };

    Press(main.Handle());
    EXPECT_EQ(reports, 0) << "not while hidden";
    popup.SetBounds(20, 20, 100, 50);
    popup.Show();
    Press(popup.Handle());
    EXPECT_EQ(reports, 0) << "its own clicks";
    Press(main.Handle());
    EXPECT_EQ(reports, 1);
}

TEST(PopupFormTest, TheShadowOutlineAndAScreenshotWithThePopupOverTheWindow) {
    TForm main(nullptr);
    main.SetBorderStyle(bsNone);
    main.SetColor(clWhite);
    main.SetBounds(100, 100, 200, 100);
    main.Show();
    TPopupForm popup(nullptr);
    popup.SetColor(clWhite);
    popup.SetBounds(250, 150, 100, 50);
    popup.Show();
    // Makes a solid, opaque black bitmap of the given size, used for both pieces of shadow.
    auto strip = [](int w, int h) {
        auto bitmap = std::make_unique<TBitmap>(w, h);
        for (int y = 0; y < h; ++y) {
            std::fill_n(bitmap->ScanLine(y), w, 0xFF000000u);
        }
        return bitmap;
    };
    // The right shadow is 4 x 46 and goes at x 100..104, y 4..50. The bottom one is 100 x 4 and
    // goes at x 4..104, y 50..54.
    popup.SetShadow(strip(4, 46), Rect(100, 4, 104, 50), strip(100, 4), Rect(4, 50, 104, 54), 100,
                    50);
    // Growing the popup to 104 x 54 makes room for the shadows. The window region then covers the
    // body and both shadow rects, but not the top-right and bottom-left corners they leave out.
    popup.SetBounds(250, 150, 104, 54);
    const TRegion* shape = popup.WindowRegion();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->Contains({50, 25}));
    EXPECT_TRUE(shape->Contains({102, 52}));
    EXPECT_FALSE(shape->Contains({102, 1}));
    EXPECT_FALSE(shape->Contains({1, 52}));

    const std::string file =
        (std::filesystem::temp_directory_path() / "qv-popup-shot.png").string();
    ASSERT_TRUE(main.SaveScreenshot(file));
    QImage shot(QString::fromStdString(file));
    std::filesystem::remove(file);
    // Main starts at (100, 100) and the popup with its shadow ends at (354, 204), so the shot is
    // 254 x 104.
    EXPECT_EQ(shot.size(), QSize(254, 104)) << "from the window's corner to the shadow's";
    // Shot pixel (160, 102) is screen (260, 202), which is popup (10, 52): inside the bottom
    // shadow.
    EXPECT_EQ(shot.pixel(160, 102) & 0xFFFFFF, 0x000000u) << "the bottom shadow";
    // Shot pixel (152, 102) is popup (2, 52), left of where the bottom shadow starts at x 4, so it
    // is not painted black.
    EXPECT_EQ(shot.pixel(152, 102) & 0xFFFFFF, 0x404040u) << "the corner left out";
    // Shot pixel (10, 10) lies inside the main window, away from the popup.
    EXPECT_EQ(shot.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu) << "the window itself";
}

} // namespace
} // namespace qv
