#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/HtmlTokenizerBytes.h"

#include "engine/parse/Charsets.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/Entities.h"
#include "engine/parse/IDNameList.h"
#include "engine/parse/JapaneseText.h"
#include "engine/parse/Properties.h"
#include "platform/CodePage.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace qv {
using namespace htmlbytes;
namespace {

std::int32_t Clamp32(double v) {
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

// Text from the include event ends at a NUL, as the page itself does.
std::string UpToNul(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
}

// Code pages in which a printable ASCII byte is that character wherever it stands after a
// character boundary: no shift sequences, no lead bytes below 0x80, no other characters in
// the ASCII range (Johab has the won sign at 0x5C).
bool KeepsAsciiApart(int cp) {
    switch (cp) {
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 858:
    case 860: case 861: case 862: case 863: case 864: case 865: case 866: case 869:
    case 874: case 932: case 936: case 949: case 950:
    case 10000: case 20127: case 20866: case 21866: case 20932:
    case 51932: case 51936: case 51949: case 54936: case 65001:
        return true;
    default:
        return (cp >= 1250 && cp <= 1258) || (cp >= 28591 && cp <= 28606);
    }
}

} // namespace

std::int32_t HtmlNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const std::size_t start = i;
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
        ++j;
    }
    bool digits = false;
    while (j < text.size() && IsDigit(text[j])) {
        ++j;
        digits = true;
    }
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && IsDigit(text[j])) {
            ++j;
            digits = true;
        }
    }
    if (digits && j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
            ++k;
        }
        if (k < text.size() && IsDigit(text[k])) {
            while (k < text.size() && IsDigit(text[k])) {
                ++k;
            }
            j = k;
        }
    }
    if (digits && j == text.size()) {
        std::string_view number = text.substr(start);
        const bool negative = number.front() == '-';
        if (number.front() == '+' || negative) {
            number.remove_prefix(1);
        }
        double value = 0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
        if (result.ec == std::errc::result_out_of_range) {
            value = std::numeric_limits<double>::max();
        }
        // nearbyint rounds half to even in the default rounding mode.
        return Clamp32(std::nearbyint(negative ? -value : value));
    }
    std::int64_t n = 0;
    for (std::size_t k = start; k < j; ++k) {
        if (IsDigit(text[k])) {
            n = std::min<std::int64_t>(n * 10 + (text[k] - '0'),
                                       std::numeric_limits<std::int32_t>::max());
        }
    }
    return static_cast<std::int32_t>(n);
}

void THtmlTokenizer::Prepare(std::string_view page, TProperties* bottom) {
    // The buffer is kept from page to page, so its memory is reused.
    std::string& text = Source;
    text.assign(page);
    int nuls = 0;
    for (std::size_t i = text.find('\0'); i != std::string::npos; i = text.find('\0', i + 1)) {
        if (nuls == MaxNulsReplaced) {
            text.resize(i);
            break;
        }
        text[i] = ' ';
        ++nuls;
    }
    Pos = -1;
    CharSetLocked = false;
    Converted = false;
    int codePage = bottom != nullptr ? bottom->CodePage : CP_ACP;
    if (text.size() > 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
        codePage = CP_UTF8;
        if (bottom != nullptr) {
            bottom->AssignCodePage(codePage);
            bottom->AssignCharSet(0);
        }
        Pos = 2;
        CharSetLocked = true;
    } else if (LooksLikeIso2022Jp(text)) {
        text = Iso2022JpToShiftJis(text);
        // The Shift-JIS set needs its code page too, or the converted bytes would be read
        // as Western text.
        codePage = CodePageOfCharSet(SHIFTJIS_CHARSET);
        if (bottom != nullptr) {
            bottom->AssignCharSet(SHIFTJIS_CHARSET);
            bottom->AssignCodePage(codePage);
        }
        Converted = true;
    }
    DocCodePage = codePage;
    SrcPos = 0;
    Include.clear();
    IncPos = 0;
    InInclude = false;
    CurFromInclude = false;
    NestedIncludes = 0;
    NextProgress = Pos + 1 + ProgressStep;
    CurPos = Pos;
    Cur = 0;
    CurUpper = 0;
    LastLineEnd = 0;
    InComment = false;
    PendingError = false;
    Sy = TSymbol::None;
    Level = 0;
    Attrs.Clear();
    Text.Clear();
    Bytes.Clear();
}

