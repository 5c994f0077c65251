/*
 * Tests for reading component templates. Each case compiles template text, or builds raw stream
 * bytes, and reads them into a TTestRoot whose child classes come from the fixture's registry. The
 * checks cover how each kind of property value is stored and how forward and dotted references and
 * event handlers are resolved. They also cover which exception class and message each bad input
 * raises, and that a failed read leaves the root without any component it created. EventLog
 * collects the loaded notifications, so tests compare their order with the order of the records.
 */
#include "platform/ComponentReader.h"

#include "platform/TemplateText.h"
#include "tests/platform/TemplateTestClasses.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace qv::testing {
namespace {

// Views the string's bytes without copying them, so the span is valid only while the string lives
// unchanged; callers pass temporaries that last until the end of the full call expression.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Each test gets its own registry and root; the constructor fills the registry with the test
// classes and empties the shared EventLog so a test sees only the events of its own reads.
class ComponentReaderTest : public ::testing::Test {
protected:
    ComponentReaderTest() {
        RegisterTestClasses(reg);
        EventLog().clear();
    }
    // Read goes through the text compiler and then the binary reader, so text-form tests exercise
    // both; ReadBinary takes raw resource bytes for cases the text form cannot express.
    void Read(const std::string& text) { ReadBinary(CompileTemplateText(text)); }
    void ReadBinary(const std::string& bytes) { ReadComponentRes(Bytes(bytes), root, reg); }
    // Returns null both when no component has the name and when the component found is not a
    // TTestControl.
    TTestControl* Find(const char* name) {
        return dynamic_cast<TTestControl*>(root.FindComponent(name));
    }
    // The message of the error reading `text` raises, or "" when it reads.
    std::string ErrorOf(const std::string& text) {
        try {
            Read(text);
        } catch (const EReadError& e) {
            return e.what();
        }
        return "";
    }

    TClassRegistry reg;
    TTestRoot root;
};

// One template touching each value kind: identifiers, sets, a float, a value over 32 bits, 8-bit
// and non-ASCII strings, events, a string list, binary data, a collection with an indexed item and
// a child with an order index. Buddy names PopupMenu1 before it is declared, so the reader must
// defer that reference until the whole tree is read.
constexpr const char* kSample = R"(object FrmMain: TTestRoot
  Left = 10
  Width = 698
  Caption = 'Q&V viewer'
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Height = -13
  Font.Charset = DEFAULT_CHARSET
  Font.Style = [fsBold, fsUnderline]
  TextHeight = 13
  object VIEW: TTestPanel
    Buddy = PopupMenu1
    Align = alClient
    Visible = False
    Cursor = crHandPoint
    Accel = 'x'
    Ratio = 0.5
    Big = 5000000000
    Anchors = [akLeft, akBottom]
    Caption = 'caf'#233
    OnClick = ButtonClick
    OnMeasure = measure
    IsControl = True
    Items.Strings = (
      'one'
      'two')
    Picture.Data = {07544269746D6170010203}
    Columns = <
      item
        Text = 'a'
        Width = 64
      end
      item [5]
        Text = 'b'
      end>
    object Inner: TTestControl [3]
      Caption = 'Grüße'
      Width = 100000
    end
  end
  object PopupMenu1: TTestControl
    Left = 3
    Top = 4
  end
end
)";

