// Form controls in a page: INPUT, SELECT with its options and TEXTAREA with its text, and
// the form they belong to.

#include "engine/layout/FormControls.h"
#include "engine/layout/HtmlParserCore.h"
#include "engine/parse/Entities.h"

#include <string>

namespace qv {

using S = TSymbol;

namespace {

// Strips only plain spaces and NoBreakSpace characters from both ends; tabs and line ends stay.
// For example, two spaces, "Red" and a NoBreakSpace give "Red". Input made only of these
// characters gives an empty string.
std::u16string Trim(std::u16string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == NoBreakSpace)) {
        ++b;
    }
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == NoBreakSpace)) {
        --e;
    }
    return std::u16string(text.substr(b, e - b));
}

} // namespace

// The form is made lazily, on the first control that finds no current form. After that every
// control joins it until BeginForm replaces it or the preformatted reader clears CurrentForm at a
// FORM end.
ThtmlForm* THtmlParser::FormForControl() {
    if (CurrentForm == nullptr) {
        // A control outside any FORM gets a form without attributes, which stays current.
        CurrentForm = FormsOf(Doc).NewForm(&Doc, nullptr);
    }
    return CurrentForm;
}

// Each FORM tag makes a new form from its attributes and makes it current, replacing any earlier
// form. Controls that follow attach to it.
void THtmlParser::BeginForm() {
    CurrentForm = FormsOf(Doc).NewForm(&Doc, &Reader.Attributes());
}

// inPre is true when the preformatted reader calls this. That reader reads the next characters
// itself, so here the reader is not advanced past the control.
void THtmlParser::DoFormControl(bool inPre) {
    const TSymbol tag = Sy();
    EnsureSection();
    const bool opened = CanOpen();
    // Any tag other than SELECT or TEXTAREA is handled as an input.
    const char* name = tag == S::Select ? "select" : tag == S::TextArea ? "textarea" : "input";
    // When no element can be opened, the control takes the properties of the element already on
    // top of the stack.
    TProperties& p = opened ? OpenElement(name) : Top();
    if (opened) {
        StartInlineBorder(p);
    }
    ThtmlForm* form = FormForControl();
    TFormControlObj* control =
        AddFormControl(*Section, *form, tag, Reader.Attributes(), p, Pos(), InLink);
    if (tag == S::Select) {
        // If the control is not an options control, the cast gives null. DoSelect still consumes
        // the options but adds none.
        DoSelect(dynamic_cast<TOptionsFormControlObj*>(control), p.CodePage);
    } else if (tag == S::TextArea) {
        DoTextArea(static_cast<TTextAreaFormControlObj*>(control), p.CodePage);
    }
    control->ApplyProperties(p);
    if (opened) {
        CloseElement(name);
    }
    // DoSelect stops on its first stop symbol and leaves it current. Only a SELECT end is
    // consumed; a cell or table symbol stays for the caller to handle.
    if (tag == S::Select) {
        // The end tag (or the symbol that ended the options) was read already.
        if (Sy() == S::SelectEnd && !inPre) {
            Next();
        }
        return;
    }
    // For a TEXTAREA the reader already stands past its end tag, so this reads the symbol after
    // it.
    if (!inPre) {
        Next();
    }
}

