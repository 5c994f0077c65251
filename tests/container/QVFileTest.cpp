/*
 * Tests for TQVFile, the container format, covering writing in modes 1 and -1 and reading in mode
 * 0. The tests check directory order, case-insensitive lookup, titles, header text, version and
 * the single read buffer shared by all reads. THandMade builds containers byte by byte in the same
 * layout: entry streams first, then a raw-deflated directory, then a trailer holding the directory
 * offset, the version and "QVF". The damage tests feed truncated, negative and oversized fields
 * through that builder and check which parts of the container stay readable.
 */
#include "container/QVFile.h"
#include "tests/container/ContainerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

using test::Le32;
using test::RawDeflateString;
using test::TTempFile;
using test::WriteContainer;

// This helper dereferences the result directly, so it only works where ReadEntry returns a stream,
// as it does in read mode even for missing names. In write mode ReadEntry returns nullptr.
std::string Read(TQVFile& f, const std::string& name) { return f.ReadEntry(name)->ToString(); }

TEST(QVFile, WritesSortedDirectoryAndReadsEveryEntryBack) {
    TTempFile tmp;
    // The entries are given unsorted and in mixed case, and 27 leading bytes are placed before the
    // container.
    WriteContainer(tmp.Path(), {{"b.htm", "<p>b</p>"}, {"|CONFIG", "TITLE=x"}, {"A.htm", "a"}},
                   "MZ leading executable bytes");
    ASSERT_EQ(tmp.Read().substr(0, 27), "MZ leading executable bytes");

    TQVFile f;
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    EXPECT_EQ(f.Version(), 100);
    ASSERT_EQ(f.EntryCount(), 3);
    // The expected order puts "|CONFIG" first and compares "A.htm" with "b.htm" regardless of
    // case.
    EXPECT_EQ(f.EntryName(0), "|CONFIG");
    EXPECT_EQ(f.EntryName(1), "A.htm");
    EXPECT_EQ(f.EntryName(2), "b.htm");
    // Indexes outside 0..EntryCount-1 give an empty name instead of failing.
    EXPECT_EQ(f.EntryName(3), "");
    EXPECT_EQ(f.EntryName(-1), "");

    // Lookups by name ignore case in both directions.
    EXPECT_EQ(Read(f, "B.HTM"), "<p>b</p>");
    EXPECT_EQ(Read(f, "a.htm"), "a");
    EXPECT_EQ(Read(f, "|config"), "TITLE=x");
    EXPECT_TRUE(f.EntryExists("A.HTM"));
    EXPECT_EQ(f.FindIndex("b.htm"), 2);
    EXPECT_EQ(f.FindIndex("c.htm"), -1);
    EXPECT_EQ(f.FindOffset("c.htm"), -1);
}

TEST(QVFile, SharesOneBufferBetweenReads) {
    TTempFile tmp;
    WriteContainer(tmp.Path(), {{"one", "first"}, {"two", "second"}});
    TQVFile f;
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    // ReadEntry hands back the same TMemoryStream on every call, so a second read replaces what
    // the first pointer shows.
    TMemoryStream* first = f.ReadEntry("one");
    EXPECT_EQ(first->ToString(), "first");
    TMemoryStream* second = f.ReadEntry("two");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->ToString(), "second");

    // A missing entry still yields a stream that is empty and rewound, never nullptr.
    TMemoryStream* missing = f.ReadEntry("three");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Size(), 0u);
    EXPECT_EQ(missing->Position(), 0u);
}

TEST(QVFile, KeepsTitlesAndHeaderText) {
    TTempFile tmp;
    {
        TQVFile w;
        // The writer is never closed explicitly; leaving this block destroys it, and the read
        // below only works if destruction wrote the directory.
        ASSERT_TRUE(w.Open(tmp.Path(), -1));
        w.SetHeaderText("made by a test");
        w.AddEntry("intro.htm", "Introduction", "<title>Introduction</title>");
        w.AddEntry("pic.gif", "", "GIF89a");
    }
    TQVFile f;
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    EXPECT_EQ(f.HeaderText(), "made by a test");
    EXPECT_EQ(f.EntryTextByName("INTRO.HTM"), "Introduction");
    // Index 1 is "pic.gif" in sorted order, which was added with an empty title.
    EXPECT_EQ(f.EntryText(1), "");
    EXPECT_EQ(f.EntryTextByName("nothing"), "");
}