TEST_F(ComponentReaderTest, ReadsEveryPropertyKindIntoTheRootAndNewChildren) {
    Read(kSample);
    EXPECT_EQ(root.Name(), "FrmMain");
    EXPECT_EQ(root.Width(), 698);
    EXPECT_EQ(root.Caption, "Q&V viewer");
    EXPECT_EQ(root.Color, clBtnFace);
    EXPECT_EQ(root.Font.Name, "MS Sans Serif");
    EXPECT_EQ(root.Font.Height, -13);
    // Identifier values are stored as numbers, DEFAULT_CHARSET as 1 here; the two style members
    // set two bits, 0b101.
    EXPECT_EQ(root.Font.Charset, 1);
    EXPECT_EQ(root.Font.Style, 0b101u);
    EXPECT_EQ(root.TextHeight, 13);

    // Three components, VIEW, Inner and PopupMenu1, all owned by the root, although Inner's parent
    // control is VIEW.
    ASSERT_EQ(root.ComponentCount(), 3);
    // The record says VIEW, so this lookup expects component names to match without regard to
    // case.
    TTestControl* view = Find("view");
    TTestControl* inner = Find("Inner");
    TTestControl* menu = Find("PopupMenu1");
    ASSERT_TRUE(view && inner && menu);
    EXPECT_EQ(dynamic_cast<TTestPanel*>(view), view);
    EXPECT_EQ(view->Buddy, menu); // a forward reference
    EXPECT_EQ(view->Align, 3);
    EXPECT_FALSE(view->Visible);
    EXPECT_EQ(view->Cursor, -21);
    EXPECT_EQ(view->Accel, 'x');
    EXPECT_EQ(view->Ratio, 0.5);
    // 5000000000 does not fit in 32 bits, so Big must keep a 64-bit value.
    EXPECT_EQ(view->Big, 5000000000);
    // The two anchor members give 0b1001.
    EXPECT_EQ(view->Anchors, 0b1001u);
    EXPECT_EQ(view->Caption, "caf\xC3\xA9"); // 8-bit text arrives as UTF-8
    EXPECT_TRUE(view->IsControl);
    EXPECT_EQ(view->Items.Lines, (std::vector<std::string>{"one", "two"}));
    // Picture.Data holds a class name followed by the payload, and the test expects the two split
    // apart.
    EXPECT_EQ(view->Picture.GraphicClass, "TBitmap");
    EXPECT_EQ(view->Picture.Payload, "\x01\x02\x03");
    ASSERT_EQ(view->Columns.Items.size(), 2u);
    EXPECT_EQ(view->Columns.Items[0]->Text, "a");
    EXPECT_EQ(view->Columns.Items[0]->Width, 64);
    EXPECT_EQ(view->Columns.Items[1]->Text, "b");

    EXPECT_EQ(inner->Caption, "Gr\xC3\xBC\xC3\x9F"
                              "e"); // UTF-16 in the stream
    EXPECT_EQ(inner->Width(), 100000);
    EXPECT_EQ(inner->ParentControl, view);
    // The [3] after Inner's class in the template becomes its ChildOrder.
    EXPECT_EQ(inner->ChildOrder, 3);
    EXPECT_EQ(inner->Owner(), &root);
    EXPECT_EQ(view->ParentControl, &root);
    // DesignInfo packs Top into the high 16 bits and Left into the low ones: Top 4 and Left 3 give
    // 0x40003, that is 262147.
    EXPECT_EQ(menu->DesignInfo(), (4 << 16) | 3);

    // The handler was bound by method name when the template was read; this call is what adds the
    // final "click VIEW" entry to the log.
    ASSERT_TRUE(view->OnClick);
    view->OnClick(view);
    EXPECT_EQ(root.Clicks, 1);
    EXPECT_EQ(view->OnMeasure(view, 4), 8);

    // Loaded once each, in the order the records came (the root first), after all
    // references were resolved.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"loaded FrmMain", "loaded VIEW", "loaded Inner",
                                                    "loaded PopupMenu1", "click VIEW"}));
    // Both components must have left the loading state once the read returns.
    EXPECT_FALSE(view->Loading());
    EXPECT_FALSE(root.Loading());
}

