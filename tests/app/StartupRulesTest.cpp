/*
 * Checks the start-up rules that need no window: looking up book settings, reading numbers,
 * placing the main window on the screen, and checking passwords. A `TConfigLines` built from the
 * settings text is what `PasswordRequired` and `PasswordAccepted` read, and its `Integer` relies
 * on the same number rules that `ParseInteger` is tested against here. `PlaceWindow` turns a
 * screen size and a requested size and position into a placement, and `ScaleBy1024` is the scaling
 * step that the expected placements follow.
 */
#include "app/ConfigLines.h"
#include "app/PasswordCheck.h"
#include "app/WindowPlacement.h"
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

#include <optional>

namespace qv {
namespace {

TEST(ConfigLines, LooksUpTheFirstMatchIgnoringCaseAndTrimmingNothing) {
    // The text mixes CRLF, lone CR and lone LF line ends, and the count of seven lines at the end
    // shows that each of them splits a line.
    const TConfigLines c("TITLE=First\r\ntitle=Second\rNOEQUALS\nLEFT =5\nTOP= 7\nEMPTY=\nA=b=c");
    EXPECT_EQ(c.Value("Title"), "First");
    EXPECT_EQ(c.Value("NOEQUALS"), "");
    EXPECT_FALSE(c.Has("NOEQUALS"));
    EXPECT_EQ(c.Value("LEFT"), "");      // the name is "LEFT "
    EXPECT_EQ(c.Value("LEFT "), "5");
    EXPECT_EQ(c.Value("TOP"), " 7");     // the value keeps its blank
    EXPECT_TRUE(c.Has("EMPTY"));
    // The name ends at the first '=', so any later '=' stays in the value.
    EXPECT_EQ(c.Value("A"), "b=c");
    // "LEFT" has no entry of its own, so the default comes back, while " 7" reads as 7 because
    // leading blanks are allowed.
    EXPECT_EQ(c.Integer("LEFT", -1), -1);
    EXPECT_EQ(c.Integer("TOP", -1), 7);
    EXPECT_EQ(c.Integer("MISSING", 42), 42);
    EXPECT_EQ(c.Lines().size(), 7u);
}

TEST(ConfigLines, ReadsNumbersAsTheFormatDefines) {
    // A "$", "x" or "0x" prefix means hex, and hex is read as a 32-bit pattern, so 0XFFFFFFFF
    // gives -1. Decimal 2147483648 overflows and is refused, as is a trailing blank, while leading
    // blanks are accepted.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"12", 12},           {"  -12", -12},        {"+7", 7},
        {"$1F", 31},          {"x1f", 31},           {"X10", 16},
        {"0x00FF0000", 0xFF0000}, {"0XFFFFFFFF", -1}, {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"12 ", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt},   {"$", std::nullopt},
        {"1.5", std::nullopt}, {"0x1G", std::nullopt}, {"0x100000000", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseInteger(text), expected) << text;
    }
}

TEST(WindowPlacement, ScalesCentresAndKeepsFixedWindowsOnScreen) {
    // The results fit value times scale over 1024, rounded half to even: 1366×512/1024 = 683, and
    // 1000×1/1024 = 0.977 becomes 1.
    EXPECT_EQ(ScaleBy1024(1024, 512), 512);
    EXPECT_EQ(ScaleBy1024(1366, 512), 683);
    EXPECT_EQ(ScaleBy1024(3, 512), 2);   // 1.5 rounds to even
    EXPECT_EQ(ScaleBy1024(5, 512), 2);   // 2.5 rounds to even
    EXPECT_EQ(ScaleBy1024(7, 512), 4);   // 3.5 rounds to even
    EXPECT_EQ(ScaleBy1024(1000, 1), 1);  // 0.977 rounds up
    EXPECT_EQ(ScaleBy1024(3, -512), -2); // -1.5 rounds to even

    // Nothing is configured here, so the given size of 698 by 367 stays as it is and only the
    // position is centred.
    TPlacementRequest r{1920, 1080, 698, 367};
    TPlacement p = PlaceWindow(r);
    EXPECT_EQ(p.Left, (1920 - 698) / 2);
    EXPECT_EQ(p.Top, (1080 - 367) / 2);
    EXPECT_EQ(p.Width, 698);
    EXPECT_EQ(p.Height, 367);

    // The configured size, and the window is centred with it.
    r = {1280, 1024, 800, 600};
    // A configured size is scaled by the screen's size over 1024: 800×1280/1024 = 1000 wide, and
    // 700×1024/1024 stays 700 high.
    r.Width = 800;
    r.Height = 700;
    p = PlaceWindow(r);
    EXPECT_EQ(p.Width, 1000);
    EXPECT_EQ(p.Height, 700);
    EXPECT_EQ(p.Left, (1280 - 1000) / 2);
    EXPECT_EQ(p.Top, (1024 - 700) / 2);

    // Never past an edge: a left edge that would push the window off the screen moves in.
    r = {1920, 1080, 698, 367};
    // On a 1920 screen the left edge of 512 scales to 960 and the width of 800 to 1500. Since
    // 960+1500 would pass 1920, the left edge moves in to 420.
    r.Left = 512;
    r.Width = 800;
    p = PlaceWindow(r);
    EXPECT_EQ(p.Width, 1500);
    EXPECT_EQ(p.Left, 1920 - 1500);

    // Not sizeable: keeps its size and stays inside the screen.
    r = {1024, 768, 800, 600, false, 900, -50};
    p = PlaceWindow(r);
    EXPECT_EQ(p.Left, 1024 - 800);
    EXPECT_EQ(p.Top, 0);
    EXPECT_EQ(p.Width, 800);

    // Whatever the book asks, the window is never larger than the screen, and never
    // placed past its edge.
    r = {640, 480, 700, 300};
    p = PlaceWindow(r);
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Width, 640);
    r.Sizeable = false;
    EXPECT_EQ(PlaceWindow(r).Left, 0);
    EXPECT_EQ(PlaceWindow(r).Width, 640);
    // A left edge of 2147483647 and a top of INT32_MIN are pulled back to 0, and 32000×1280/1024 =
    // 40000 is cut to the screen width.
    r = {1280, 1024, 698, 367, true, 2147483647, INT32_MIN, 32000, 42667};
    p = PlaceWindow(r);
    EXPECT_EQ(p.Width, 1280);
    EXPECT_EQ(p.Height, 1024);
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 0);
    r.Width = r.Height = 2147483647;
    EXPECT_EQ(PlaceWindow(r).Width, 1280);
    // The scaling saturates at INT32_MAX rather than wrapping.
    EXPECT_EQ(ScaleBy1024(1280, 2147483647), INT32_MAX);
    r = {1024, 768, 5000, 4000, false, -1, -1};
    p = PlaceWindow(r);
    EXPECT_EQ(p.Width, 1024);
    EXPECT_EQ(p.Height, 768);
    EXPECT_EQ(p.Left, 0);
}

