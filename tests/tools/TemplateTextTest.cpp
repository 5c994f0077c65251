#include "platform/TemplateText.h"

#include "container/QVFile.h"
#include "platform/ValueReader.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace qv {
namespace {

// Written as the decompiler writes it, so it doubles as the canonical text.
constexpr const char* kCanonical = R"(object FrmMain: TFrmMain
  Left = 5
  Top = -200
  Width = 70000
  Tag = 5000000000
  Ratio = 1.5
  Scale = 0.1
  Whole = 2.0
  Tiny = 1e-300
  Single = 0.25s
  Money = -12.3456c
  Day = 45000.5d
  Caption = 'It''s'#13#10'café'
  Wide = 'Grüße 😀'#9
  Empty = ''
  Color = clBtnFace
  Visible = True
  Enabled = False
  PopupMenu = nil
  Owner = FrmMain.Menu1
  Anchors = [akLeft, akTop]
  NoAnchors = []
  Items.Strings = (
    'one'
    (
      2
      ())
    'three')
  Data = {
    0001027F80FF}
  NoData = {}
  Columns = <
    item
      Width = 64
    end
    item [3]
    end>
  NoColumns = <>
  object VIEW: TFrameViewer [2]
    Align = alClient
    inline Sub: TFrame
    end
  end
  inherited Menu1: TPopupMenu
  end
end
)";

// Takes everything in front of the first "TPF0". If there is no "TPF0", find returns npos and
// substr(0, npos) returns the whole string.
std::string Header(const std::string& bin) {
    return bin.substr(0, bin.find("TPF0"));
}

TEST(TemplateText, CompilesToTheHeaderAndTheSmallestCodes) {
    const std::string bin = CompileTemplateText(kCanonical);
    const std::string stream = bin.substr(bin.find("TPF0"));
    // Builds the stream length as four little-endian bytes, lowest first; for example, a 300-byte
    // stream gives 2C 01 00 00.
    std::string size(4, '\0');
    for (int i = 0; i < 4; ++i) {
        size[static_cast<std::size_t>(i)] = static_cast<char>(stream.size() >> (8 * i));
    }
    // The header holds fixed bytes, the class name in upper case ended by a zero byte, more fixed
    // bytes, then that length. The length counts only the stream from "TPF0" on, not the header.
    EXPECT_EQ(Header(bin), "\xFF\x0A\x00TFRMMAIN\x00\x30\x10"s + size);
    // has() searches the whole stream, so each check below tests one property's bytes, not where
    // that property sits.
    auto has = [&](const std::string& bytes) { return stream.find(bytes) != std::string::npos; };
    // Each integer takes the narrowest width that holds it: 5 fits one byte, -200 is 38 FF (0xFF38
    // in 16-bit two's complement), 70000 is 70 11 01 00, and 5000000000 needs eight bytes.
    EXPECT_TRUE(has("\x04Left\x02\x05"s));
    EXPECT_TRUE(has("\x03Top\x03\x38\xFF"s));
    EXPECT_TRUE(has("\x05Width\x04\x70\x11\x01\x00"s));
    EXPECT_TRUE(has("\x03Tag\x13\x00\xF2\x05\x2A\x01\x00\x00\x00"s));
    // A plain real such as 1.5 takes ten bytes of extended precision, exponent 3FFF. Single,
    // written with the s suffix, takes four: 0.25 as a 32-bit float is 00 00 80 3E.
    EXPECT_TRUE(has("\x05Ratio\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F"s));
    EXPECT_TRUE(has("\x06Single\x0F\x00\x00\x80\x3E"s));
    // Any character above 127 makes the whole string UTF-16.
    EXPECT_TRUE(has("\x07"
                    "Caption\x12\x0A\x00\x00\x00I\x00t\x00'\x00s\x00\x0D\x00\x0A\x00"
                    "c\x00"
                    "a\x00"
                    "f\x00\xE9\x00"s));
    // The count covers UTF-16 units, not characters. In Caption, 'It''s' gives one quote and
    // #13#10 give CR and LF, which makes 10 units. In Wide, G r ü ß e, the space, the emoji as the
    // surrogate pair D83D DE00 and the tab make 9 units.
    EXPECT_TRUE(has("\x04Wide\x12\x09\x00\x00\x00G\x00r\x00\xFC\x00\xDF\x00"
                    "e\x00 \x00\x3D\xD8\x00\xDE\x09\x00"s));
    // An identifier value such as clBtnFace is stored as its name behind a length byte, with no
    // quotes.
    EXPECT_TRUE(has("\x05"
                    "Color\x07\x09"
                    "clBtnFace"s));
    // True, False and nil are a single code each, so the next property's name follows at once.
    EXPECT_TRUE(has("\x07Visible\x09\x07"
                    "Enabled\x08\x09PopupMenu\x0D"s));
    // Each set element carries its own length byte, and an empty name closes the set.
    EXPECT_TRUE(has("\x07"
                    "Anchors\x0B\x06"
                    "akLeft\x05"
                    "akTop\x00"s));
    // {0001027F80FF} holds six bytes, so the value is a four-byte count of 6 followed by the raw
    // bytes unchanged.
    EXPECT_TRUE(has("\x04"
                    "Data\x0A\x06\x00\x00\x00\x00\x01\x02\x7F\x80\xFF"s));
    // Both items of Columns, including the Width inside the first, are encoded within this one
    // property value.
    EXPECT_TRUE(has("\x07"
                    "Columns\x0E\x01\x05Width\x02\x40\x00\x02\x03\x01\x00\x00"s));
    // A child written with [2] gets a prefix, and its class name comes before its object name. The
    // inline and inherited children on the next lines use prefixes of their own.
    EXPECT_TRUE(has("\xF2\x02\x02\x0CTFrameViewer\x04VIEW"s));
    EXPECT_TRUE(has("\xF4\x06TFrame\x03Sub"s));
    EXPECT_TRUE(has("\xF1\x0ATPopupMenu\x05Menu1"s));

    // Long strings take the 4-byte length code.
    const std::string longText = "object A: TB\n  S = '" + std::string(300, 'x') + "'\nend\n";
    // 300 characters cannot fit a one-byte length, so the count is four bytes: 2C 01 00 00 = 300.
    EXPECT_NE(CompileTemplateText(longText).find("\x01S\x0C\x2C\x01\x00\x00"s), std::string::npos);
}