void THtmlTokenizer::ConvertRestFromEucJp() {
    if (Converted) {
        return;
    }
    Converted = true;
    std::string rest = EucJpToShiftJis(std::string_view(Source).substr(SrcPos));
    Source.resize(SrcPos);
    Source += rest;
}

bool THtmlTokenizer::AsciiStandsAlone(int codePage) {
    const int system = SystemCodePage();
    if (codePage != AsciiPage || system != AsciiSystemPage) {
        int cp = codePage;
        if (cp == CP_ACP || cp == 3) {
            cp = system;
        } else if (cp == CP_OEMCP) {
            cp = 437;
        } else if (cp == CP_MACCP) {
            cp = 10000;
        }
        AsciiAnswer = KeepsAsciiApart(cp) && ReadsAsciiAsIs(codePage);
        AsciiPage = codePage;
        AsciiSystemPage = system;
    }
    return AsciiAnswer;
}

void THtmlTokenizer::AddTextRun(std::string_view run, std::int32_t firstPosition) {
    if (AsciiStraight && Bytes.Empty()) {
        const std::size_t ascii = PrintablePrefix(run);
        Text.AddAscii(run.substr(0, ascii), firstPosition);
        run.remove_prefix(ascii);
        firstPosition += static_cast<std::int32_t>(ascii);
    }
    Bytes.AddRun(run, firstPosition);
}

int THtmlTokenizer::TextCodePage() const {
    return CurrentCodePage ? CurrentCodePage() : DocCodePage;
}

void THtmlTokenizer::ReportProgress() {
    NextProgress += ProgressStep;
    if (!Prescan && OnProgress && !Source.empty()) {
        OnProgress(static_cast<double>(SrcPos + 1) / static_cast<double>(Source.size()));
    }
}

int THtmlTokenizer::NextByte() {
    if (InInclude) {
        if (IncPos < Include.size()) {
            CurFromInclude = true;
            return static_cast<unsigned char>(Include[IncPos++]);
        }
        InInclude = false;
        Include.clear();
        IncPos = 0;
    }
    CurFromInclude = false;
    if (SrcPos >= Source.size()) {
        return -1;
    }
    ++Pos;
    if (Pos >= NextProgress) {
        ReportProgress();
    }
    return static_cast<unsigned char>(Source[SrcPos++]);
}

char THtmlTokenizer::PeekByte(std::size_t ahead) const {
    if (InInclude) {
        const std::size_t left = Include.size() - IncPos;
        if (ahead < left) {
            return Include[IncPos + ahead];
        }
        ahead -= left;
    }
    return SrcPos + ahead < Source.size() ? Source[SrcPos + ahead] : '\0';
}

void THtmlTokenizer::ReadRawChar() {
    for (;;) {
        const int b = NextByte();
        if (b < 0) {
            Cur = 0;
            CurUpper = 0;
            CurPos = Pos;
            if (InComment) {
                InComment = false;
                throw EParseError(OpenCommentMessage);
            }
            return;
        }
        if (b == '\r' || b == '\n') {
            // The second half of CR LF or LF CR belongs to the line end already delivered.
            if (LastLineEnd != 0 && LastLineEnd != b) {
                LastLineEnd = 0;
                continue;
            }
            LastLineEnd = b;
            Cur = kCr;
        } else {
            LastLineEnd = 0;
            Cur = b == '\t' ? ' ' : static_cast<char>(b);
        }
        CurUpper = Upper(Cur);
        CurPos = Pos;
        return;
    }
}

