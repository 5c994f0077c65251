// Preformatted text: PRE read character by character, a section per source line, and
// the plain-text entry point that shows a whole file that way.

#include "engine/layout/HtmlParserCore.h"

#include "engine/parse/TextBuffers.h"

namespace qv {

using S = TSymbol;

// Each call closes the current section and starts a new preformatted section in the current flow,
// with the link when inside one. firstLineIndent is true only for the first line of a block. The
// small-caps callback captures this parser.
void THtmlParser::NewPreLine(bool firstLineIndent) {
    CloseSection();
    Section = std::make_unique<TPreFormated>(&Doc, Flow, Top(), InLink ? &Link : nullptr, nullptr,
                                             firstLineIndent);
    Section->NoBreak = NoLineBreaks();
    Section->OnSmallCaps = [this](bool small) { SwitchSmallCaps(small); };
}

// Text is read as raw characters; only a '<' makes the reader take a symbol through Next. Each
// carriage return starts a new section, so each source line is its own section.
void THtmlParser::DoPreformatted() {
    CloseSection();
    // When nesting is too deep or no element can be opened, the PRE tag is skipped and its content
    // is read by the caller as ordinary markup.
    if (Nesting >= MaxParseNesting || !CanOpen()) {
        Next();
        return;
    }
    TNestingGuard guard(*this);
    TProperties& pre = OpenElement("pre");
    if (pre.GetWhiteSpace() == TWhiteSpace::PreWrap ||
        pre.GetWhiteSpace() == TWhiteSpace::PreLine) {
        // Style sheets that wrap long code lines instead of scrolling them.
        pre.SetValue(TPropIndex::WordWrap, TPropValue("break-word"));
    }
    // Stack size with PRE open. A FONT end closes only elements opened above it, and the final
    // loop closes everything down to and including PRE.
    const std::size_t depth = Stack.Count();
    TCellBasic* outer = Flow;
    StartBlock();
    // SyncWhiteSpace is called after each change of InPre, here and at the end.
    InPre = true;
    SyncWhiteSpace();
    NewPreLine(true);
    // The line end right after the tag belongs to the markup, not to the text.
    if (Reader.Ch() == '\r') {
        Reader.ReadChar();
    }

    // A paragraph or form opened inside the text: its block and the flow around it.
    enum class TInner { None, Paragraph, Form };
    TInner inner = TInner::None;
    TCellBasic* innerOuter = nullptr;
    // With discardEmpty, a line that holds nothing is unregistered and dropped rather than closed,
    // so a P tag leaves no blank line.
    auto closeLine = [&](bool discardEmpty) {
        if (Section && discardEmpty && Section->Buff.empty()) {
            Section->Unregister();
            Section.reset();
        }
        CloseSection();
    };
    // Does nothing and returns false unless the open inner block is of this kind. Closing a form
    // also clears CurrentForm, so later controls get a new form.
    auto endInner = [&](TInner kind) {
        if (inner != kind) {
            return false;
        }
        closeLine(kind == TInner::Paragraph);
        CloseElement(kind == TInner::Paragraph ? "p" : "form");
        if (kind == TInner::Form) {
            CurrentForm = nullptr;
        }
        Flow = innerOuter;
        inner = TInner::None;
        return true;
    };
    auto skipLineEnd = [&] {
        if (Reader.Ch() == '\r') {
            Reader.ReadChar();
        }
    };
    // Only one inner block is open at a time. Callers end the old one first, and its outer flow is
    // saved for endInner.
    auto startInner = [&](TInner kind) {
        OpenElement(kind == TInner::Paragraph ? "p" : "form");
        innerOuter = Flow;
        StartBlock();
        NewPreLine(true);
        inner = kind;
    };

    bool done = false;
    // An OBJECT whose content is read leaves the reader on a symbol already taken.
    bool pending = false;
    // The loop keeps running at end of input while a symbol is pending, because that symbol is
    // read already and must still be handled.
    while (!done && (pending || !Reader.AtEnd())) {
        if (!pending) {
            if (Reader.Ch() == '\r') {
                NewPreLine(false);
                Reader.ReadChar();
                continue;
            }
            // Text up to the next tag or line end is read as one token. An empty token adds
            // nothing. A line is made first if an inner block or BR left none open.
            if (Reader.Ch() != '<') {
                Reader.ReadPreText();
                if (!Reader.Token().Empty()) {
                    if (!Section) {
                        NewPreLine(false);
                    }
                    AddSectionText(Reader.Token());
                }
                continue;
            }
            Next();
        }
        pending = false;
        const TSymbol sy = Sy();
        switch (sy) {
        // Ends the open paragraph, or else the current line (dropping it if empty). When an
        // element can be opened, a new paragraph block follows.
        case S::P:
            if (!endInner(TInner::Paragraph)) {
                closeLine(true);
            }
            skipLineEnd();
            if (CanOpen()) {
                startInner(TInner::Paragraph);
            } else {
                NewPreLine(false);
            }
            break;
        case S::PEnd:
            if (endInner(TInner::Paragraph)) {
                NewPreLine(false);
            }
            break;
        case S::Tt: case S::TtEnd: case S::Code: case S::CodeEnd:
        case S::Kbd: case S::KbdEnd: case S::Samp: case S::SampEnd:
            break; // the text is fixed-pitch already
        case S::FontEnd:
            // A FONT opened outside the text stays open.
            if (Stack.Count() > depth) {
                CloseElement("font");
                FontChanged();
            }
            break;
        case S::Br: {
            closeLine(false);
            // The attributes are moved out of the reader for the BR element. A break-before or
            // break-after in its style adds a page break.
            TAttributeList attributes = std::move(Reader.Attributes());
            bool page = false;
            if (CanOpen()) {
                TProperties& br = OpenElement("br", {}, &attributes);
                page = br.BreakBefore() || br.BreakAfter();
                CloseElement("br");
            }
            if (page) {
                AddPage();
            }
            NewPreLine(false);
            skipLineEnd();
            break;
        }
        // endInner closes only its own kind, so an open paragraph is ended first. A FORM inside an
        // open form closes that form before starting the new one.
        case S::Form:
            if (inner == TInner::Paragraph) {
                endInner(TInner::Paragraph);
            }
            if (!endInner(TInner::Form)) {
                closeLine(false);
            }
            if (CanOpen()) {
                BeginForm();
                startInner(TInner::Form);
            } else {
                NewPreLine(false);
            }
            break;
        case S::FormEnd:
            endInner(TInner::Paragraph);
            endInner(TInner::Form);
            if (!Section) {
                NewPreLine(false);
            }
            break;
        case S::Script:
            DoScript();
            break;
        // Without an object handler the tag is ignored. When DoObject returns false, the reader is
        // left on the symbol after the PARAMs, so pending makes the loop handle that symbol
        // without reading another.
        case S::Object:
            skipLineEnd();
            if (Events.OnObjectTag) {
                if (!Section) {
                    NewPreLine(false);
                }
                pending = !DoObject();
            }
            break;
        case S::Panel:
        case S::Embed:
            if (!Section) {
                NewPreLine(false);
            }
            AddPanel(false);
            break;
        case S::Page:
            closeLine(false);
            AddPage();
            NewPreLine(false);
            break;
        case S::TextRun:
            if (!Section) {
                NewPreLine(false);
            }
            AddSectionText(Reader.Token());
            break;
        case S::Img:
            if (!Section) {
                NewPreLine(false);
            }
            AddImage();
            break;
        case S::Input:
        case S::Select:
        case S::TextArea:
            if (!Section) {
                NewPreLine(false);
            }
            DoFormControl(true);
            break;
        // Cell ends and end of input also end the text, not only PRE's end tag.
        case S::PreEnd:
        case S::TdEnd:
        case S::ThEnd:
        case S::EndOfInput:
            done = true;
            break;
        default:
            // Any other inline tag starts a line when none is open; its own effect is not applied.
            if (sy != S::Tt && InlineTag(sy) && !Section) {
                NewPreLine(false);
            }
            break;
        }
    }
    // An open form closes its own line. Otherwise the line is closed here, and then any paragraph
    // is ended.
    if (!endInner(TInner::Form)) {
        CloseSection();
    }
    endInner(TInner::Paragraph);
    CloseSection();
    while (Stack.Count() >= depth) {
        CloseElement(Stack.Last()->ElemTag);
    }
    InPre = false;
    SyncWhiteSpace();
    Flow = outer;
    Next();
}

// The whole text is shown as one PRE block; no character is read as markup. Bytes are collected
// and turned into text with the top code page at each line end and every 200 characters. An
// Exception marks the result incomplete, and the open line is still closed.
void THtmlParser::ParsePlain(std::string_view text) {
    try {
        Reader.NoComment = true;
        Reader.Prepare(text, Stack[0]);
        Body = StartBlock<TBodyBlock>();
        OpenElement("pre");
        StartBlock();
        InPre = true;
        NewPreLine(true);
        Reader.ReadChar();
        TCharCollection bytes;
        auto flush = [&] {
            if (!bytes.Empty()) {
                TokenObj token;
                token.AddCollection(bytes, Top().CodePage);
                AddSectionText(token);
                bytes.Clear();
            }
        };
        int count = 0;
        while (!Reader.AtEnd()) {
            if (Reader.Ch() == '\r') {
                flush();
                count = 0;
                NewPreLine(false);
            } else {
                // A tab is stored as '\t', and each byte keeps its source position.
                bytes.Add(Reader.CurIsTab() ? '\t' : Reader.Ch(), Reader.CharPosition());
                if (++count >= 200) {
                    flush();
                    count = 0;
                }
            }
            Reader.ReadChar();
        }
        flush();
    } catch (const Exception&) {
        Result.Complete = false;
    }
    CloseSection();
}

} // namespace qv