// kCanonical is a fixed point: compiling it and turning the bytes back into text gives it
// unchanged, and that text compiles to identical bytes.
TEST(TemplateText, DecompileThenCompileGivesTheSameBytes) {
    const std::string bin = CompileTemplateText(kCanonical);
    const std::string text = DecompileTemplate(bin);
    EXPECT_EQ(text, kCanonical);
    EXPECT_EQ(CompileTemplateText(text), bin);
    // A bare stream decompiles too.
    EXPECT_EQ(DecompileTemplate(bin.substr(bin.find("TPF0"))), kCanonical);

    // Free-form text, continued strings, hex numbers and character codes come back
    // canonical and compile to the same bytes.
    const std::string loose = "OBJECT f : TFoo Caption='a'+\n  'b'#$41 N=$10 Ids=[ x,y ] end";
    // The loose input has mixed-case keywords, spaces around ':' and '=', a '+' join, the hex
    // character #$41 ('A'), the hex number $10 (16) and a spaced set. All of these come back in
    // canonical spelling.
    const std::string canonical = DecompileTemplate(CompileTemplateText(loose));
    EXPECT_EQ(canonical, "object f: TFoo\n  Caption = 'abA'\n  N = 16\n  Ids = [x, y]\nend\n");
    EXPECT_EQ(CompileTemplateText(canonical), CompileTemplateText(loose));

    // A character code above 127 is a character, not a byte: UTF-16 as a literal is.
    EXPECT_EQ(CompileTemplateText("object A: TB\n  S = 'caf'#233\nend\n"),
              CompileTemplateText("object A: TB\n  S = 'café'\nend\n"));
    // #$85 is 133. It comes back as a decimal code outside the quotes, not as a literal character.
    EXPECT_EQ(DecompileTemplate(CompileTemplateText("object A: TB\n  S = #$85'x'\nend\n")),
              "object A: TB\n  S = #133'x'\nend\n");

    // A long string is cut into lines joined with +.
    const std::string longText = "object A: TB\n  S = '" + std::string(130, 'x') + "'\nend\n";
    // 130 characters are split across lines joined by ' +'. The split text still compiles to the
    // bytes of the single-line string.
    const std::string longOut = DecompileTemplate(CompileTemplateText(longText));
    EXPECT_NE(longOut.find("' +\n    '"), std::string::npos);
    EXPECT_EQ(CompileTemplateText(longOut), CompileTemplateText(longText));
}