void THtmlTokenizer::ReadCharSlow() {
    ReadRawChar();
    while (Cur == '<' && !NoComment) {
        try {
            if (!SkipMarkup()) {
                return;
            }
        } catch (const EParseError&) {
            // The symbol being read ends here as at the end of the text; the error comes
            // with the next symbol, so text just before an open comment is not lost.
            PendingError = true;
            Cur = 0;
            CurUpper = 0;
            return;
        }
    }
}

void THtmlTokenizer::SkipWhiteSpace() {
    while (IsSpace(Cur)) {
        SkipSpaceBytes();
        ReadChar();
    }
}

bool THtmlTokenizer::SkipMarkup() {
    const char next = PeekByte(0);
    if (next == '!') {
        const bool comment = PeekByte(1) == '-' && PeekByte(2) == '-';
        const bool fromInclude = CurFromInclude;
        InComment = true;
        ReadRawChar(); // '!'
        if (comment) {
            ReadRawChar();
            ReadRawChar(); // "--"
            ReadRawChar();
            if (Cur == '#' && OnInclude && (!fromInclude || NestedIncludes < MaxNestedIncludes)) {
                if (fromInclude) {
                    ++NestedIncludes;
                }
                ReadInclude();
            } else {
                SkipCommentBody();
            }
        } else {
            while (Cur != '>') {
                ReadRawChar();
            }
        }
        InComment = false;
        ReadRawChar();
        return true;
    }
    if (next == '%') {
        InComment = true;
        ReadRawChar(); // '%'
        ReadRawChar();
        for (;;) {
            if (Cur == '%') {
                ReadRawChar();
                if (Cur == '>') {
                    break;
                }
                continue;
            }
            ReadRawChar();
        }
        InComment = false;
        ReadRawChar();
        return true;
    }
    return false;
}

// From the first character of the comment's body to its closing '>': a "--", then any
// further '-', white space and one '!' before the '>'. Raises at the end of the text.
void THtmlTokenizer::SkipCommentBody() {
    for (;;) {
        if (Cur != '-') {
            ReadRawChar();
            continue;
        }
        ReadRawChar();
        if (Cur != '-') {
            continue;
        }
        do {
            ReadRawChar();
        } while (Cur == '-');
        while (IsSpace(Cur)) {
            ReadRawChar();
        }
        if (Cur == '!') {
            ReadRawChar();
        }
        if (Cur == '>') {
            return;
        }
    }
}

// "<!--#command name=value name='value' -->", from the '#'; ends on the comment's '>'.
void THtmlTokenizer::ReadInclude() {
    ReadRawChar();
    std::string command;
    while (IsWordChar(Cur)) {
        command += Cur;
        ReadRawChar();
    }
    std::vector<std::string> params;
    for (;;) {
        while (IsSpace(Cur)) {
            ReadRawChar();
        }
        std::string name;
        while (IsWordChar(Cur)) {
            name += Cur;
            ReadRawChar();
        }
        if (name.empty()) {
            break;
        }
        while (IsSpace(Cur)) {
            ReadRawChar();
        }
        std::string value;
        if (Cur == '=') {
            ReadRawChar();
            while (IsSpace(Cur)) {
                ReadRawChar();
            }
            if (Cur == '"' || Cur == '\'') {
                const char quote = Cur;
                ReadRawChar();
                while (Cur != quote) {
                    value += Cur == kCr ? ' ' : Cur;
                    ReadRawChar();
                }
                ReadRawChar();
                value = DecodeAttributeValue(value, TextCodePage());
            } else {
                while (!IsSpace(Cur) && Cur != '-' && Cur != '>') {
                    value += Cur;
                    ReadRawChar();
                }
            }
        }
        params.push_back(name + "=" + value);
    }
    SkipCommentBody();
    InComment = false;
    std::string included;
    OnInclude(command, params, included);
    included = UpToNul(std::move(included));
    if (!included.empty()) {
        if (InInclude) {
            included.append(Include, IncPos, std::string::npos);
        }
        Include = std::move(included);
        IncPos = 0;
        InInclude = true;
    }
}

