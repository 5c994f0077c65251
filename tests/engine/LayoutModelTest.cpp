// The document model: flows, character indices, dropped sections, layout failures, paint
// order and scroll positions that survive relayout.

#include "LayoutSupport.h"

#include "engine/parse/Attributes.h"

namespace qv::testing {
namespace {

class LayoutModel : public TLayoutTest {};

// A section whose layout fails.
class TFailingSection : public TSectionBase {
public:
    using TSectionBase::TSectionBase;
    // Layout always throws, so a test can watch how the document reports and removes a section
    // that fails.
    int Layout(const TLayoutPlace&, int&, int&) override { throw EProcessError("cannot lay out"); }
    const char* KindName() const override { return "Failing"; }
};

// Text made only of spaces is refused, so Text returns null, but the same text is kept once it is
// marked as an anchor. An empty br carrying clear both is kept as well, which leaves two sections
// in the body.
TEST_F(LayoutModel, EmptySectionsAreDroppedUnlessAnchored) {
    TBodyBlock* body = Body();
    EXPECT_EQ(Text(In(body), u"   "), nullptr);
    auto anchored = MakeText(In(body), u"  ");
    anchored->MarkAnchor();
    TSection* kept = anchored.get();
    EXPECT_TRUE(In(body).AddSection(std::move(anchored)));
    EXPECT_EQ(kept->PositionY(), NotLaidOut); // never laid out yet
    TSection* clear = Text(In(body), u"", &Props("br", {{"clear", "both"}}));
    EXPECT_NE(clear, nullptr);
    Layout(300);
    EXPECT_EQ(In(body).Count(), 2u);
    // With nothing above it, the anchored section lands at y 0.
    EXPECT_EQ(kept->PositionY(), 0);
}

TEST_F(LayoutModel, SourcePositionsAndCharacterIndicesConvert) {
    TBodyBlock* body = Body();
    Text(In(body), u"first");                 // sources 0..4, "first " indices 0..5
    // The next text starts at source 100, so sources 5 to 99 hold no characters.
    sourcePos = 100;
    TBlock* div = Box(In(body), Props("div"));
    TSection* s = Text(In(div), u"ab   cd"); // sources 100..106; "ab cd " keeps 100..102, 105, 106
    Layout(300);
    // "first " takes indices 0 to 5, so the div's text begins at 6.
    ASSERT_EQ(s->StartIndex, 6);
    EXPECT_EQ(doc.SourcePosOf(0), 0);
    EXPECT_EQ(doc.SourcePosOf(6), 100);
    EXPECT_EQ(doc.SourcePosOf(8), 102); // the first of the three spaces stays
    EXPECT_EQ(doc.SourcePosOf(9), 105);
    EXPECT_EQ(doc.SourcePosOf(99), -1);
    // Source 103 is a space that collapsed away. With false it maps to the next kept character (9,
    // 'c'); with true it maps to the previous one (8).
    EXPECT_EQ(doc.IndexOfSourcePos(103, false), 9); // a collapsed space: the next kept one
    EXPECT_EQ(doc.IndexOfSourcePos(103, true), 8);
    // Source 50 falls in the gap between the two texts. Searching forward gives 6, the div's first
    // index; searching back gives 5, the trailing space of "first ".
    EXPECT_EQ(doc.IndexOfSourcePos(50, false), 6);
    EXPECT_EQ(doc.IndexOfSourcePos(50, true), 5);
    char16_t ch = 0;
    TIDObject* object = nullptr;
    EXPECT_TRUE(doc.CharAt(9, ch, object));
    EXPECT_EQ(ch, u'c');
    // The two texts hold 6 + 6 = 12 characters, indices 0 to 11, so 12 is past the end.
    EXPECT_FALSE(doc.CharAt(12, ch, object));
    (void)div;
}

TEST_F(LayoutModel, AnchorsKeepTheirSectionAndScrollToIt) {
    TBodyBlock* body = Body();
    for (int i = 0; i < 3; ++i) {
        Text(In(body), u"some text before the anchor");
    }
    auto empty = MakeText(In(body), u" ");
    // The anchor is registered under "#target" and the test finds it as "TARGET".
    doc.AddAnchor("#target", empty.get(), sourcePos);
    TSection* kept = empty.get();
    EXPECT_TRUE(In(body).AddSection(std::move(empty)));
    Text(In(body), u"text after it");
    Layout(100);
    TIDObject* anchor = doc.IDNameList.Find("TARGET");
    ASSERT_NE(anchor, nullptr);
    // The anchor reports the kept section's layout position, which lies below the three texts
    // before it.
    EXPECT_EQ(anchor->YPosition(), kept->LayoutY);
    EXPECT_GT(kept->LayoutY, 0);
}

TEST_F(LayoutModel, InlineRecordsFindTheirCharacters) {
    TBodyBlock* body = Body();
    TProperties& span = Props("span", {{"border-style", "solid"}, {"padding-left", "50%"}});
    // The span opens at source 3 and closes at 6, matched by its Serial; the text has no collapsed
    // spaces, so sources and indices agree.
    doc.InlineList->AddStart(span, 3);
    Text(In(body), u"abcdefgh"); // sources 0..7
    doc.InlineList->AddEnd(span.Serial, 6);
    doc.InlineList->AddStart(Props("b"), 7);
    // The b record opens at 7, and the end given for -1 matches no element.
    doc.InlineList->AddEnd(-1, 7); // no such element: the record keeps its start
    Layout(300);
    EXPECT_EQ(doc.InlineList->StartIndex(0), 3);
    EXPECT_EQ(doc.InlineList->EndIndex(0), 6);
    EXPECT_EQ((*doc.InlineList)[0].MargArray[TPropIndex::PaddingLeft], 100);
    EXPECT_EQ(doc.InlineList->StartIndex(1), 6); // both ends equal: the start moves back one
    // Record 2 does not exist, and neither does record -1; both lookups answer 99999999.
    EXPECT_EQ(doc.InlineList->StartIndex(2), 99999999);
    EXPECT_EQ(doc.InlineList->EndIndex(-1), 99999999);
    auto copy = doc.MakeCopy();
    // The copy shares the same inline list pointer, yet clearing it leaves both records in place.
    EXPECT_EQ(copy->InlineList, doc.InlineList);
    copy->Clear();
    EXPECT_EQ(doc.InlineList->Count(), 2u); // a copy never empties the shared list
}

// The section is built straight into the document, with a link and an ID attribute; building it
// alone registers one link and the ID. Adding it fails because its text is only spaces, and both
// entries are then removed.
TEST_F(LayoutModel, DroppedSectionsLeaveTheLinkListAndIDs) {
    TUrlTarget url;
    url.Url = "topic.htm";
    TProperties& p = Props("a");
    TAttributeList attrs;
    attrs.Add(std::make_unique<TAttribute>(LookupAttribute("ID"), "ID", "gone", 0, 0));
    auto s = std::make_unique<TSection>(&doc, &doc, p, &url, &attrs, true);
    s->AddText(Token(u"  ", 0));
    s->Finish(2);
    EXPECT_EQ(doc.LinkList.size(), 1u);
    EXPECT_NE(doc.IDNameList.Find("gone"), nullptr);
    EXPECT_FALSE(doc.AddSection(std::move(s)));
    EXPECT_TRUE(doc.LinkList.empty());
    EXPECT_EQ(doc.IDNameList.Find("gone"), nullptr);
}

// Each text ends with a trailing space counted as one character, and a break counts as one: 4 + 5
// + 5 = 14. The div starts where its only child starts and has the child's length.
TEST_F(LayoutModel, CharacterIndicesRunThroughTheDocument) {
    TBodyBlock* body = Body();
    TSection* a = Text(In(body), u"abc");     // "abc " = 4
    TBlock* div = Box(In(body), Props("div"));
    TSection* b = Text(In(div), u"de\bf");    // "de{br}f " = 5
    TSection* c = Text(In(body), u"ghij");    // 5
    Layout(300);
    EXPECT_EQ(a->StartIndex, 0);
    EXPECT_EQ(b->StartIndex, 4);
    EXPECT_EQ(div->StartIndex, 4);
    EXPECT_EQ(div->Length, 5);
    EXPECT_EQ(c->StartIndex, 9);
    EXPECT_EQ(doc.Length, 14);
    EXPECT_EQ(a->SectionNumber, 1);
    EXPECT_EQ(c->SectionNumber, 3);
}

TEST_F(LayoutModel, AFailingSectionIsReportedAndRemoved) {
    std::vector<std::string> messages;
    doc.OnLayoutError = [&](const std::string& m) { messages.push_back(m); };
    TBodyBlock* body = Body();
    Text(In(body), u"before");
    In(body).AddSection(std::make_unique<TFailingSection>(&doc));
    TSection* after = Text(In(body), u"after");
    Layout(300);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "cannot lay out");
    EXPECT_EQ(In(body).Count(), 2u);
    // The failing section is reported through OnLayoutError and taken out, so "after" sits one
    // 16-pixel line below "before".
    EXPECT_EQ(after->LayoutY, 16);
}

// A block whose layout fails after its content was built.
class TFailingBlock : public TBlock {
public:
    using TBlock::TBlock;
    int Layout(const TLayoutPlace&, int&, int&) override { throw EProcessError("bad block"); }
};

// The ID is registered when the block is built and the child link when it is added. When the
// block's layout throws, the block leaves the body and takes both entries with it, even though no
// error handler is set.
TEST_F(LayoutModel, RemovedSectionsTakeTheirLinksAndIDsAlong) {
    TBodyBlock* body = Body();
    TAttributeList attrs;
    attrs.Add(std::make_unique<TAttribute>(LookupAttribute("ID"), "ID", "box", 0, 0));
    auto block = std::make_unique<TFailingBlock>(&doc, &attrs, &In(body), Props("div"));
    TFailingBlock* raw = block.get();
    In(body).AddSection(std::move(block));
    TUrlTarget url;
    url.Url = "a.htm";
    auto s = std::make_unique<TSection>(&doc, &In(raw), Props("a"), &url, nullptr, true);
    s->AddText(Token(u"link", 0));
    s->Finish(4);
    In(raw).AddSection(std::move(s));
    EXPECT_EQ(doc.LinkList.size(), 1u);
    EXPECT_EQ(doc.IDNameList.Find("box"), raw);
    Layout(300);
    EXPECT_TRUE(In(body).Empty());
    EXPECT_TRUE(doc.LinkList.empty());
    EXPECT_EQ(doc.IDNameList.Find("box"), nullptr);
}

// The paint order puts negative z-index first, then text in the flow, then the float, then
// positive z-index.
TEST_F(LayoutModel, PaintOrderFollowsZIndex) {
    TBodyBlock* body = Body();
    TBlock* top = Box(In(body), Props("div", {{"position", "relative"}, {"z-index", "2"}}));
    TBlock* under = Box(In(body), Props("div", {{"position", "relative"}, {"z-index", "-1"}}));
    TSection* flow = Text(In(body), u"text");
    TBlock* fl = Box(In(body), Props("div", {{"float", "left"}}));
    Layout(300);
    ASSERT_EQ(body->DrawList.size(), 4u);
    EXPECT_EQ(body->DrawList[0], under);
    EXPECT_EQ(body->DrawList[1], flow);
    EXPECT_EQ(body->DrawList[2], fl);
    EXPECT_EQ(body->DrawList[3], top);
    // The stored value is ten times the CSS value here: 2 becomes 20.
    EXPECT_EQ(top->ZIndex, 20);
    EXPECT_EQ(flow->OwnerBlock, body);
}

// One position entry is kept per section. An encoded value holds the one-based entry number in its
// high 16 bits and the offset within that section in its low 16 bits.
TEST_F(LayoutModel, SavedScrollPositionsSurviveAWidthChange) {
    TBodyBlock* body = Body();
    std::vector<TSection*> sections;
    for (int i = 0; i < 10; ++i) {
        TBlock* p = Box(In(body), Para());
        sections.push_back(Text(In(p), u"several words that wrap at narrow widths"));
    }
    Layout(400);
    ASSERT_EQ(doc.PositionList.size(), 10u);
    const int scroll = sections[6]->PositionY() + 5;
    const std::uint32_t saved = doc.EncodePosition(scroll);
    // sections[6] is the seventh entry, and 5 is the offset past its top.
    EXPECT_EQ(saved >> 16, 7u);
    EXPECT_EQ(saved & 0xFFFF, 5u);
    Layout(100);
    // At width 100 the text wraps more, so the section moves down; decoding follows the section
    // rather than the old pixel value.
    EXPECT_EQ(doc.DecodePosition(saved), sections[6]->PositionY() + 5);
    EXPECT_NE(sections[6]->PositionY() + 5, scroll);
    // Before any section, the position is kept as it is.
    EXPECT_EQ(doc.EncodePosition(-3), 0u);
    EXPECT_EQ(doc.DecodePosition(1u << 16 | 2), sections[0]->PositionY() + 2);
    // Entry 99 is past the ten that exist and decodes to 0.
    EXPECT_EQ(doc.DecodePosition(99u << 16), 0);
}

TEST_F(LayoutModel, EmptyDocumentAnswersNothing) {
    Layout(300);
    EXPECT_EQ(doc.Length, 0);
    // With no recorded positions, values pass through unchanged both ways.
    EXPECT_EQ(doc.EncodePosition(40), 40u);
    EXPECT_EQ(doc.DecodePosition(40), 40);
    EXPECT_EQ(DumpLayout(doc), "Document index=0+0 bottom=0\n");
}

// The page mixes an indented box, a list item numbered with 'i', a rule, a page break and
// preformatted text. A copy laid out at the same width and height must dump exactly like the
// original.
TEST_F(LayoutModel, APrintCopyLaysOutLikeTheDocument) {
    TBodyBlock* body = Body({{"margin-left", "10px"}});
    TBlock* div = Box(In(body), Props("div", {{"margin-left", "20px"}}));
    Text(In(div), u"text inside a box that wraps");
    auto* li = Box<TBlockLI>(In(body), Props("li"), TListKind::Ordered, 1, 3, 'i', false);
    Text(In(li), u"item");
    Box<THRBlock>(In(body), Props("hr"), clNone, false);
    In(body).AddSection(std::make_unique<TPage>(&doc));
    Text(In(body), u"after", nullptr, true);
    Layout(120);
    const std::string original = DumpLayout(doc);
    std::unique_ptr<TSectionList> copy = doc.MakeCopy();
    EXPECT_TRUE(copy->IsCopy);
    int maxWidth = 0;
    copy->DoLayout(nullptr, 0, 120, 600, maxWidth);
    EXPECT_EQ(DumpLayout(*copy), original);
    EXPECT_TRUE(copy->PositionList.empty()); // a copy never records scroll positions
}

// A duplicate made for a copy keeps the text buffer and break array, and its font run still points
// at the link target. The link is registered in the copy's own list.
TEST_F(LayoutModel, CopiesForPrintingKeepTextAndRuns) {
    TUrlTarget url;
    url.Url = "next.htm";
    auto s = std::make_unique<TSection>(&doc, &doc, Props("a"), &url, nullptr, true);
    s->AddText(Token(u"linked text", 0));
    s->Finish(11);
    TSectionList copy;
    copy.IsCopy = true;
    auto dup = s->Duplicate(&copy);
    auto* text = dynamic_cast<TSection*>(dup.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Buff, s->Buff);
    EXPECT_EQ(text->Brk, s->Brk);
    ASSERT_EQ(text->Fonts.Count(), 1u);
    EXPECT_EQ(text->Fonts[0]->UrlTarget->Url, "next.htm");
    EXPECT_EQ(copy.LinkList.size(), 1u);
}

} // namespace
} // namespace qv::testing
