#include "engine/parse/HtmlTokenizer.h"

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
namespace {

constexpr char kCr = '\r';

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || IsUpperLetter(c);
}
bool IsHexDigit(char upper) {
    return IsDigit(upper) || (upper >= 'A' && upper <= 'F');
}
bool IsWordChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsSpace(char c) {
    return c == ' ' || c == kCr;
}

// Byte classes for the loops that take bytes straight from the source.
enum : std::uint8_t {
    kPlainByte = 1,    // delivered by ReadChar as it stands: above CR and not '<'
    kTagNameByte = 2,  // letter, digit or '_'
    kAttrNameByte = 4, // letter, digit or '-'
    kTextStop = 8,     // ends a word of text: control bytes, space, '<' and '&'
};

constexpr std::array<std::uint8_t, 256> MakeByteClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        std::uint8_t k = 0;
        if (b > '\r' && c != '<') {
            k |= kPlainByte;
        }
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || c == '_') {
            k |= kTagNameByte;
        }
        if (alnum || c == '-') {
            k |= kAttrNameByte;
        }
        if (b <= ' ' || c == '<' || c == '&') {
            k |= kTextStop;
        }
        classes[static_cast<std::size_t>(b)] = k;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> kByteClasses = MakeByteClasses();

bool IsClass(char b, std::uint8_t k) {
    return (kByteClasses[static_cast<unsigned char>(b)] & k) != 0;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') {
        s.remove_suffix(1);
    }
    return s;
}