// Takes the spaces, tabs and line ends after the current character, pairing CR LF and
// LF CR as ReadRawChar does; the current character stays white space.
void THtmlTokenizer::SkipSpaceBytes() {
    const std::size_t limit = LaneEnd();
    std::size_t i = SrcPos;
    int lineEnd = LastLineEnd;
    for (; i < limit; ++i) {
        const char b = Source[i];
        if (b == ' ' || b == '\t') {
            lineEnd = 0;
        } else if (b == '\r' || b == '\n') {
            lineEnd = (lineEnd != 0 && lineEnd != b) ? 0 : b;
        } else {
            break;
        }
    }
    if (i == SrcPos) {
        return;
    }
    Pos += static_cast<std::int32_t>(i - SrcPos);
    SrcPos = i;
    CurFromInclude = false;
    LastLineEnd = lineEnd;
    Cur = lineEnd != 0 ? kCr : ' ';
    CurUpper = Cur;
    CurPos = Pos;
}

void THtmlTokenizer::ReadSymbol() {
    Text.Clear();
    if (PendingError) {
        PendingError = false;
        throw EParseError(OpenCommentMessage);
    }
    Level = 0;
    if (Cur == 0) {
        Sy = TSymbol::EndOfInput;
    } else if (Cur == '<') {
        ReadTag();
    } else {
        ReadText();
    }
}

void THtmlTokenizer::ReadText() {
    Sy = TSymbol::TextRun;
    if (Prescan) {
        while (Cur != 0 && Cur != '<') {
            TakeRun([](char) { return true; });
            ReadChar();
        }
        return;
    }
    if (Spaces != TSpaceMode::Collapse) {
        ReadKeptText();
        return;
    }
    DecodePage = TextCodePage();
    AsciiStraight = AsciiStandsAlone(DecodePage);
    Bytes.Clear();
    bool inSpace = false;
    while (Cur != 0 && Cur != '<') {
        const char c = Cur;
        // A character that stands in the source as it is read starts the run taken next.
        const bool asRead = !CurFromInclude && SrcPos > 0 && Source[SrcPos - 1] == c;
        if (AsciiStraight && asRead && Bytes.Empty() && IsSimpleText(c) && !(c == ' ' && inSpace)) {
            // Most text is plain ASCII words and single spaces up to the next tag: it goes
            // into the token in one piece.
            const std::size_t end = SkipSimpleText(Source.data(), SrcPos, LaneEnd(), c == ' ');
            Text.AddAscii(std::string_view(Source.data() + SrcPos - 1, end - SrcPos + 1), CurPos);
            if (end != SrcPos) {
                TakeTo(end);
            }
            inSpace = Cur == ' ';
            ReadChar();
            continue;
        }
        if (IsSpace(c) && !inSpace && AsciiStraight && Bytes.Empty() && !CurFromInclude) {
            // White space up to the next tag, as between most tags, is one space.
            const std::size_t limit = LaneEnd();
            std::size_t i = SrcPos;
            while (i < limit && IsClass(Source[i], kTextSpace)) {
                ++i;
            }
            if (i < limit && Source[i] == '<') {
                Text.AddUnicodeChar(u' ', CurPos);
                inSpace = true;
                if (i != SrcPos) {
                    TakeTo(i);
                }
                ReadChar();
                continue;
            }
        }
        if (IsSpace(c)) {
            if (!inSpace) {
                inSpace = true;
                if (asRead && c == ' ') {
                    TakeTextRun(inSpace, true);
                    ReadChar();
                    continue;
                }
                AddTextByte(' ', CurPos);
            }
            TakeTextRun(inSpace, false);
            ReadChar();
            continue;
        }
        inSpace = false;
        if (c == '&') {
            ReadReference();
            continue;
        }
        if (asRead && !(c >= '\x01' && c <= '\x08')) {
            TakeTextRun(inSpace, true);
        } else {
            AddTextByte((c >= '\x01' && c <= '\x08') ? '?' : c, CurPos);
            TakeTextRun(inSpace, false);
        }
        ReadChar();
    }
    FlushBytes();
}