TEST(QVFile, WriteModeRules) {
    TTempFile tmp;
    TQVFile f;
    // Writing the directory before any Open counts as not being in write mode.
    EXPECT_THROW(f.WriteDirectory(), EQVFileError);
    try {
        f.WriteDirectory();
    } catch (const EQVFileError& e) {
        EXPECT_STREQ(e.what(), "File is not open for write access");
    }
    ASSERT_TRUE(f.Open(tmp.Path(), -1));
    // Opening with -1 reports the same mode, 1, as opening with 1.
    EXPECT_EQ(f.Mode(), 1);
    f.AddEntry("Zeta.htm", "", "z");
    f.AddEntry("alpha.htm", "", "a");
    // While writing, nothing can be read back, but LookupOffset still finds added names regardless
    // of case.
    EXPECT_EQ(f.ReadEntry("alpha.htm"), nullptr);
    EXPECT_EQ(f.ReadEntryAt(0), nullptr);
    EXPECT_GE(f.LookupOffset("ALPHA.HTM"), 0);
    EXPECT_EQ(f.LookupOffset("beta.htm"), -1);
    // A name that differs from an existing one only by case counts as a duplicate and throws.
    EXPECT_THROW(f.AddEntry("ZETA.htm", "", "again"), EQVFileError);
    f.Close();
    EXPECT_EQ(f.Mode(), 0);
    // Only the mode values used by these tests are accepted; 7 makes Open fail.
    EXPECT_FALSE(f.Open(tmp.Path(), 7));
}

TEST(QVFile, AppendModeStartsASecondContainerThatHidesTheFirst) {
    TTempFile tmp;
    WriteContainer(tmp.Path(), {{"old.htm", "old"}});
    {
        TQVFile w;
        // Mode 1 on an existing container writes a second container after it, and the reader uses
        // only the last trailer.
        ASSERT_TRUE(w.Open(tmp.Path(), 1));
        w.AddEntry("new.htm", "", "new");
    }
    TQVFile f;
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    EXPECT_EQ(f.EntryCount(), 1);
    EXPECT_EQ(Read(f, "new.htm"), "new");
    EXPECT_FALSE(f.EntryExists("old.htm"));
}

TEST(QVFile, WrittenVersionIsReadBack) {
    TTempFile tmp;
    {
        TQVFile w;
        ASSERT_TRUE(w.Open(tmp.Path(), -1));
        w.SetVersion(101);
        w.AddEntry("a", "", "x");
    }
    TQVFile f;
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    // The default version is 100, as the first test shows, so 101 proves that SetVersion reaches
    // the trailer.
    EXPECT_EQ(f.Version(), 101);
}

// Builds a container by hand: entries as given (already deflated or not), then a
// directory listing `records` in the order given, then the trailer.
struct THandMade {
    // Entry streams in file order; the byte count at each append is that entry's offset.
    std::string bytes;
    std::string directory;
    // Records added so far; Finish writes this as the entry count unless it is given another
    // value.
    int count = 0;

    // Returns the offset where the stream starts. For example, after AddData("lead") the next
    // stream starts at offset 4.
    std::int32_t AddData(const std::string& stream) {
        const auto offset = static_cast<std::int32_t>(bytes.size());
        bytes += stream;
        return offset;
    }
    void AddRecord(const std::string& name, std::int32_t offset) {
        // Record layout: name length, name bytes, a zero field, then the entry offset, with each
        // number as Le32.
        directory += Le32(static_cast<std::int32_t>(name.size())) + name + Le32(0) + Le32(offset);
        ++count;
    }
    // The sentinel -999 means the real record count is used; any other value writes a count that
    // disagrees with the records.
    std::string Finish(std::int32_t countOverride = -999) {
        const std::string dir =
            Le32(0) + Le32(countOverride == -999 ? count : countOverride) + directory;
        const auto dirOffset = static_cast<std::int32_t>(bytes.size());
        // The directory is deflated and placed right after the data, followed by its offset,
        // version 100 and "QVF". With "lead" plus one 10-byte stream, the directory offset is 14.
        return bytes + RawDeflateString(dir) + Le32(dirOffset) + Le32(100) + "QVF";
    }
};