TEST_F(ComponentReaderTest, RejectsBadTemplatesWithAClearMessageAndCreatesNothing) {
    struct TCase {
        const char* Body; // inside "object F: TTestRoot ... end"
        const char* Message;
    };
    // Each body sits between the root header and a later child named Later, so the read fails
    // before Later and the count check proves that everything made so far is destroyed again.
    // Messages name the path from the root down to the property, with collection indexes such as
    // Columns[0]; class and name errors carry no path. B and b collide because names compare
    // without case, and the root's own class is refused for a child.
    const TCase cases[] = {
        {"object Button1: TTestControl\n Captio = 'x'\nend",
         "Error reading Button1.Captio: Property Captio does not exist"},
        {"Font.Nmae = 'x'", "Error reading F.Font.Nmae: Property Font.Nmae does not exist"},
        {"Caption.Name = 'x'",
         "Error reading F.Caption.Name: Property Caption.Name does not exist"},
        {"object B: TFoo\nend", "Class TFoo not found"},
        {"object B: TTestRoot\nend", "Class TTestRoot not found"},
        {"object B: TTestControl\nend\nobject b: TTestPanel\nend",
         "A component named b already exists"},
        {"ReadOnlyValue = 1", "Error reading F.ReadOnlyValue: Property ReadOnlyValue is read-only"},
        {"Font = nil", "Error reading F.Font: Property Font is read-only"},
        {"Width = 'wide'", "Error reading F.Width: Invalid property value"},
        {"Width = 1.5", "Error reading F.Width: Invalid property value"},
        {"Color = clPink", "Error reading F.Color: Invalid property value"},
        {"Width = clWhite", "Error reading F.Width: Invalid property value"},
        {"Align = alLeft", "Error reading F.Align: Invalid property value"},
        {"Align = True", "Error reading F.Align: Invalid property value"},
        {"Visible = 1", "Error reading F.Visible: Invalid property value"},
        {"Anchors = [akLeft, akMiddle]", "Error reading F.Anchors: Invalid property value"},
        {"Accel = 'xy'", "Error reading F.Accel: Invalid property value"},
        {"Caption = 12", "Error reading F.Caption: Invalid property value"},
        {"Big = 'x'", "Error reading F.Big: Invalid property value"},
        {"Ratio = 'x'", "Error reading F.Ratio: Invalid property value"},
        {"OnClick = NoSuchMethod", "Error reading F.OnClick: Method NoSuchMethod not found"},
        {"OnClick = Measure", "Error reading F.OnClick: Method Measure does not fit this event"},
        {"OnClick = 3", "Error reading F.OnClick: Invalid property value"},
        {"Buddy = Nobody", "Error reading F.Buddy: Component Nobody not found"},
        {"Buddy = 5", "Error reading F.Buddy: Invalid property value"},
        {"Columns = <\nitem\nWdth = 1\nend>",
         "Error reading F.Columns[0].Wdth: Property Wdth does not exist"},
        {"Font = <>", "Error reading F.Font: Invalid property value"},
        {"IsControl = 5", "Error reading F.IsControl: Invalid property value"},
        {"Picture.Data = {05}", "Error reading F.Picture.Data: Invalid picture data"},
        {"Items.Strings = ('a' 5)", "Error reading F.Items.Strings: Invalid property value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        // A new root per case, so the count check sees only what this case's read made.
        TTestRoot fresh;
        std::string message;
        try {
            ReadComponentRes(
                Bytes(CompileTemplateText(std::string("object F: TTestRoot\n") + c.Body +
                                          "\nobject Later: TTestControl\nend\nend")),
                fresh, reg);
        } catch (const EReadError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(fresh.ComponentCount(), 0); // everything the read made is gone again
    }
}

// The exception class tells the failure: an unknown class raises EClassNotFound, an unknown method
// the general EReadError, bytes that are no resource EInvalidImage, and a duplicate name
// EComponentError.
TEST_F(ComponentReaderTest, ErrorClassesTellTheKindOfFailure) {
    EXPECT_THROW(Read("object F: TTestRoot\nobject B: TFoo\nend\nend"), EClassNotFound);
    EXPECT_THROW(Read("object F: TTestRoot\nOnClick = Nope\nend"), EReadError);
    EXPECT_THROW(ReadBinary("\xFF\x0A"), EInvalidImage);
    TTestRoot other;
    const std::string t =
        CompileTemplateText("object F: TTestRoot\nobject A: TTestControl\nend\nend");
    ReadComponentRes(Bytes(t), other, reg);
    // Reading a second template into the same root fails on the first name it holds.
    EXPECT_THROW(ReadComponentRes(Bytes(t), other, reg), EComponentError);
    // The failing second read removes nothing that the first one made.
    EXPECT_EQ(other.ComponentCount(), 1);
}

// Every proper prefix of a good resource, from zero bytes up, must raise something catchable as
// EReadError and leave the root empty.
TEST_F(ComponentReaderTest, RejectsBrokenHeadersAndEveryTruncation) {
    const std::string good = CompileTemplateText(kSample);
    for (std::size_t n = 0; n < good.size(); ++n) {
        TTestRoot fresh;
        EXPECT_THROW(ReadComponentRes(Bytes(good.substr(0, n)), fresh, reg), EReadError) << n;
        EXPECT_EQ(fresh.ComponentCount(), 0);
    }
    // Returns the EInvalidImage message after changing one byte, or "read" if the changed resource
    // still loads; any other exception escapes and fails the test.
    auto corrupt = [&](std::size_t at, char value) {
        std::string bad = good;
        bad[at] = value;
        TTestRoot fresh;
        try {
            ReadComponentRes(Bytes(bad), fresh, reg);
        } catch (const EInvalidImage& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    EXPECT_EQ(corrupt(0, '\xFE'), "Invalid stream format"); // marker
    EXPECT_EQ(corrupt(1, '\x0B'), "Invalid stream format"); // resource type
    // The component stream begins at its signature, after the resource header, so offsets from
    // here address bytes inside the stream.
    const std::size_t stream = good.find("TPF0");
    EXPECT_EQ(corrupt(stream + 3, '1'), "Invalid stream format"); // signature

    // The name must end within the first 79 bytes.
    std::string longName = "\xFF\x0A";
    // Marker and type, then a 90-byte name run, longer than the limit, followed by padding and the
    // good stream.
    longName +=
        std::string(1, '\0') + std::string(90, 'N') + std::string(7, '\0') + good.substr(stream);
    EXPECT_THROW(ReadBinary(longName), EInvalidImage);
    // A header without a resource header is refused, a bare stream has its own entry.
    EXPECT_THROW(ReadBinary(good.substr(stream)), EInvalidImage);
    TTestRoot bare;
    // ReadComponentStream takes the stream without a resource header and reads all three
    // components.
    ReadComponentStream(Bytes(good.substr(stream)), bare, reg);
    EXPECT_EQ(bare.ComponentCount(), 3);
}

// Builds a component stream byte by byte, for what the text form cannot say.
struct TStreamBuilder {
    // Every stream starts with this signature; the calls append the records after it.
    std::string S = "TPF0";
    // Writes one length byte and then the bytes, so it suits only strings up to 255 bytes; a
    // longer length would wrap.
    TStreamBuilder& Str(std::string_view v) {
        S.push_back(static_cast<char>(v.size()));
        S += v;
        return *this;
    }
    TStreamBuilder& Raw(std::string_view v) {
        S += v;
        return *this;
    }
    // Appends v least significant byte first.
    TStreamBuilder& Int32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            S.push_back(static_cast<char>(v >> (8 * i)));
        }
        return *this;
    }
};

TEST_F(ComponentReaderTest, SkipsEveryValueCodeAndReadsLongAndWideStrings) {
    TStreamBuilder b;
    // The root's class and name; its properties follow until a zero byte.
    b.Str("TTestRoot").Str("F");
    // "Skipped" takes any value: a list holding one value of every code.
    b.Str("Skipped").Raw("\x01");
    b.Raw("\x01\x02\x07\x00"s);                  // list with an 8-bit integer
    b.Raw("\x03\x34\x12\x04\x01\x00\x00\x80"s);  // 16- and 32-bit integers
    b.Raw("\x05"s).Raw(std::string(10, '\x01')); // extended
    b.Raw("\x06\x02hi\x07\x02id\x08\x09\x0D"s);  // string, ident, false, true, nil
    b.Raw("\x0A\x02\x00\x00\x00xy"s);            // binary
    b.Raw("\x0B\x01"
          "a\x01"
          "b\x00"s);                                 // set
    b.Raw("\x0C\x01\x00\x00\x00z"s);                 // long string
    b.Raw("\x0E\x02\x01\x01\x01P\x02\x05\x00\x00"s); // collection: [1] (P = 5)
    b.Raw("\x0F\x00\x00\xC0\x3F"s);                  // single
    b.Raw("\x10"s).Raw(std::string(8, '\x02'));      // currency
    b.Raw("\x11"s).Raw(std::string(8, '\x03'));      // date
    b.Raw("\x12\x01\x00\x00\x00\xE9\x00"s);          // wide string
    b.Raw("\x13"s).Raw(std::string(8, '\x04'));      // 64-bit integer
    b.Raw("\x00"s);                                  // end of the list
    // A long string over 255 bytes and a wide string with a character outside the BMP.
    b.Str("Caption").Raw("\x0C"s).Int32(300).Raw(std::string(300, 'L'));
    // Caption is 300 bytes, too long for a one-byte length, so it needs the long form with a
    // 32-bit length. The wide string holds two UTF-16 units forming a surrogate pair, which must
    // come out as one 4-byte UTF-8 character.
    b.Str("Items.Strings").Raw("\x01\x12\x02\x00\x00\x00\x3D\xD8\x00\xDE\x00"s);
    b.Str("Ratio").Raw("\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F"s); // 1.5
    // The one-byte integer must be sign-extended, giving -2 rather than 254.
    b.Str("Width").Raw("\x02\xFE"s);
    // Ends the root's property list and then its empty child list.
    b.Raw("\x00\x00"s);
    ReadComponentStream(Bytes(b.S), root, reg);
    // These properties come after Skipped, so they read correctly only if the skip consumed
    // exactly the bytes of each value.
    EXPECT_EQ(root.Caption, std::string(300, 'L'));
    EXPECT_EQ(root.Items.Lines, (std::vector<std::string>{"\xF0\x9F\x98\x80"}));
    EXPECT_EQ(root.Ratio, 1.5);
    EXPECT_EQ(root.Width(), -2);
}

TEST_F(ComponentReaderTest, HostileStreamsFailWithoutCrashingOrHugeAllocations) {
    // Lengths far beyond the data.
    for (const std::string& value :
         {"\x0A\xFF\xFF\xFF\xFF"s, "\x0C\xFF\xFF\xFF\x7F"s, "\x12\xFF\xFF\xFF\xFF"s, "\x15"s}) {
        // Each value claims more bytes than remain, or stops right after its code; the reader must
        // raise EReadError rather than allocate the claimed length or read past the end.
        TStreamBuilder b;
        b.Str("TTestRoot").Str("F").Str("Skipped").Raw(value).Raw("\x00\x00"s);
        EXPECT_THROW(ReadComponentStream(Bytes(b.S), root, reg), EReadError);
    }
    // Deep nesting of lists, of collections and of components.
    {
        TStreamBuilder b;
        // 100000 list openings in a row; the reader must refuse the depth rather than recurse
        // until the stack runs out.
        b.Str("TTestRoot").Str("F").Str("Skipped").Raw(std::string(100000, '\x01'));
        EXPECT_THROW(ReadComponentStream(Bytes(b.S), root, reg), EReadError);
    }
    {
        TStreamBuilder b;
        b.Str("TTestRoot").Str("F").Raw("\x00"s);
        // Each child ends its properties but never its child list, so each record is a child of
        // the one before it, 1000 levels deep.
        for (int i = 0; i < 1000; ++i) {
            b.Str("TTestControl").Str("").Raw("\x00"s);
        }
        TTestRoot fresh;
        EXPECT_THROW(ReadComponentStream(Bytes(b.S), fresh, reg), EReadError);
        // Rolling back must remove every level built so far.
        EXPECT_EQ(fresh.ComponentCount(), 0);
    }
    // Invalid names never enter the root.
    {
        TStreamBuilder b;
        // The name starts with a digit and holds a space; the three zeros end the child's
        // properties, its children and the root's children.
        b.Str("TTestRoot")
            .Str("F")
            .Raw("\x00"s)
            .Str("TTestControl")
            .Str("1 bad")
            .Raw("\x00\x00\x00"s);
        try {
            ReadComponentStream(Bytes(b.S), root, reg);
            // Reaching this line means the invalid name was accepted.
            ADD_FAILURE();
        } catch (const EComponentError& e) {
            EXPECT_STREQ(e.what(), "'1 bad' is not a valid component name");
        }
    }
}

TEST_F(ComponentReaderTest, ExistingComponentsAreUpdatedAndCollectionsReplaced) {
    // A component the root already owns, with one column item, before the read.
    auto* kept = TComponent::Create<TTestControl>(&root);
    kept->SetName("Kept");
    kept->Columns.Items.push_back(std::make_unique<TTestItem>());
    // inherited updates the existing component of that name instead of creating one. Columns = <>
    // clears the root's collection, and Kept's Columns block replaces its old item rather than
    // appending to it.
    Read(R"(object F: TTestRoot
  Columns = <>
  inherited Kept: TTestControl
    Caption = 'updated'
    Columns = <
      item
        Text = 'new'
      end>
    object Child: TTestControl
    end
  end
end
)");
    EXPECT_EQ(kept->Caption, "updated");
    ASSERT_EQ(kept->Columns.Items.size(), 1u);
    EXPECT_EQ(kept->Columns.Items[0]->Text, "new");
    EXPECT_EQ(Find("Child")->ParentControl, kept);
    // Kept gets a loaded notification although this read did not create it.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"loaded F", "loaded Kept", "loaded Child"}));
    // inherited with a name the root does not hold raises EComponentError.
    EXPECT_THROW(Read("object F: TTestRoot\ninherited Gone: TTestControl\nend\nend"),
                 EComponentError);
}

TEST_F(ComponentReaderTest, ReferencesToTheRootAndNilAndEmptyMethods) {
    // Buddy = F names the root itself, F.A walks from the root to its child, and nil leaves the
    // event empty.
    Read(R"(object F: TTestRoot
  object A: TTestControl
    Buddy = F
    OnClick = nil
  end
  object B: TTestControl
    Buddy = F.A
  end
end
)");
    EXPECT_EQ(Find("A")->Buddy, &root);
    EXPECT_EQ(Find("B")->Buddy, Find("A"));
    EXPECT_FALSE(Find("A")->OnClick);
}

} // namespace
} // namespace qv::testing