TEST(Password, HashedAndClearPasswordsAreChecked) {
    const std::string hash = HashPassword("open sesame");
    // The hash carries the argon2id prefix and not the clear text, and hashing the same password
    // twice gives different strings.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(hash.find("open sesame"), std::string::npos);
    EXPECT_NE(HashPassword("open sesame"), hash); // salted

    const TConfigLines hashed("PASSWORDHASH=" + hash);
    EXPECT_TRUE(PasswordRequired(hashed));
    EXPECT_TRUE(PasswordAccepted(hashed, "open sesame"));
    EXPECT_FALSE(PasswordAccepted(hashed, "Open sesame"));
    // A hash that cannot be parsed accepts no password.
    EXPECT_FALSE(PasswordAccepted(TConfigLines("PASSWORDHASH=$argon2id$garbage"), "x"));

    const TConfigLines clear("PASSWORD=Secret");
    EXPECT_TRUE(PasswordRequired(clear));
    EXPECT_TRUE(PasswordAccepted(clear, "Secret"));
    EXPECT_FALSE(PasswordAccepted(clear, "secret"));
    EXPECT_FALSE(PasswordAccepted(clear, "Secret "));
    // An empty PASSWORD value counts as no password at all.
    EXPECT_FALSE(PasswordRequired(TConfigLines("PASSWORD=\nTITLE=x")));
}

} // namespace
} // namespace qv
