/*
 * Tells frame set documents from ordinary pages and reads their tags into a TFrameSetReceiver.
 * IsFrameSet prescans symbols until a FRAMESET (true) or anything a body starts with (false).
 * ParseFrameSet drives TFrameSetParser, whose Run collects the head (title, base) up to the first
 * body symbol. Run hands each FRAMESET to the recursive FrameSet, which asks the receiver for
 * nested set nodes and frames. Scripts, META and BGSOUND go to the receiver's optional callbacks.
 * Parse errors stop reading, but the head gathered so far is still returned.
 */
#include "engine/parse/FrameSetReader.h"

#include "engine/parse/Attributes.h"
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/ScriptText.h"
#include "engine/parse/Symbols.h"

namespace qv {

namespace {

// What ends the head of a frame set document: anything a page body starts with.
const TSymbolSet kBodySymbols = {
    TSymbol::Body,  TSymbol::P,          TSymbol::Heading, TSymbol::Hr,  TSymbol::Ol,
    TSymbol::Ul,    TSymbol::Dir,        TSymbol::Menu,    TSymbol::Dl,  TSymbol::Address,
    TSymbol::Blockquote, TSymbol::Pre,   TSymbol::Img,     TSymbol::Table, TSymbol::Form,
    TSymbol::EndOfInput};

// Frame sets nested deeper than this are read as part of their parent: no screen holds
// that many, and hostile documents must not exhaust the stack.
constexpr int kMaxFrameSetDepth = 64;

// An absent attribute gives an empty string.
std::string AttributeValue(const TAttributeList& attributes, TSymbol symbol) {
    const TAttribute* a = attributes.Find(symbol);
    return a != nullptr ? a->Value : std::string();
}

class TFrameSetParser {
public:
    TFrameSetParser(THtmlTokenizer& reader, TFrameSetReceiver& viewer, const std::string& fileName)
        : Reader(reader), Viewer(viewer), FileName(fileName) {}

    TFrameSetHead Run(TFrameSetNode& set) {
        // ReadChar loads the first character before the first ReadSymbol. The loop ends on any
        // body symbol, EndOfInput included.
        Reader.ReadChar();
        Reader.ReadSymbol();
        while (!kBodySymbols.Contains(Reader.Symbol())) {
            switch (Reader.Symbol()) {
            case TSymbol::Title:
                ReadTitle();
                continue; // the title reader stops on the next symbol
            case TSymbol::Base:
                Head.Base = AttributeValue(Reader.Attributes(), TSymbol::Href);
                Head.BaseTarget = AttributeValue(Reader.Attributes(), TSymbol::Target);
                break;
            case TSymbol::FrameSet:
                // Each top-level FRAMESET is read into the same root set, after its attributes
                // have been set again.
                FrameSet(set);
                break;
            case TSymbol::NoFrames:
                SkipNoFrames();
                break;
            case TSymbol::Script:
                Script();
                break;
            case TSymbol::BgSound:
                Sound();
                break;
            case TSymbol::Meta:
                Meta();
                break;
            default:
                break;
            }
            Reader.ReadSymbol();
        }
        return Head;
    }

private:
    // Consecutive text runs are joined. Reading stops on the first other symbol, which Run
    // examines next without reading on.
    void ReadTitle() {
        Reader.ReadSymbol();
        while (Reader.Symbol() == TSymbol::TextRun) {
            Head.Title += Reader.Token().Text();
            Reader.ReadSymbol();
        }
    }

    // Everything up to the NOFRAMES end tag or the end of the input is skipped; the caller's
    // ReadSymbol then moves past that tag.
    void SkipNoFrames() {
        do {
            Reader.ReadSymbol();
        } while (Reader.Symbol() != TSymbol::NoFramesEnd &&
                 Reader.Symbol() != TSymbol::EndOfInput);
    }