// Document text after the current character, in one pass over the source: every run of
// spaces, tabs and line ends becomes one space at the position of its first character,
// everything else is taken as it stands, up to a byte that needs more than that (a '<',
// a '&', bytes 1 to 8 and NUL) or the end of the lane. Line ends pair as in ReadRawChar:
// the second half of CR LF or LF CR gives no character.
void THtmlTokenizer::TakeTextRun(bool& inSpace, bool withCurrent) {
    // With the current character the run starts at its byte, which is already read.
    const std::size_t start = withCurrent ? SrcPos - 1 : SrcPos;
    const std::size_t limit = LaneEnd();
    const char* const src = Source.data();
    const std::int32_t firstPosition = withCurrent ? Pos : Pos + 1;
    bool space = inSpace;
    int lineEnd = LastLineEnd;
    int lineEndBefore = lineEnd; // the state before the last byte taken
    std::size_t i = SrcPos;
    std::size_t kept = start; // bytes from here to i are taken as they stand
    const auto keep = [&](std::size_t end) {
        if (end != kept) {
            AddTextRun(std::string_view(src + kept, end - kept),
                       firstPosition + static_cast<std::int32_t>(kept - start));
        }
    };
    while (i < limit) {
        const std::size_t wordEnd = SkipWordBytes(src, i, limit);
        if (wordEnd != i) {
            space = false;
            lineEnd = 0;
            i = wordEnd;
            if (i == limit) {
                break;
            }
        }
        const char b = src[i];
        if (IsClass(b, kTextWord)) {
            space = false;
            lineEnd = 0;
            ++i;
            continue;
        }
        if (b == ' ' && !space) {
            // A single space between words stays in the run as it stands.
            space = true;
            lineEnd = 0;
            ++i;
            continue;
        }
        if (!IsClass(b, kTextSpace)) {
            break;
        }
        // White space that is not a single ' ': what came before is kept; a space is added
        // for the first character of the run, the rest is dropped.
        keep(i);
        lineEndBefore = lineEnd;
        if (b == '\r' || b == '\n') {
            const bool secondHalf = lineEnd != 0 && lineEnd != b;
            lineEnd = secondHalf ? 0 : b;
            if (!secondHalf && !space) {
                AddTextByte(' ', firstPosition + static_cast<std::int32_t>(i - start));
                space = true;
            }
        } else {
            lineEnd = 0;
            if (!space) {
                AddTextByte(' ', firstPosition + static_cast<std::int32_t>(i - start));
                space = true;
            }
        }
        kept = ++i;
    }
    keep(i);
    if (i == SrcPos) {
        return;
    }
    // The reader never stops on the second half of a line end: it is taken together with
    // the character after it. Left unread, it is skipped by the next read as it would be.
    const char last = src[i - 1];
    if ((last == '\r' || last == '\n') && lineEnd == 0 && lineEndBefore != 0 &&
        lineEndBefore != last) {
        --i;
        lineEnd = lineEndBefore;
        if (i == SrcPos) {
            return;
        }
    }
    inSpace = space;
    TakeTo(i);
    const char cur = src[i - 1];
    if (cur == '\t') {
        Cur = CurUpper = ' ';
    } else if (cur == '\r' || cur == '\n') {
        Cur = CurUpper = kCr;
    }
    LastLineEnd = lineEnd;
}