TEST(TemplateText, SyntaxErrorsNameTheLine) {
    struct TCase {
        const char* Text;
        const char* Message;
    };
    const TCase cases[] = {
        {"", "line 1: expected object"},
        {"object A: TB\n  X = 1\n", "line 3: missing end of object A"},
        {"object A: TB\n  X 1\nend", "line 2: expected '='"},
        {"object A: TB\n  X = 'open\nend", "line 2: unterminated string"},
        {"object A: TB\n\n  X = 99999999999999999999\nend",
         "line 3: integer out of range: 99999999999999999999"},
        {"object A: TB\n  X = #70000\nend", "line 2: character code above 65535"},
        {"object A: TB\n  X = {0A1}\nend", "line 2: odd number of hex digits"},
        {"object A: TB\n  X = {0G}\nend", "line 2: bad character in binary value"},
        {"object A: TB\n  X = [a b]\nend", "line 2: expected ','"},
        {"object A: TB\n  X = <foo>\nend", "line 2: expected item"},
        {"object A: TB\n  object C: TD\n  end\n  X = 1\nend",
         "line 4: property after a child object"},
        {"object A: TB\nend\nend", "line 3: text after the final end"},
        {"object A: TB\n  X = 12ab\nend", "line 2: bad number 12a"},
        {"object A: TB\n  X = 1.23456c\nend",
         "line 2: currency needs at most four decimals: 1.23456"},
        {"object A: TB\n  X = 'a' +\nend", "line 3: expected a string after '+'"},
        {"object A: TB\n  X = ?\nend", "line 2: unexpected character '?'"},
        {"object A: TB\n  X = '\xC3'\nend", "line 2: invalid UTF-8 in string"},
        {"object A: TB\n  X = (\nend", "line 3: expected a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Only ETemplateTextError is caught, so any other exception type leaves the try block and
        // fails the test.
        try {
            CompileTemplateText(c.Text);
            ADD_FAILURE() << "compiled";
        } catch (const ETemplateTextError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
    // 100000 open parentheses with no value after them must still end in ETemplateTextError, not
    // in some other outcome.
    std::string deep = "object A: TB\n  X = ";
    deep += std::string(100000, '(');
    EXPECT_THROW(CompileTemplateText(deep), ETemplateTextError);
}

TEST(TemplateText, EightBitStringsReadAndDecompileAsTheirCharacters) {
    // Older writers stored non-ASCII text as code-page bytes (code 6). The reader still
    // takes them, and the text form gives the same characters back, now as UTF-16.
    auto stream = [](const std::string& value) {
        // Builds the smallest stream around one value: the signature, class T, object N and
        // property S, each behind a length byte. The value follows, then two zero bytes that close
        // the object.
        return "TPF0\x01T\x01N\x01S"s + value + "\x00\x00"s;
    };
    // The test names this code 6. The five bytes are code-page text, where E9 reads back as é and
    // 80 as €.
    const std::string bytes = stream("\x06\x05"
                                     "caf\xE9\x80"s);
    const std::string text = DecompileTemplate(bytes);
    EXPECT_EQ(text, "object N: T\n  S = 'café€'\nend\n");
    const std::string compiled = CompileTemplateText(text);
    const std::string wide = compiled.substr(compiled.find("TPF0"));
    // Compiled again, the same text becomes UTF-16, with € as U+20AC (AC 20).
    EXPECT_EQ(wide, stream("\x12\x05\x00\x00\x00"
                           "c\x00"
                           "a\x00"
                           "f\x00\xE9\x00\xAC\x20"s));
    auto read = [](const std::string& s) {
        // The reader starts at the value itself; +2 skips the length byte and the "S" of the
        // property name.
        TValueReader r(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()),
                       s.find("\x01S") + 2);
        return r.ReadString();
    };
    // Both the 8-bit form and the UTF-16 form read as the same UTF-8 string.
    EXPECT_EQ(read(bytes), "café€");
    EXPECT_EQ(read(wide), "café€");
}

// There are two kinds of failure here. Bytes that do not parse raise EReadError. Values that parse
// but have no text spelling raise ETemplateTextError.
TEST(TemplateText, DecompileRefusesWhatTextCannotHold) {
    auto stream = [](const std::string& props) { return "TPF0\x01T\x01N"s + props + "\x00\x00"s; };
    // "a b" cannot be written as a bare identifier because of its space.
    EXPECT_THROW(DecompileTemplate(stream("\x01X\x07\x03"
                                          "a b"s)),
                 ETemplateTextError);
    // "a-b" is the property name here and cannot be written as one in text.
    EXPECT_THROW(DecompileTemplate(stream("\x03"
                                          "a-b\x02\x01"s)),
                 ETemplateTextError);
    EXPECT_THROW(DecompileTemplate(stream("\x01X\x05\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x7F"s)),
                 ETemplateTextError); // infinity
    // A binary value that claims far more bytes than the stream holds fails in the reader.
    EXPECT_THROW(DecompileTemplate(stream("\x01X\x0A\xFF\xFF\xFF\x7F"s)), EReadError);
    // A wrong signature with no stream behind it fails in the reader as well.
    EXPECT_THROW(DecompileTemplate("TPF1"), EReadError);
    EXPECT_THROW(DecompileTemplate(stream("\x01X\x00"s)), EReadError);
    // Codes wider than needed come back in the canonical form.
    const std::string wide =
        stream("\x01X\x13\x05\x00\x00\x00\x00\x00\x00\x00\x01Y\x12\x01\x00\x00\x00"
               "a\x00"s);
    EXPECT_EQ(DecompileTemplate(wide), "object N: T\n  X = 5\n  Y = 'a'\nend\n");
}

// Each test gets a scratch folder named after the process id. Stale content from an earlier run is
// removed first, and the folder is deleted again afterwards.
class QvpackTemplateTest : public ::testing::Test {
protected:
    QvpackTemplateTest() {
        dir = fs::temp_directory_path() / ("qv-template-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
    }
    ~QvpackTemplateTest() override { fs::remove_all(dir); }
    int Run(std::vector<std::string> args) {
        // Clears both streams so that out and err hold only this run's output.
        out.str("");
        err.str("");
        return pack::RunQvpack(args, out, err);
    }
    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(QvpackTemplateTest, CompileAndDecompileFiles) {
    pack::WriteWholeFile(dir / "in.txt", kCanonical);
    const std::string bin = (dir / "out.bin").string();
    // Status 0 means success. err is printed on failure to show qvpack's own message.
    EXPECT_EQ(Run({"template", "compile", (dir / "in.txt").string(), "-o", bin}), 0) << err.str();
    EXPECT_EQ(pack::ReadWholeFile(bin), CompileTemplateText(kCanonical));
    // Without -o, the text goes to the output stream.
    EXPECT_EQ(Run({"template", "decompile", bin}), 0);
    EXPECT_EQ(out.str(), kCanonical);
    EXPECT_EQ(Run({"template", "decompile", bin, "-o", (dir / "back.txt").string()}), 0);
    EXPECT_EQ(pack::ReadWholeFile(dir / "back.txt"), kCanonical);

    pack::WriteWholeFile(dir / "bad.txt", "object A: TB\n  X = \nend\n");
    EXPECT_EQ(Run({"template", "compile", (dir / "bad.txt").string(), "-o", bin}), 1);
    EXPECT_NE(err.str().find("bad.txt: line 3: expected a value"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"template", "decompile", (dir / "bad.txt").string()}), 1);
    // A text file passed as binary does not begin with a stream, so reading fails with "Invalid
    // stream format".
    EXPECT_NE(err.str().find("Invalid stream format"), std::string::npos) << err.str();
    // Status 2 marks bad usage: compile without -o and an unknown subcommand both end this way.
    EXPECT_EQ(Run({"template", "compile", (dir / "in.txt").string()}), 2);
    EXPECT_EQ(Run({"template", "frobnicate"}), 2);
}

TEST_F(QvpackTemplateTest, BuildCompilesTheMainFormAndExtractGivesItBack) {
    pack::WriteWholeFile(dir / "src" / "mainform.txt", kCanonical);
    pack::WriteWholeFile(dir / "src" / "index.htm", "<title>x</title>");
    const std::string book = (dir / "book").string();
    // The template names test classes the viewer does not have: only compiling counts here.
    ASSERT_EQ(Run({"build", (dir / "src").string(), "-o", book, "--data-only", "--no-check"}), 0)
        << err.str();
    TQVFile file;
    ASSERT_TRUE(file.Open(book, 0));
    ASSERT_TRUE(file.EntryExists("|MAINFORM"));
    // build stores mainform.txt as the |MAINFORM entry, compiled to the same bytes
    // CompileTemplateText gives.
    EXPECT_EQ(file.ReadEntry("|MAINFORM")->ToString(), CompileTemplateText(kCanonical));
    file.Close();

    EXPECT_EQ(Run({"extract", book, (dir / "out").string()}), 0) << err.str();
    // extract turns |MAINFORM back into mainform.txt in canonical text.
    EXPECT_EQ(pack::ReadWholeFile(dir / "out" / "mainform.txt"), kCanonical);

    pack::WriteWholeFile(dir / "src" / "mainform.txt", "object A: TB\n");
    EXPECT_EQ(Run({"build", (dir / "src").string(), "-o", book, "--data-only"}), 1);
    EXPECT_NE(err.str().find("mainform.txt: line 2: missing end of object A"), std::string::npos)
        << err.str();
}

} // namespace
} // namespace qv