    void Script() {
        // The name and language are taken from the SCRIPT tag before its text is read from the
        // same reader.
        const std::string name = AttributeValue(Reader.Attributes(), TSymbol::Name);
        const std::string language = AttributeValue(Reader.Attributes(), TSymbol::Language);
        const std::string text = ReadScriptText(Reader);
        if (Viewer.OnScript) {
            Viewer.OnScript(name, language, text);
        }
    }

    void Sound() {
        const TAttribute* source = Reader.Attributes().Find(TSymbol::Src);
        if (source == nullptr || !Viewer.OnSoundRequest) {
            return;
        }
        // Without LOOP the sound plays once; the request never asks to stop a sound.
        const TAttribute* loop = Reader.Attributes().Find(TSymbol::Loop);
        Viewer.OnSoundRequest(source->Value, loop != nullptr ? loop->NumValue : 1, false);
    }

    void Meta() {
        if (Viewer.OnMeta) {
            const TAttributeList& a = Reader.Attributes();
            Viewer.OnMeta(AttributeValue(a, TSymbol::HttpEquiv), AttributeValue(a, TSymbol::Name),
                          AttributeValue(a, TSymbol::Content));
        }
    }

    void FrameSet(TFrameSetNode& set) {
        // Attributes are applied before any member is read. CloseFrameSet runs whether the end tag
        // or the end of the input ended the set.
        Viewer.SetFrameSetAttributes(set, Reader.Attributes());
        Reader.ReadSymbol();
        while (Reader.Symbol() != TSymbol::FrameSetEnd &&
               Reader.Symbol() != TSymbol::EndOfInput) {
            switch (Reader.Symbol()) {
            case TSymbol::FrameSet:
                // Past the bound the nested tag is skipped, so its frames go into this set, and
                // its end tag ends this set.
                if (Depth < kMaxFrameSetDepth) {
                    ++Depth;
                    FrameSet(Viewer.NewFrameSet(set));
                    --Depth;
                }
                break;
            case TSymbol::Frame:
                Viewer.NewFrame(set, Reader.Attributes(), FileName);
                break;
            case TSymbol::NoFrames:
                SkipNoFrames();
                break;
            case TSymbol::Script:
                Script();
                break;
            default:
                break;
            }
            Reader.ReadSymbol();
        }
        Viewer.CloseFrameSet(set);
    }

public:
    TFrameSetHead Head;

private:
    // The outermost set counts as depth 1, so at most 64 levels are read as sets.
    int Depth = 1;
    THtmlTokenizer& Reader;
    TFrameSetReceiver& Viewer;
    // A reference: the name passed to ParseFrameSet must outlive the parser, which it does there.
    const std::string& FileName;
};

} // namespace

bool IsFrameSet(std::string text) {
    THtmlTokenizer reader;
    // Prescan skips text decoding and progress reports.
    reader.Prescan = true;
    try {
        reader.Prepare(std::move(text));
        reader.ReadChar();
        for (;;) {
            reader.ReadSymbol();
            const TSymbol s = reader.Symbol();
            if (s == TSymbol::FrameSet) {
                return true;
            }
            if (kBodySymbols.Contains(s)) {
                return false;
            }
            if (s == TSymbol::Script) {
                // Script bodies are read through, so tags written inside a script are not taken
                // for FRAMESET or body symbols.
                ReadScriptText(reader);
            }
        }
    } catch (const Exception&) {
        return false;
    }
}

TFrameSetHead ParseFrameSet(std::string text, const std::string& fileName,
                            TFrameSetReceiver& viewer, TFrameSetNode& set) {
    THtmlTokenizer reader;
    // The parser is made outside the try so that its Head can still be returned from the catch.
    TFrameSetParser parser(reader, viewer, fileName);
    try {
        reader.Prepare(std::move(text));
        return parser.Run(set);
    } catch (const Exception&) {
        // A damaged document keeps what was read before the damage.
        return parser.Head;
    }
}

} // namespace qv