// Text under white-space pre, pre-wrap or pre-line: line ends are kept as 10, and with
// Keep every space and tab too (a tab as 9); with KeepLineEnds runs of spaces still fold.
void THtmlTokenizer::ReadKeptText() {
    DecodePage = TextCodePage();
    AsciiStraight = AsciiStandsAlone(DecodePage);
    Bytes.Clear();
    const bool keepSpaces = Spaces == TSpaceMode::Keep;
    bool inSpace = false;
    while (Cur != 0 && Cur != '<') {
        const char c = Cur;
        if (c == kCr) {
            AddTextByte('\n', CurPos);
            inSpace = true; // spaces at the start of a folded line go
        } else if (c == ' ') {
            if (keepSpaces) {
                AddTextByte(CurIsTab() ? '\t' : ' ', CurPos);
            } else if (!inSpace) {
                AddTextByte(' ', CurPos);
            }
            inSpace = true;
        } else if (c >= '\x01' && c <= '\x08') {
            // dropped, as in any other text
        } else if (c == '&') {
            inSpace = false;
            ReadReference();
            continue;
        } else {
            inSpace = false;
            AddTextByte(c, CurPos);
        }
        ReadChar();
    }
    FlushBytes();
}

void THtmlTokenizer::ReadPreText() {
    Text.Clear();
    DecodePage = TextCodePage();
    AsciiStraight = AsciiStandsAlone(DecodePage);
    Bytes.Clear();
    while (Cur != 0 && Cur != '<' && Cur != kCr) {
        const char c = Cur;
        if (c >= '\x01' && c <= '\x08') {
            ReadChar();
            continue;
        }
        if (c == '&') {
            ReadReference();
            continue;
        }
        AddTextByte(CurIsTab() ? '\t' : c, CurPos);
        ReadChar();
    }
    FlushBytes();
}

void THtmlTokenizer::FlushBytes() {
    if (!Bytes.Empty()) {
        Text.AddCollection(Bytes, DecodePage);
        Bytes.Clear();
    }
}

// At '&' in document text. What is no reference stays text, each character at its own
// position; a reference adds its character at the position of the '&'.
void THtmlTokenizer::ReadReference() {
    const std::int32_t ampPos = CurPos;
    ReadChar();
    if (Cur == '#') {
        const std::int32_t hashPos = CurPos;
        ReadChar();
        std::uint64_t value = 0;
        constexpr std::uint64_t kLimit = 0x7FFFFFFF;
        if (CurUpper == 'X') {
            const char x = Cur;
            const std::int32_t xPos = CurPos;
            ReadChar();
            if (!IsHexDigit(CurUpper)) {
                Bytes.Add('&', ampPos);
                Bytes.Add('#', hashPos);
                Bytes.Add(x, xPos);
                return;
            }
            while (IsHexDigit(CurUpper)) {
                const int digit = IsDigit(CurUpper) ? CurUpper - '0' : CurUpper - 'A' + 10;
                value = std::min(value * 16 + static_cast<unsigned>(digit), kLimit);
                ReadChar();
            }
        } else if (IsDigit(Cur)) {
            while (IsDigit(Cur)) {
                value = std::min(value * 10 + static_cast<unsigned>(Cur - '0'), kLimit);
                ReadChar();
            }
        } else {
            Bytes.Add('&', ampPos);
            Bytes.Add('#', hashPos);
            return;
        }
        if (Cur == ';') {
            ReadChar();
        }
        FlushBytes();
        std::u16string units;
        AppendNumericReference(units, static_cast<std::uint32_t>(value), DecodePage);
        for (char16_t u : units) {
            Text.AddUnicodeChar(u, ampPos);
        }
        return;
    }
    char name[MaxEntityNameLength];
    std::int32_t positions[MaxEntityNameLength];
    std::size_t length = 0;
    while (length < MaxEntityNameLength && (IsLetter(Cur) || IsDigit(Cur))) {
        name[length] = Cur;
        positions[length++] = CurPos;
        ReadChar();
    }
    const int code = length > 0 ? LookupEntity(std::string_view(name, length)) : -1;
    if (code < 0) {
        Bytes.Add('&', ampPos);
        for (std::size_t i = 0; i < length; ++i) {
            Bytes.Add(name[i], positions[i]);
        }
        return;
    }
    FlushBytes();
    Text.AddUnicodeChar(static_cast<char16_t>(code), ampPos);
    if (Cur == ';') {
        ReadChar();
    }
}

} // namespace qv
