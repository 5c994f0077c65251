// The parser's entry points, its property stack, sections and flows, the body procedure,
// paragraphs and the common handler of running text.

#include "engine/layout/HtmlParserCore.h"

#include "engine/parse/Charsets.h"
#include "engine/parse/Colors.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/MediaQuery.h"
#include "engine/parse/ScriptText.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StylePars.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>

namespace qv {

using S = TSymbol;

// These are the symbols treated as running text: DoParagraph keeps going while the symbol is in
// this set, and DoBody hands them to DoCommon.
const TSymbolSet InlineSymbols = {
    S::B,         S::BEnd,     S::I,        S::IEnd,        S::Em,       S::EmEnd,      S::Strong,
    S::StrongEnd, S::U,        S::UEnd,     S::Cite,        S::CiteEnd,  S::Var,        S::VarEnd,
    S::Tt,        S::TtEnd,    S::Code,     S::CodeEnd,     S::Kbd,      S::KbdEnd,     S::Samp,
    S::SampEnd,   S::Sub,      S::SubEnd,   S::Sup,         S::SupEnd,   S::Big,        S::BigEnd,
    S::Small,     S::SmallEnd, S::S,        S::SEnd,        S::Strike,   S::StrikeEnd,  S::Font,
    S::FontEnd,   S::Span,     S::SpanEnd,  S::Label,       S::LabelEnd, S::NoBr,       S::NoBrEnd,
    S::A,         S::AEnd,     S::TextArea, S::TextAreaEnd, S::Script,   S::ScriptEnd,  S::Object,
    S::ObjectEnd, S::TextRun,  S::Img,      S::Input,       S::Select,   S::BaseFont,   S::Br,
    S::Map,       S::Page,     S::Panel,    S::Embed,       S::Wbr,      S::UnlistedTag};

namespace {

// An attribute found by its name, for those the symbol tables do not list ("MEDIA").
std::string AttrNamed(const TAttributeList& list, std::string_view upperName) {
    // Names are compared exactly, so the caller passes the upper-case form. The first match wins,
    // and an absent attribute reads the same as an empty one.
    for (const auto& a : list) {
        if (a->Name == upperName) {
            return a->Value;
        }
    }
    return {};
}

// Elements that only change the font of running text, with the tag they open.
const char* FontElementTag(TSymbol s) {
    // A start symbol and its end symbol give the same tag, so CloseElement can find the record
    // that the start tag opened.
    switch (s) {
    case S::B:
    case S::BEnd:
        return "b";
    case S::I:
    case S::IEnd:
        return "i";
    case S::Em:
    case S::EmEnd:
        return "em";
    case S::Strong:
    case S::StrongEnd:
        return "strong";
    case S::U:
    case S::UEnd:
        return "u";
    case S::Cite:
    case S::CiteEnd:
        return "cite";
    case S::Var:
    case S::VarEnd:
        return "var";
    case S::Tt:
    case S::TtEnd:
        return "tt";
    case S::Code:
    case S::CodeEnd:
        return "code";
    case S::Kbd:
    case S::KbdEnd:
        return "kbd";
    case S::Samp:
    case S::SampEnd:
        return "samp";
    case S::Sub:
    case S::SubEnd:
        return "sub";
    case S::Sup:
    case S::SupEnd:
        return "sup";
    case S::Big:
    case S::BigEnd:
        return "big";
    case S::Small:
    case S::SmallEnd:
        return "small";
    case S::S:
    case S::SEnd:
        return "s";
    case S::Strike:
    case S::StrikeEnd:
        return "strike";
    case S::Span:
    case S::SpanEnd:
        return "span";
    case S::Label:
    case S::LabelEnd:
        return "label";
    default:
        return nullptr;
    }
}

bool IsEndSymbol(TSymbol s) {
    // Every symbol declared from HtmlEnd through ObjectEnd counts as an end tag, so this depends
    // on the order of the TSymbol declarations.
    return s >= S::HtmlEnd && s <= S::ObjectEnd;
}

} // namespace

THtmlParser::THtmlParser(TSectionList& document, const THtmlParseEvents& events)
    : Doc(document), Events(events) {
    // The style list's bottom record becomes Stack[0]. The loops that close elements stop above
    // index 0, so it is never removed and everything inherits from it.
    Stack.Add(Doc.Styles.CreateBottomRecord());
    // The reader asks for the code page when it needs it, so it always sees the top record's
    // current one.
    Reader.CurrentCodePage = [this] { return Top().CodePage; };
    Reader.IDNames = &Doc.IDNameList;
    if (Events.OnInclude) {
        Reader.OnInclude = Events.OnInclude;
    }
    Flow = &Doc;
}

THtmlParser::~THtmlParser() = default;

std::string THtmlParser::Attr(TSymbol name) const {
    const TAttribute* a = FindAttr(name);
    return a != nullptr ? a->Value : std::string();
}

// ---- property stack ----

TProperties& THtmlParser::OpenElement(std::string_view tag, std::string_view pseudo,
                                      TAttributeList* attributes) {
    // Any small-caps element is ended first, so the new element does not inherit from it.
    EndSmallCaps();
    // Without an explicit list the element takes the attributes of the reader's current tag.
    TAttributeList& a = attributes != nullptr ? *attributes : Reader.Attributes();
    auto record = std::make_unique<TProperties>();
    // The record inherits from the current top before it is pushed; Combine then applies the style
    // sheet and the element's own attributes with the new record on the stack.
    record->Inherit(tag, Top());
    const std::string cls = a.GetClass();
    if (Doc.Styles.HasSelectorRules()) {
        // Sibling and attribute selectors look at these; pages without such rules skip
        // the cost.
        auto facts = std::make_shared<TElementFacts>();
        facts->Tag = std::string(tag);
        facts->Class = cls;
        facts->ID = a.GetID();
        facts->Pseudo = std::string(pseudo);
        facts->Source = &Reader.SourceText();
        // Marks where the element's content begins in the source, taken from the reader's current
        // offset.
        facts->ContentStart = Reader.CurrentOffset();
        if (Doc.Styles.UsesAttributes()) {
            for (const auto& attribute : a) {
                // Attribute names are lowered for matching; values stay as written.
                facts->Attributes.emplace_back(LowerAscii(attribute->Name), attribute->Value);
            }
        }
        record->AttachFacts(Top(), std::move(facts));
    }
    TProperties* r = Stack.Add(std::move(record));
    r->Combine(Doc.Styles, tag, cls, a.GetID(), pseudo, a.GetTitle(), a.GetStyle(),
               TAncestors::OfTop(Stack));
    // The reader's white-space mode is resynced only when the element changes it.
    if (r->GetWhiteSpace() != Space) {
        SyncWhiteSpace();
    }
    return *r;
}

void THtmlParser::SwitchSmallCaps(bool small) {
    // The section has set its flag already; the element follows it here.
    Section->SmallActive = false;
    if (small) {
        if (!CanOpen()) {
            return;
        }
        TAttributeList none;
        OpenElement("small", {}, &none);
        Section->SmallActive = true;
    } else if (Stack.Count() > 1 && Top().ElemTag == "small") {
        // Only a small record on top is popped, and never the bottom record.
        Stack.Delete(Stack.Count() - 1);
    }
    FontChanged();
}

void THtmlParser::EndSmallCaps() {
    if (!Section || !Section->SmallActive) {
        return;
    }
    SwitchSmallCaps(false);
}

void THtmlParser::SyncWhiteSpace() {
    Space = Top().GetWhiteSpace();
    using TMode = THtmlTokenizer::TSpaceMode;
    // Inside PRE the reader always collapses. Otherwise a mode that keeps spaces is tested before
    // one that keeps only line ends, so a mode keeping both gets Keep.
    Reader.Spaces = InPre                  ? TMode::Collapse
                    : KeepsSpaces(Space)   ? TMode::Keep
                    : KeepsLineEnds(Space) ? TMode::KeepLineEnds
                                           : TMode::Collapse;
    if (Section) {
        Section->NoBreak = NoLineBreaks();
    }
}

void THtmlParser::AddSectionText(const TokenObj& token) {
    const std::u16string_view text = token.Text();
    // Shaping is needed inside PRE only for text holding a tab, and outside it only when the
    // white-space mode keeps line ends. It starts from the column that the buffer's last line has
    // reached.
    const bool shape = InPre ? text.find(u'\t') != std::u16string_view::npos : KeepsLineEnds(Space);
    if (!shape) {
        Section->AddText(token);
        return;
    }
    TokenObj shaped;
    ShapeKeptText(token, InPre ? TWhiteSpace::Pre : Space, ColumnAtEnd(Section->Buff), shaped,
                  InPre);
    Section->AddText(shaped);
}

void THtmlParser::CloseElement(std::string_view tag) {
    EndSmallCaps();
    // The nearest open element with this tag is closed, searching from the top down to index 1;
    // when none is open nothing changes.
    for (std::size_t i = Stack.Count(); i-- > 1;) {
        if (Stack[i]->ElemTag != tag) {
            continue;
        }
        // An inline border that this element started is ended at the current character position.
        if (Stack[i]->GetBorderStyle() != TCssBorderStyle::None) {
            Doc.InlineList->AddEnd(Stack[i]->Serial, Reader.CharPosition());
        }
        Stack.Delete(i);
        // Elements still open above it (bad nesting) take again what they inherited.
        for (std::size_t j = i; j < Stack.Count(); ++j) {
            // With <b><i>...</b>, closing b leaves i to re-inherit from the record that was below
            // b, and its link fonts are rebuilt.
            Stack[j]->Reinherit(*Stack[j - 1]);
            Stack[j]->RemakeLinkFonts(Doc.Styles, TAncestors{&Stack, j, {}, 0});
        }
        if (Top().GetWhiteSpace() != Space) {
            SyncWhiteSpace();
        }
        return;
    }
}

// ALIGN is lowered and "middle" is read as center. Other values are ignored, and SetIfNotAssigned
// lets a style-sheet alignment win.
void THtmlParser::ApplyAlign(const TAttributeList& attributes) {
    const TAttribute* a = attributes.Find(S::Align);
    std::string align = a != nullptr ? LowerAscii(a->Value) : std::string();
    if (align == "middle") {
        align = "center";
    }
    if (align == "left" || align == "center" || align == "right" || align == "justify") {
        Top().SetIfNotAssigned(TPropIndex::TextAlign, TPropValue(align));
    }
}

// ---- sections and flows ----

void THtmlParser::OpenSection(const TAttributeList* attributes, bool firstLineIndent) {
    // Any open section is finished first; the new one records the current link only while inside
    // one.
    CloseSection();
    Section = std::make_unique<TSection>(&Doc, Flow, Top(), InLink ? &Link : nullptr, attributes,
                                         firstLineIndent);
    Section->NoBreak = NoLineBreaks();
    Section->OnSmallCaps = [this](bool small) { SwitchSmallCaps(small); };
}

// A section that Droppable reports is unregistered instead of being added to the flow.
void THtmlParser::CloseSection() {
    if (!Section) {
        return;
    }
    EndSmallCaps();
    std::unique_ptr<TSection> s = std::move(Section);
    s->OnSmallCaps = nullptr; // the section outlives this parser
    s->Finish(Reader.CharPosition());
    if (!s->Droppable()) {
        Flow->AddSection(std::move(s));
    } else {
        s->Unregister();
    }
}

// Before DropTrailingMargin runs, the last block of the content that is not absolute is found from
// the end, along with whether its bottom margin was the default one. When handOver is set and that
// block's bottom now overrides to 0, the enclosing block takes the default paragraph margin,
// AutoParagraphPixels, in its place. Flow returns to outer in every case.
void THtmlParser::EndBlock(TBlock* block, TCellBasic* outer, bool dropMargin, bool handOver) {
    CloseSection();
    if (dropMargin && block != nullptr && !block->Flattened) {
        // The default paragraph margin at the end of the content moves out to the block
        // itself, where it collapses with whatever follows.
        TCellBasic& flow = *block->ContentFlow();
        TBlock* last = nullptr;
        for (std::size_t i = flow.Count(); i-- > 0;) {
            auto* b = dynamic_cast<TBlock*>(flow[i]);
            if (b != nullptr && !b->IsAbsolute()) {
                last = b;
                break;
            }
        }
        const bool hadDefault = last != nullptr && last->DefaultBottom &&
                                !(last->BottomOverride && *last->BottomOverride == 0);
        TBlock::DropTrailingMargin(flow);
        if (handOver && hadDefault && last->BottomOverride && *last->BottomOverride == 0) {
            block->BottomOverride = AutoParagraphPixels;
            block->DefaultBottom = true;
        }
    }
    Flow = outer;
}

void THtmlParser::EndLink() {
    if (!InLink) {
        return;
    }
    // The link's last run is ended at the current character position, with its target read from
    // the run's URL target.
    Link.SetLast(Doc.LinkList, Reader.CharPosition(),
                 [](TFontObj* run) { return run->UrlTarget.get(); });
    InLink = false;
    Link.Clear();
    // The link state is cleared before the a element is closed; the section is then told the link
    // ended, with the properties now on top.
    CloseElement("a");
    if (Section) {
        Section->HRef(false, Top(), Link);
    }
}

void THtmlParser::AddPage() {
    CloseSection();
    // A page is a section of its own in the current flow.
    Flow->AddSection(std::make_unique<TPage>(&Doc));
}

// ---- entry points ----

void THtmlParser::ParsePage(std::string_view text) {
    {
        // Pages with very many links give them no focus windows: count them first.
        THtmlTokenizer scan;
        scan.Prescan = true;
        try {
            scan.Prepare(text);
            scan.ReadChar();
            for (scan.ReadSymbol(); scan.Symbol() != S::EndOfInput; scan.ReadSymbol()) {
                if (scan.Symbol() == S::A && scan.Attributes().Find(S::Href) != nullptr) {
                    // Only anchors with HREF are counted.
                    ++Result.LinkCount;
                }
                if (scan.Symbol() == S::Script || scan.Symbol() == S::Style) {
                    scan.ReadChar();
                }
            }
        } catch (const Exception&) {
            // The parse below meets the same damage and stops there.
        }
        Result.ManyLinks = Result.LinkCount > MaxFocusLinks;
    }
    try {
        // The real parse begins with the bottom record as the reader's base properties and a body
        // block already open, so text before any BODY tag lands in it.
        Reader.Prepare(text, Stack[0]);
        Body = StartBlock<TBodyBlock>();
        Reader.ReadChar();
        Next();
        DoBody({});
    } catch (const Exception&) {
        // A parse error leaves the document as built so far and only marks the result incomplete.
        Result.Complete = false;
    }
    // A section still open when parsing stopped, after an error or at the end, is finished and
    // added to the current flow.
    if (Section && Flow != nullptr) {
        Section->Finish(Reader.CharPosition());
        Flow->AddSection(std::move(Section));
    }
    Section.reset();
    InLink = false;
}

// ---- body procedure ----

void THtmlParser::DoBody(const TSymbolSet& s) {
    TNestingGuard guard(*this);
    // The loop ends at end of input or at a symbol in s, which the caller then handles. Cases that
    // continue have already read past their symbol; those that break are followed by Next.
    while (!s.Contains(Sy()) && Sy() != S::EndOfInput) {
        switch (Sy()) {
        case S::Title: {
            Next();
            // Every text run after TITLE is appended to the title, up to the first other symbol.
            while (Sy() == S::TextRun) {
                Result.Title += Reader.Token().Text();
                Next();
            }
            continue;
        }
        case S::Body:
            DoBodyTag();
            break;
        case S::P:
            DoParagraph(s);
            continue;
        case S::Base:
            Result.Base = Attr(S::Href);
            Result.BaseTarget = Attr(S::Target);
            break;
        case S::Ol:
        case S::Ul:
        case S::Dir:
        case S::Menu:
        case S::Dl:
            DoList(Sy(), s);
            continue;
        case S::Li:
            // An LI outside any list is parsed as an item with no list kind; DD and DT become
            // definition items.
            DoListItem(TListKind::None, S::Li, 1, s, false, 0);
            continue;
        case S::Dd:
        case S::Dt:
            DoListItem(TListKind::Definition, Sy(), 1, s, false, 0);
            continue;
        case S::Address:
        case S::Blockquote:
        case S::Center:
        case S::Form:
        case S::Div:
            DoDivision(s);
            continue;
        case S::Link:
            DoLink();
            break;
        case S::FormEnd:
            CurrentForm = nullptr;
            break;
        case S::BgSound:
            if (const TAttribute* src = FindAttr(S::Src); src != nullptr && Events.OnSoundRequest) {
                const TAttribute* loop = FindAttr(S::Loop);
                // Without LOOP the sound plays once: 1 is passed.
                Events.OnSoundRequest(src->Value, loop != nullptr ? loop->NumValue : 1, false);
            }
            break;
        case S::Meta:
            DoMeta();
            break;
        case S::Style: {
            // apply tells ParseStyleElement whether to use the rules; the element is handed to it
            // either way.
            const bool apply =
                MediaMatches(AttrNamed(Reader.Attributes(), "MEDIA"), Doc.Styles.Media);
            ParseStyleElement(Doc.Styles, Reader, SheetLoader(), apply);
            break; // the end tag is the next symbol, ignored
        }
        default:
            // Inline symbols, PRE, HR, headings and tables go to DoCommon, which reads past them
            // itself; any other symbol is skipped.
            if (InlineSymbols.Contains(Sy()) || Sy() == S::Pre || Sy() == S::PreEnd ||
                Sy() == S::Hr || Sy() == S::Heading || Sy() == S::HeadingEnd || Sy() == S::Table) {
                DoCommon();
                continue;
            }
            break;
        }
        Next();
    }
}

void THtmlParser::DoBodyTag() {
    // Only a BODY tag that comes before any content, outside tables and while the body's own flow
    // is current, is acted on; later ones change nothing.
    if (Body == nullptr || !Body->ContentFlow()->Empty() || TableDepth > 0 ||
        Flow != Body->ContentFlow()) {
        return;
    }
    // Any open section is dropped without being finished.
    Section.reset();
    TProperties& p = OpenElement("body");
    using P = TPropIndex;
    if (const TAttribute* a = FindAttr(S::Text)) {
        p.SetIfNotAssigned(P::Color, TPropValue(a->Value));
        p.Set(P::Color, a->Value);
    }
    if (const TAttribute* a = FindAttr(S::Link)) {
        // The link colours are written into the style list as rules for ::link, ::visited and
        // ::hover.
        Doc.Styles.AddModifyProp("::link", "color", a->Value);
    }
    if (const TAttribute* a = FindAttr(S::VLink)) {
        Doc.Styles.AddModifyProp("::visited", "color", a->Value);
    }
    if (const TAttribute* a = FindAttr(S::OLink)) {
        Doc.Styles.AddModifyProp("::hover", "color", a->Value);
    }
    if (const TAttribute* a = FindAttr(S::BgColor)) {
        // Assigned, so that the body hands it to the document as its page colour; a colour
        // from the style sheet still wins.
        TColorValue color = clNone;
        // A colour that does not parse is ignored.
        if (ColorFromString(a->Value, false, color)) {
            p.SetIfNotAssigned(P::BackgroundColor, TPropValue(static_cast<std::int32_t>(color)));
        }
    }
    if (const TAttribute* a = FindAttr(S::Background)) {
        p.Set(P::BackgroundImage, "url(" + a->Value + ")");
    }
    if (LowerAscii(Attr(S::BgProperties)) == "fixed") {
        p.Set(P::BackgroundAttachment, "fixed");
    }
    // The first attribute wins over the second, and with neither the event's margin is used. The
    // result is clamped to 0..200, so MARGINWIDTH=500 gives 200.
    auto margin = [&](TSymbol a, TSymbol b, int fallback) {
        const TAttribute* at = FindAttr(a);
        if (at == nullptr) {
            at = FindAttr(b);
        }
        return std::clamp(at != nullptr ? at->NumValue : fallback, 0, 200);
    };
    const int mw = margin(S::MarginWidth, S::LeftMargin, Events.MarginWidth);
    const int mh = margin(S::MarginHeight, S::TopMargin, Events.MarginHeight);
    p.SetIfNotAssigned(P::MarginLeft, TPropValue(std::int32_t{mw}));
    p.SetIfNotAssigned(P::MarginRight, TPropValue(std::int32_t{mw}));
    p.SetIfNotAssigned(P::MarginTop, TPropValue(std::int32_t{mh}));
    p.SetIfNotAssigned(P::MarginBottom, TPropValue(std::int32_t{mh}));
    // The body is made anew with these properties.
    for (std::size_t i = Doc.Count(); i-- > 0;) {
        // Every entry of the document equal to Body is deleted, walking from the end so deletions
        // do not shift the indices still to be visited.
        if (Doc[i] == Body) {
            Doc.Delete(i);
        }
    }
    Flow = &Doc;
    Body = StartBlock<TBodyBlock>();
}

// ---- paragraph ----

void THtmlParser::DoParagraph(const TSymbolSet& s) {
    // When P is in the stop set the caller ends here, so the symbol is left unread for it.
    if (s.Contains(S::P)) {
        return;
    }
    CloseSection();
    // P tags right after this one replace its attributes: the last one wins.
    TAttributeList attributes = std::move(Reader.Attributes());
    Next();
    // Runs of P and /P tags and single-space text after the first P are read past. Each further P
    // replaces the attributes, so <p class=a><p class=b> opens one paragraph with class b.
    while (Sy() == S::P || Sy() == S::PEnd ||
           (Sy() == S::TextRun && Reader.Token().Text() == u" ")) {
        if (Sy() == S::P) {
            attributes = std::move(Reader.Attributes());
        }
        Next();
    }
    // If no element may be opened, the tags are consumed but no paragraph is made.
    if (!CanOpen()) {
        return;
    }
    OpenElement("p", {}, &attributes);
    ApplyAlign(attributes);
    TCellBasic* outer = Flow;
    TBlock* block = StartBlock();
    // Inline content is parsed until a symbol that is not inline or that the caller stops at;
    // unlisted tags are skipped.
    while (InlineSymbols.Contains(Sy()) && !s.Contains(Sy())) {
        if (Sy() == S::UnlistedTag) {
            Next();
            continue;
        }
        DoCommon();
    }
    // A paragraph followed directly by a table loses its bottom margin.
    if (Sy() == S::Table) {
        block->BottomOverride = 0;
        block->DefaultBottom = false;
    }
    EndBlock(block, outer, false);
    CloseElement("p");
    if (Sy() == S::PEnd) {
        Next();
    }
}

// ---- common handler ----

bool THtmlParser::InlineTag(TSymbol sy) {
    // Returns true when the symbol is a font-changing tag, FONT, BASEFONT, A or /A, all handled
    // through here; InlineBox tells DoCommon how to go on. Float and inline-block apply only
    // outside PRE and below MaxParseNesting; otherwise the element stays in the text flow. A
    // hidden element still gets its background and border start before the return.
    if (const char* tag = FontElementTag(sy)) {
        if (IsEndSymbol(sy)) {
            CloseElement(tag);
        } else if (CanOpen()) {
            // SUB, SUP, BIG and SMALL need a section before their element opens.
            if (sy == S::Sub || sy == S::Sup || sy == S::Big || sy == S::Small) {
                EnsureSection();
            }
            TProperties& p = OpenElement(tag);
            if (!InPre && p.DisplayNone()) {
                InlineBox = TInlineBox::Hidden;
            } else if (!InPre && p.GetFloat().value_or(TFloatKind::None) != TFloatKind::None &&
                       Nesting < MaxParseNesting) {
                InlineBox = TInlineBox::Float;
                return true;
            } else if (!InPre && p[TPropIndex::Display].Is("inline-block") &&
                       Nesting < MaxParseNesting) {
                InlineBox = TInlineBox::InlineBlock;
                return true;
            }
            const TColorValue bg = p.GetBackgroundColor();
            if (bg != clNone) {
                p.BackgroundInEffect = bg;
            }
            StartInlineBorder(p);
        }
        FontChanged();
        return true;
    }
    switch (sy) {
    case S::Font:
        DoFont(false);
        return true;
    case S::BaseFont:
        DoFont(true);
        return true;
    case S::FontEnd:
        CloseElement("font");
        FontChanged();
        return true;
    case S::A:
        StartAnchor();
        return true;
    case S::AEnd:
        if (InLink) {
            EndLink();
        } else {
            CloseElement("a");
            FontChanged();
        }
        return true;
    default:
        return false;
    }
}

void THtmlParser::StartInlineBorder(const TProperties& props) {
    if (props.GetBorderStyle() != TCssBorderStyle::None) {
        Doc.InlineList->AddStart(props, Reader.CharPosition());
    }
}

void THtmlParser::StartAnchor() {
    // Only an anchor with HREF ends a link still open; a name-only anchor inside a link leaves it
    // running.
    const TAttribute* href = FindAttr(S::Href);
    if (href != nullptr) {
        EndLink();
    }
    if (!CanOpen()) {
        return;
    }
    if (href != nullptr) {
        const TAttribute* tab = FindAttr(S::TabIndex);
        std::string text;
        // All of the tag's attribute lines are joined with CR LF into the link's text.
        for (const std::string& line : Reader.Attributes().CreateStringList()) {
            text += (text.empty() ? "" : "\r\n") + line;
        }
        Link.Start(href->Value, Attr(S::Target), text, Pos(), tab != nullptr ? tab->NumValue : 0);
    }
    // OpenElement gets the link pseudo-class only for anchors with HREF.
    TProperties& p = OpenElement("a", href != nullptr ? "link" : "");
    StartInlineBorder(p);
    // A section exists after this, either changed to the anchor's font or newly opened; AddAnchor
    // and HRef below rely on it.
    if (Section) {
        Section->ChangeFont(p);
    } else {
        OpenSection();
    }
    if (const TAttribute* name = FindAttr(S::Name); name != nullptr && !name->Value.empty()) {
        std::string n = name->Value;
        // A leading # is dropped and ASCII letters are raised, so NAME="#top" is stored as TOP.
        if (n[0] == '#') {
            n.erase(0, 1);
        }
        std::transform(n.begin(), n.end(), n.begin(),
                       [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
        Doc.AddAnchor(n, Section.get(), Pos());
        Section->MarkAnchor();
    }
    if (href != nullptr) {
        InLink = true;
        Section->HRef(true, p, Link);
    }
}

void THtmlParser::DoCommon() {
    const TSymbol sy = Sy();
    // InlineBox is read and put back to Flow before dispatch, so the next tag starts from Flow.
    if (InlineTag(sy)) {
        const TInlineBox box = InlineBox;
        InlineBox = TInlineBox::Flow;
        if (box == TInlineBox::Hidden) {
            SkipHiddenInline(sy);
        } else if (box == TInlineBox::Float) {
            DoInlineFloat(sy);
        } else if (box == TInlineBox::InlineBlock) {
            DoInlineBlock(sy);
        } else {
            Next();
        }
        return;
    }
    switch (sy) {
    case S::TextRun:
        // Text before any section opens one, except a lone space, which is dropped.
        if (!Section) {
            if (Reader.Token().Text() == u" ") {
                break;
            }
            OpenSection();
        }
        AddSectionText(Reader.Token());
        break;
    case S::Br:
        DoBreak();
        return;
    case S::Heading:
        DoHeading();
        return;
    case S::HeadingEnd:
        break; // a stray end of a heading
    case S::Hr:
        DoHorzLine();
        return;
    case S::Pre:
        // PRE with WRAP, or PRE inside PRE, only opens a pre element for its font; the text stays
        // in the current section.
        if (FindAttr(S::Wrap) != nullptr || InPre) {
            if (CanOpen()) {
                OpenElement("pre");
                FontChanged();
            }
            break;
        }
        DoPreformatted();
        return;
    case S::PreEnd:
        CloseElement("pre");
        FontChanged();
        break;
    case S::Img:
        EnsureSection();
        AddImage();
        break;
    case S::Panel:
    case S::Embed:
        AddPanel(true);
        break;
    case S::Input:
    case S::Select:
    case S::TextArea:
        DoFormControl(false);
        return;
    case S::Object:
        // Without an object handler the tag is ignored and its content parsed.
        if (Events.OnObjectTag) {
            DoObject();
            return;
        }
        break;
    case S::TextAreaEnd:
    case S::ObjectEnd:
    case S::ScriptEnd:
        break;
    case S::Table:
        DoTable();
        return;
    case S::Map:
        DoMap();
        return;
    case S::Page:
        AddPage();
        break;
    case S::Script:
        DoScript();
        break;
    case S::NoBr:
    case S::NoBrEnd:
        // NOBR and /NOBR switch the flag and update the open section's line breaking at once.
        NoBreak = sy == S::NoBr;
        if (Section) {
            Section->NoBreak = NoLineBreaks();
        }
        break;
    case S::Wbr:
        if (Section) {
            Section->AddWbr();
        }
        break;
    default:
        break;
    }
    Next();
}

void THtmlParser::DoFont(bool baseFont) {
    int n = BaseFontSize;
    const std::string size = TrimAscii(Attr(S::Size));
    if (!size.empty()) {
        // A leading + or - makes the size relative to BaseFontSize only when more follows it. With
        // a base of 3, "+2" gives 5, "-1" gives 2, and "9" is cut to 7 below.
        const bool relative = (size[0] == '+' || size[0] == '-') && size.size() > 1;
        // Only 1 to 7 mean anything; the clamp keeps the sum below from overflowing.
        const int value = std::clamp(HtmlNumber(relative ? size.substr(1) : size), -100, 100);
        if (relative) {
            n = BaseFontSize + (size[0] == '-' ? -value : value);
        } else {
            n = value;
        }
    }
    n = std::clamp(n, 1, 7);
    // BASEFONT changes the base size even when no element can be opened.
    if (baseFont) {
        BaseFontSize = n;
    }
    if (!CanOpen()) {
        return;
    }
    const std::string color = Attr(S::Color);
    // BASEFONT ignores FACE, and CHARSET is ignored once the character set is locked.
    const std::string face = baseFont ? std::string() : Attr(S::Face);
    const std::string charset = Reader.CharSetLocked ? std::string() : Attr(S::CharSet);
    TProperties& p = OpenElement("font");
    using P = TPropIndex;
    if (!color.empty()) {
        p.Set(P::Color, color);
    }
    // The font size is set only when SIZE was given or for BASEFONT, taken from the PRE or the
    // normal table and indexed by n, which the clamp keeps in 1..7.
    if (!size.empty() || baseFont) {
        const THtmlFontSizes& sizes = Doc.Styles.HtmlFontSizes();
        const double pts = (InPre ? sizes.Pre : sizes.Normal)[static_cast<std::size_t>(n)];
        p.SetValue(P::FontSize, TPropValue(pts));
    }
    if (!face.empty()) {
        p.SetValue(P::FontFamily, TPropValue(face));
    }
    if (!charset.empty()) {
        const TCharSetChoice c = InterpretCharSetDeclaration(charset);
        if (c.Found) {
            p.AssignCharSet(c.CharSet);
            if (c.CodePage >= 0) {
                p.AssignCodePage(c.CodePage);
            }
        }
    }
    FontChanged();
}

void THtmlParser::DoBreak() {
    const bool clear = FindAttr(S::Clear) != nullptr;
    TAttributeList attributes = std::move(Reader.Attributes());
    // With CLEAR the section is restarted with the BR's attributes and no break character;
    // otherwise a break character ends the line and a fresh section follows.
    if (clear) {
        CloseSection();
        OpenSection(&attributes, false);
    } else {
        EnsureSection();
        Section->AddChar(BreakChar, Pos());
        CloseSection();
        OpenSection(nullptr, false);
    }
    // The BR element is opened and closed at once only to read its page-break properties; a break
    // before or after adds a page and a new section.
    if (CanOpen()) {
        TProperties& br = OpenElement("br", {}, &attributes);
        const bool page = br.BreakBefore() || br.BreakAfter();
        CloseElement("br");
        if (page) {
            AddPage();
            OpenSection(nullptr, false);
        }
    }
    Next();
}

// ---- head and embedded elements ----

void THtmlParser::DoMeta() {
    const std::string httpEquiv = Attr(S::HttpEquiv);
    const std::string content = Attr(S::Content);
    // The declaration comes as HTTP-EQUIV="content-type" with the set in CONTENT, or in
    // the short form <meta charset="..."> that most pages now use.
    std::string declaration;
    // A charset declaration is taken from CONTENT when HTTP-EQUIV is content-type, or from CHARSET
    // when there is no HTTP-EQUIV; any other META gives none.
    if (LowerAscii(httpEquiv) == "content-type") {
        declaration = content;
    } else if (httpEquiv.empty()) {
        declaration = Attr(S::CharSet);
    }
    // A locked character set ignores the declaration. A known code page becomes the document's,
    // and an EUC-JP choice converts the rest of the input.
    if (!Reader.CharSetLocked && !declaration.empty()) {
        const TCharSetChoice c = InterpretCharSetDeclaration(declaration);
        if (c.Found) {
            Top().AssignCharSet(c.CharSet);
            if (c.CodePage >= 0) {
                Top().AssignCodePage(c.CodePage);
                Reader.DocCodePage = c.CodePage;
            }
            if (c.ConvertFromEucJp) {
                Reader.ConvertRestFromEucJp();
            }
        }
    }
    // OnMeta receives every META, whatever it declared.
    if (Events.OnMeta) {
        Events.OnMeta(httpEquiv, Attr(S::Name), content);
    }
}

TSheetLoader THtmlParser::SheetLoader() {
    // Without a stream handler an empty loader is returned; otherwise each request is forwarded to
    // the handler.
    if (!Events.OnStreamRequest) {
        return {};
    }
    return [this](const std::string& name, std::string& text) {
        return Events.OnStreamRequest(name, text);
    };
}

void THtmlParser::DoLink() {
    const std::string rel = Attr(S::Rel);
    const std::string rev = Attr(S::Rev);
    const std::string href = Attr(S::Href);
    // A sheet for print only, or for a view wider than this one, is not this view's.
    if (LowerAscii(rel) == "stylesheet" && !href.empty() && Events.OnStreamRequest &&
        MediaMatches(AttrNamed(Reader.Attributes(), "MEDIA"), Doc.Styles.Media)) {
        // "theme.css?2022.1": the query only defeats browser caches; the entry is the name.
        const std::string name = SheetEntryName(href);
        std::string text;
        try {
            // An empty entry name or a failed request loads nothing; the sheet's folder from
            // SheetFolder is passed on for the names inside it.
            if (!name.empty() && Events.OnStreamRequest(name, text)) {
                ParseStyleSheetText(Doc.Styles, text, SheetFolder(name), SheetLoader());
            }
        } catch (const Exception&) {
            // a sheet that cannot be had or read leaves the page as it is
        }
    }
    // OnLink gets every LINK, whether or not a sheet was loaded.
    if (Events.OnLink) {
        Events.OnLink(rel, rev, href);
    }
}

void THtmlParser::DoScript() {
    const std::string name = Attr(S::Name);
    const std::string language = Attr(S::Language);
    const bool noComment = Reader.NoComment;
    // NoComment is forced on while the script text is read and is then restored to what it was.
    Reader.NoComment = true;
    const std::string text = ReadScriptText(Reader);
    Reader.NoComment = noComment;
    if (Events.OnScript) {
        Events.OnScript(name, language, text);
    }
}

// ---- entry points ----

THtmlParseResult ParseHtml(std::string_view text, TSectionList& document,
                           const THtmlParseEvents& events) {
    // One parser is made per call; the result is returned once the whole page has been parsed.
    THtmlParser parser(document, events);
    parser.ParsePage(text);
    return parser.Result;
}

void ParsePlainText(std::string_view text, TSectionList& document) {
    // Plain text is parsed with no event handlers.
    THtmlParseEvents none;
    THtmlParser parser(document, none);
    parser.ParsePlain(text);
}

} // namespace qv