// Options are read as symbols until a stop symbol. An OPTION tag closes any open option and starts
// a new one, and text runs add to the open option's text. NoBreak is cleared while reading and
// restored at the end.
void THtmlParser::DoSelect(TOptionsFormControlObj* control, int codePage) {
    const TSymbolSet stop = {S::P,     S::EndOfInput, S::TableEnd,   S::Td,    S::TdEnd,
                             S::Tr,    S::TrEnd,      S::Th,         S::ThEnd, S::Caption,
                             S::CaptionEnd, S::Input, S::SelectEnd, S::Col,   S::ColGroup};
    const bool savedNoBreak = NoBreak;
    NoBreak = false;
    bool open = false;
    bool selected = false;
    std::string value;
    bool hasValue = false;
    std::vector<std::string> lines;
    std::u16string text;
    // Adds an option only when one is open, but always clears the text and attribute lines. A null
    // value pointer, rather than an empty string, marks an OPTION that has no value attribute.
    auto finish = [&] {
        if (open && control != nullptr) {
            const std::u16string trimmed = Trim(text);
            control->AddOption(trimmed, hasValue ? &value : nullptr, selected, std::move(lines));
        }
        open = false;
        text.clear();
        lines.clear();
    };
    // Moves past the SELECT tag itself.
    Next();
    while (!stop.Contains(Sy())) {
        switch (Sy()) {
        case S::Option: {
            finish();
            open = true;
            const TAttribute* v = FindAttr(S::Value);
            hasValue = v != nullptr;
            value = hasValue ? v->Value : std::string();
            selected = FindAttr(S::Selected) != nullptr;
            lines = Reader.Attributes().CreateStringList();
            break;
        }
        case S::OptionEnd:
            finish();
            break;
        case S::TextRun:
            // Once the text holds 100000 units, later runs are dropped. A single run can still
            // take the text past that size.
            if (open && text.size() < 100000) {
                text += Reader.Token().Text();
            }
            break;
        default:
            break;
        }
        Next();
    }
    // Closes the last option when the list ended without an OPTION end tag.
    finish();
    (void)codePage;
    if (control != nullptr) {
        // Called once, after every option has been added.
        control->ResetValue();
    }
    NoBreak = savedNoBreak;
}

void THtmlParser::DoTextArea(TTextAreaFormControlObj* control, int codePage) {
    // Read as characters: markup inside is text, up to "</textarea" followed by white space
    // or ">".
    static constexpr std::string_view endTag = "/TEXTAREA";
    // The reader's NoComment flag is saved here and restored once the text has been read.
    const bool savedNoComment = Reader.NoComment;
    Reader.NoComment = true;
    std::string line;
    auto flush = [&](bool lineEnd) {
        if (control != nullptr) {
            std::u16string decoded = DecodeHtmlText(line, codePage);
            if (lineEnd) {
                decoded += u"\r\n";
            }
            control->AddText(decoded);
        }
        line.clear();
    };
    bool ended = false;
    while (!Reader.AtEnd()) {
        // The text is read as raw characters. For "<b>", 'b' fails to match '/', so "<" goes into
        // the line and 'b' is then read as an ordinary character. The character that fails a match
        // is never consumed by the matcher, so "<</textarea>" still ends the text.
        const char c = Reader.Ch();
        if (c == '<') {
            // Match the end tag one character at a time; what does not match is text.
            std::string pending = "<";
            Reader.ReadChar();
            std::size_t k = 0;
            while (k < endTag.size() && !Reader.AtEnd() && Reader.UpperCh() == endTag[k]) {
                pending += Reader.Ch();
                Reader.ReadChar();
                ++k;
            }
            if (k == endTag.size() &&
                (Reader.AtEnd() || Reader.Ch() == '>' || Reader.Ch() == ' ' || Reader.Ch() == '\r')) {
                ended = true;
                break;
            }
            line += pending;
            continue;
        }
        // A carriage return decodes the line so far with the code page and adds it to the control
        // followed by "\r\n".
        if (c == '\r') {
            flush(true);
        } else {
            line += c;
        }
        Reader.ReadChar();
    }
    // The last partial line is added without a line end, even when it is empty.
    flush(false);
    // After a match, the rest of the end tag is skipped up to and including '>'. At end of input
    // nothing more is read.
    if (ended) {
        while (!Reader.AtEnd() && Reader.Ch() != '>') {
            Reader.ReadChar();
        }
        if (!Reader.AtEnd()) {
            Reader.ReadChar();
        }
    }
    Reader.NoComment = savedNoComment;
    if (control != nullptr) {
        control->ResetValue();
    }
}

} // namespace qv