TEST(QVFile, FindsEveryEntryOfADirectorySortedAnotherWay) {
    THandMade h;
    h.AddData("lead");
    const char* names[] = {"zeta.htm", "_x.htm", "Beta.htm", "|CONFIG", "a-c.htm", "ab.htm"};
    for (const char* n : names) {
        // The records are listed in this order rather than TQVFile's sorted order, so each name
        // must still be found at its listed position.
        h.AddRecord(n, h.AddData(RawDeflateString(std::string("data of ") + n)));
    }
    TTempFile tmp;
    tmp.Write(h.Finish());
    TQVFile f;
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    ASSERT_EQ(f.EntryCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.FindIndex(names[i]), i) << names[i];
        EXPECT_EQ(Read(f, names[i]), std::string("data of ") + names[i]);
    }
}

// Each case writes raw bytes and records what Open should return and how many entries should
// remain. Reading "a" gives the 4 bytes of "good" only when entries survive.
TEST(QVFile, DamagedContainersBehaveAsEmptyOrLosePartsOnly) {
    const std::string good = RawDeflateString("good");
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        int entries;
    };
    std::vector<Case> cases;
    // Three bytes are fewer than the 11-byte trailer of two Le32 fields plus "QVF".
    cases.push_back({"shorter than the trailer", "QVF", false, 0});
    cases.push_back({"empty file", "", false, 0});
    {
        THandMade h;
        h.AddRecord("a", h.AddData(good));
        std::string b = h.Finish();
        // Only the last magic byte is changed.
        b.back() = 'X';
        cases.push_back({"wrong magic", b, false, 0});
    }
    // A directory offset of 0 opens successfully but lists nothing.
    cases.push_back({"directory offset 0", "lead" + Le32(0) + Le32(100) + "QVF", true, 0});
    // An offset beyond the file's end makes Open fail, while a negative offset below opens with no
    // entries.
    cases.push_back({"directory offset past the end", Le32(99999) + Le32(100) + "QVF", false, 0});
    cases.push_back({"negative directory offset", Le32(-5) + Le32(100) + "QVF", true, 0});
    {
        THandMade h;
        h.AddRecord("a", h.AddData(good));
        // The count is -3 although one record is present; the file opens with zero entries.
        cases.push_back({"negative entry count", h.Finish(-3), true, 0});
    }
    {
        THandMade h;
        h.AddRecord("a", h.AddData(good));
        h.AddRecord("b", h.AddData(good));
        // The Le32(10) announces a 10-byte name, but only 5 bytes follow.
        h.directory += Le32(10) + "short"; // a third record cut off inside its name
        // The count claims 3 records; only the 2 complete ones are kept.
        cases.push_back({"truncated directory keeps complete records", h.Finish(3), true, 2});
    }
    {
        THandMade h;
        h.AddRecord("a", h.AddData(good));
        // A name length of -7 after the first record ends the directory there, although the count
        // says 2.
        h.directory += Le32(-7);
        cases.push_back({"negative name length ends the directory", h.Finish(2), true, 1});
    }
    {
        // The directory holds only 7 bytes, and the trailer offset 1 points just past the "x"
        // where this stream starts.
        const std::string dir = Le32(1000) + "hdr";
        const std::string stream = RawDeflateString(dir);
        cases.push_back(
            {"directory too short for its header", "x" + stream + Le32(1) + Le32(100) + "QVF", false, 0});
    }
    {
        // These bytes do not form a deflate stream.
        const std::string garbage = "\xff\xff\xff\xff not deflate";
        cases.push_back(
            {"corrupt directory stream", "x" + garbage + Le32(1) + Le32(100) + "QVF", false, 0});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFile tmp;
        tmp.Write(c.bytes);
        TQVFile f;
        EXPECT_EQ(f.Open(tmp.Path(), 0), c.opens);
        EXPECT_EQ(f.EntryCount(), c.entries);
        if (!c.opens) {
            // A failed Open leaves the default version in place.
            EXPECT_EQ(f.Version(), 100);
        }
        // ReadEntry returns a stream even after Open fails.
        EXPECT_EQ(f.ReadEntry("a")->Size(), c.entries > 0 ? 4u : 0u);
        EXPECT_FALSE(f.EntryExists("zzz"));
    }
}