std::int32_t Clamp32(double v) {
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

// The number of a quoted value: read from the trimmed value without a '%' at its end, and
// only when that starts like a number.
std::int32_t QuotedNumber(std::string_view value) {
    std::string_view s = Trim(value);
    if (s.empty()) {
        return 0;
    }
    if (s.find('%') == s.size() - 1) {
        s.remove_suffix(1);
    }
    if (s.empty() || !(s[0] == '+' || s[0] == '-' || s[0] == '.' || IsDigit(s[0]))) {
        return 0;
    }
    return HtmlNumber(s);
}

// Decodes the references of an attribute value; most values have none and are taken as
// they stand. The code page is asked only when a reference needs it.
template <class CodePage>
void DecodeValue(std::string_view raw, CodePage codePage, std::string& value) {
    if (raw.find('&') == std::string_view::npos) {
        value.assign(raw);
    } else {
        value = DecodeAttributeValue(raw, codePage());
    }
}

// Text from the include event ends at a NUL, as the page itself does.
std::string UpToNul(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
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

// The source bytes from SrcPos up to the returned end may be taken without the character
// reader: they are not included text and lie short of the next progress report. The
// loops below take from there whatever ReadChar would deliver unchanged, and leave every
// other byte (line ends, tabs, control bytes, '<') to it.
std::size_t THtmlTokenizer::LaneEnd() const {
    if (InInclude) {
        return SrcPos;
    }
    return std::min(Source.size(), SrcPos + static_cast<std::size_t>(NextProgress - Pos - 1));
}

// Marks the source bytes before `end` as read, the last of them the current character.
void THtmlTokenizer::TakeTo(std::size_t end) {
    Pos += static_cast<std::int32_t>(end - SrcPos);
    SrcPos = end;
    LastLineEnd = 0;
    CurFromInclude = false;
    Cur = Source[end - 1];
    CurUpper = Upper(Cur);
    CurPos = Pos;
}

// Takes the bytes after the current character that ReadChar would deliver unchanged while
// `keep` accepts them; the last of them becomes the current character.
template <class Keep> std::string_view THtmlTokenizer::TakeRun(Keep keep) {
    const std::size_t limit = LaneEnd();
    std::size_t end = SrcPos;
    while (end < limit && IsClass(Source[end], kPlainByte) && keep(Source[end])) {
        ++end;
    }
    if (end == SrcPos) {
        return {};
    }
    const std::string_view run(Source.data() + SrcPos, end - SrcPos);
    TakeTo(end);
    return run;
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

void THtmlTokenizer::ReadTag() {
    const std::int32_t ltPos = CurPos;
    ReadChar();
    bool endTag = false;
    if (Cur == '/') {
        endTag = true;
        ReadChar();
    } else if (CurUpper != '?' && !IsUpperLetter(CurUpper)) {
        // "<3", "< b": the '<' is text; the next symbol starts at what follows it.
        if (!Prescan) {
            Text.AddUnicodeChar(u'<', ltPos);
        }
        Sy = TSymbol::TextRun;
        return;
    }
    char name[MaxTagNameLength];
    std::size_t length = 0;
    while (length < MaxTagNameLength &&
           (IsUpperLetter(CurUpper) || IsDigit(CurUpper) || CurUpper == '_' || CurUpper == '/')) {
        if (CurUpper == '/' && length != 0) {
            break; // "<BR/>"
        }
        if (length == 1 && name[0] == 'H' && CurUpper >= '1' && CurUpper <= '6') {
            Level = CurUpper - '0';
            ReadChar();
            break;
        }
        name[length++] = CurUpper;
        if (length != 1 || name[0] != 'H') {
            const std::size_t limit =
                std::min(LaneEnd(), SrcPos + (MaxTagNameLength - length));
            std::size_t i = SrcPos;
            while (i < limit && IsClass(Source[i], kTagNameByte)) {
                name[length++] = Upper(Source[i++]);
            }
            if (i != SrcPos) {
                TakeTo(i);
            }
        }
        ReadChar();
    }
    Sy = LookupTag(std::string_view(name, length), endTag);
    if ((Sy == TSymbol::Heading || Sy == TSymbol::HeadingEnd) && Level == 0) {
        Sy = TSymbol::UnlistedTag;
    }
    Attrs.ClearInto(Spare);
    ReadAttributes();
    while (Cur != '>' && Cur != 0) {
        TakeRun([](char b) { return b != '>'; });
        ReadChar();
    }
    // The content readers of SCRIPT and STYLE start at the '>'.
    if (Cur == '>' && Sy != TSymbol::Script && Sy != TSymbol::Style) {
        ReadChar();
    }
}

std::unique_ptr<TAttribute> THtmlTokenizer::SpareAttribute() {
    // A value that once held a huge text is not kept for reuse.
    constexpr std::size_t kKeptCapacity = 4096;
    while (!Spare.empty()) {
        std::unique_ptr<TAttribute> a = std::move(Spare.back());
        Spare.pop_back();
        if (a->Value.capacity() <= kKeptCapacity && a->Name.capacity() <= kKeptCapacity) {
            a->Name.clear();
            a->Value.clear();
            return a;
        }
    }
    return std::make_unique<TAttribute>();
}

void THtmlTokenizer::ReadAttributes() {
    for (;;) {
        SkipWhiteSpace();
        if (!IsUpperLetter(CurUpper)) {
            return;
        }
        std::unique_ptr<TAttribute> attribute = SpareAttribute();
        std::string& name = attribute->Name;
        while (IsUpperLetter(CurUpper) || IsDigit(CurUpper) || CurUpper == '-') {
            name += CurUpper;
            const std::size_t limit = LaneEnd();
            std::size_t i = SrcPos;
            while (i < limit && IsClass(Source[i], kAttrNameByte)) {
                name += Upper(Source[i++]);
            }
            if (i != SrcPos) {
                TakeTo(i);
            }
            ReadChar();
        }
        const TSymbol symbol = LookupAttribute(name);
        SkipWhiteSpace();
        std::int32_t number = symbol == TSymbol::Border ? 1 : 0;
        if (Cur == '=') {
            ReadChar();
            SkipWhiteSpace();
            ReadValue(symbol, attribute->Value, number);
        }
        if (Attrs.Count() >= MaxAttributesPerTag) {
            Spare.push_back(std::move(attribute));
            continue;
        }
        if (symbol == TSymbol::Id && !attribute->Value.empty() && !Prescan && IDNames != nullptr) {
            IDNames->AddChPosObject(attribute->Value, CurPos);
        }
        attribute->Symbol = symbol;
        attribute->NumValue = number;
        attribute->CodePage = DocCodePage;
        Attrs.Add(std::move(attribute));
    }
}

void THtmlTokenizer::ReadValue(TSymbol symbol, std::string& value, std::int32_t& number) {
    if (Cur == '"' || Cur == '\'') {
        const char quote = Cur;
        // Quoted values are decoded in the system code page, except the text of form
        // controls that hold Unicode.
        const auto codePage = [this, symbol] {
            return (symbol == TSymbol::Value && UnicodeControls()) ? TextCodePage() : CP_ACP;
        };
        // Most values are plain bytes up to their closing quote: they are taken at once.
        const std::size_t limit = LaneEnd();
        std::size_t end = SrcPos;
        while (end < limit && IsClass(Source[end], kPlainByte) && Source[end] != quote) {
            ++end;
        }
        if (end < limit && Source[end] == quote) {
            DecodeValue(std::string_view(Source).substr(SrcPos, end - SrcPos), codePage, value);
            TakeTo(end + 1);
            ReadChar();
        } else {
            std::string& raw = RawValue;
            raw.clear();
            ReadChar();
            const bool keepLines = symbol == TSymbol::Title || symbol == TSymbol::Alt;
            while (Cur != quote && Cur != 0) {
                if (Cur != kCr) {
                    raw += Cur;
                    raw += TakeRun([quote](char b) { return b != quote; });
                } else if (keepLines) {
                    raw += "\r\n";
                }
                ReadChar();
            }
            if (Cur == quote) {
                ReadChar();
            }
            DecodeValue(raw, codePage, value);
        }
        number = QuotedNumber(value);
        return;
    }
    std::string& raw = RawValue;
    raw.clear();
    const auto codePage = [this] { return TextCodePage(); };
    if (Cur == '+' || Cur == '-' || IsDigit(Cur)) {
        while (Cur != 0 && !IsSpace(Cur) && Cur != '%' && Cur != '>') {
            raw += Cur;
            raw += TakeRun([](char b) { return b != ' ' && b != '%' && b != '>'; });
            ReadChar();
        }
        DecodeValue(raw, codePage, value);
        number = HtmlNumber(value);
        SkipWhiteSpace();
        if (Cur == '%') {
            value += '%';
            ReadChar();
        }
        return;
    }
    while (Cur != 0 && !IsSpace(Cur) && Cur != '>') {
        raw += Cur;
        raw += TakeRun([](char b) { return b != ' ' && b != '>'; });
        ReadChar();
    }
    DecodeValue(raw, codePage, value);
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
    DecodePage = TextCodePage();
    Bytes.Clear();
    bool inSpace = false;
    while (Cur != 0 && Cur != '<') {
        const char c = Cur;
        if (IsSpace(c)) {
            if (!inSpace) {
                Bytes.Add(' ', CurPos);
                inSpace = true;
            }
            TakeTextRun(inSpace);
            ReadChar();
            continue;
        }
        inSpace = false;
        if (c == '&') {
            ReadReference();
            continue;
        }
        Bytes.Add((c >= '\x01' && c <= '\x08') ? '?' : c, CurPos);
        TakeTextRun(inSpace);
        ReadChar();
    }
    FlushBytes();
}

// Words and single spaces of document text after the current character, in one pass over
// the source: runs of spaces collapse to one, everything else is taken as it stands, up to
// a byte that needs the character reader (line end, tab, control byte, '<', '&').
void THtmlTokenizer::TakeTextRun(bool& inSpace) {
    const std::size_t start = SrcPos;
    const std::size_t limit = LaneEnd();
    const std::int32_t firstPosition = Pos + 1;
    std::size_t i = start;
    std::size_t kept = start; // bytes from here to i are taken as they stand
    const auto keep = [&] {
        if (i != kept) {
            Bytes.AddRun(std::string_view(Source).substr(kept, i - kept),
                         firstPosition + static_cast<std::int32_t>(kept - start));
        }
    };
    while (i < limit) {
        const char b = Source[i];
        if (!IsClass(b, kTextStop)) {
            inSpace = false;
            ++i;
            continue;
        }
        if (b != ' ') {
            break;
        }
        if (!inSpace) {
            inSpace = true;
            ++i;
            continue;
        }
        // A further space: what came before is kept, the space is dropped.
        keep();
        while (i < limit && Source[i] == ' ') {
            ++i;
        }
        kept = i;
    }
    keep();
    if (i != start) {
        TakeTo(i);
    }
}

void THtmlTokenizer::ReadPreText() {
    Text.Clear();
    DecodePage = TextCodePage();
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
        Bytes.Add(c, CurPos);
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