TEST(QVFile, DamagedEntriesReadEmptyAndLeaveTheRestUsable) {
    THandMade h;
    h.AddRecord("corrupt", h.AddData("\x07\x00garbage that is no deflate stream"));
    // About 5000 bytes of input deflate to a stream long enough that cutting it in half drops the
    // final block.
    std::string cut = RawDeflateString(std::string(5000, 'x') + "tail of a long entry");
    h.AddRecord("good", h.AddData(RawDeflateString("fine")));
    // The offset 1 << 30 lies far past the end of this small file.
    h.AddRecord("past-end", 1 << 30);
    h.AddRecord("negative", -20);
    // The last entry's stream is cut off by the directory: no final block.
    h.AddRecord("truncated", h.AddData(cut.substr(0, cut.size() / 2)));
    TTempFile tmp;
    tmp.Write(h.Finish());
    TQVFile f;
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    // A record with a negative offset is listed but does not count as existing.
    EXPECT_FALSE(f.EntryExists("negative"));
    for (const char* name : {"corrupt", "past-end", "negative"}) {
        EXPECT_EQ(f.ReadEntry(name)->Size(), 0u) << name;
    }
    EXPECT_TRUE(f.EntryExists("corrupt"));
    EXPECT_EQ(Read(f, "good"), "fine");
    // A stream cut short reads as empty rather than returning the part that inflated.
    EXPECT_EQ(Read(f, "truncated"), "");
    // Reading "good" again after the failures shows that the shared buffer is usable once more.
    EXPECT_EQ(Read(f, "good"), "fine");
}

TEST(QVFile, BoundsInflatedSizes) {
    TTempFile tmp;
    // 3 << 20 is 3145728 bytes.
    const std::string big(3 << 20, '\0'); // 3 MB of zeros deflates to a few kilobytes
    WriteContainer(tmp.Path(), {{"bomb", big}, {"small", "ok"}});
    TQVFile f;
    // The limit of 1 << 20 (1048576 bytes) is below the entry's inflated size, so the read yields
    // nothing.
    f.SetMaxEntrySize(1 << 20);
    ASSERT_TRUE(f.Open(tmp.Path(), 0));
    EXPECT_EQ(f.ReadEntry("bomb")->Size(), 0u);
    EXPECT_EQ(Read(f, "small"), "ok");
    // The limit is checked on each read, so raising it after Open lets the same entry inflate
    // fully.
    f.SetMaxEntrySize(big.size());
    EXPECT_EQ(f.ReadEntry("bomb")->Size(), big.size());

    TQVFile tight;
    // The directory of two records inflates to more than 8 bytes, so Open fails.
    tight.SetMaxDirectorySize(8);
    EXPECT_FALSE(tight.Open(tmp.Path(), 0));
}

TEST(QVFile, MissingFileOpensAsEmptyContainer) {
    TQVFile f;
    EXPECT_FALSE(f.Open("/nonexistent/qv/book", 0));
    EXPECT_EQ(f.EntryCount(), 0);
    EXPECT_EQ(f.ReadEntry("x")->Size(), 0u);
    // Mode 1 fails as well, because the folder does not exist.
    EXPECT_FALSE(f.Open("/nonexistent/qv/book", 1));
}

TEST(QVFile, OwnerFreesTheContainer) {
    TTempFile tmp;
    TComponent owner;
    // The container is created with an owner, then released through Free with no Close call.
    auto* f = TComponent::Create<TQVFile>(&owner);
    ASSERT_TRUE(f->Open(tmp.Path(), -1));
    f->AddEntry("x", "", "y");
    // Freed with its owner at the end of the scope: the directory still gets written.
    f->Free();
    TQVFile r;
    ASSERT_TRUE(r.Open(tmp.Path(), 0));
    // Reading "X" back, regardless of case, proves that freeing the object wrote the directory.
    EXPECT_EQ(Read(r, "X"), "y");
}

} // namespace
} // namespace qv
