// Text form of a window template -> resource header and component stream.

#include "platform/TemplateText.h"

#include "platform/TextCompare.h"
#include "platform/ValueReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace qv {
namespace {

// Limits how deep objects and values may nest. Objects, properties and list elements each add one
// level, which stops deep input from exhausting the stack during recursive parsing.
constexpr int kMaxNesting = 64;

enum class TTok { End, Ident, Integer, Float, String, Symbol };

// One lexed token. Text holds the exact source spelling of numbers, including a leading '-' or
// '$', and ParseInteger and WriteFloat parse from it again.
struct TToken {
    TTok Kind = TTok::End;
    std::string Text;                 // identifier, number text, or the symbol
    std::vector<std::uint32_t> Chars; // string: character codes
    bool Wide = false;                // string: must be stored as UTF-16
    char Suffix = 0;                  // float: 's', 'c', 'd' or 0
    int Line = 1;
};

bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    // Only valid for a hex digit. OR-ing 0x20 folds 'A'–'F' to lower case, so 'C' gives 12.
    return (c | 0x20) - 'a' + 10;
}

// Splits template text into tokens with one token of lookahead. Peek shows the current token, and
// Take returns it and lexes the next one. Line numbers go into every error message.
class TLexer {
public:
    explicit TLexer(std::string_view text) : text_(text) {
        // A UTF-8 byte-order mark at the very start is skipped.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            pos_ = 3; // a byte-order mark some editors write
        }
        Advance();
    }

    const TToken& Peek() const { return tok_; }
    // After Take, any reference obtained from Peek points to the next token.
    TToken Take() {
        TToken t = std::move(tok_);
        Advance();
        return t;
    }
    int Line() const { return tok_.Line; }

    // Every syntax error leaves as an ETemplateTextError whose message starts with "line N: ". N
    // is the current token's line unless a line is given.
    [[noreturn]] void Fail(const std::string& message, int line = 0) const {
        throw ETemplateTextError("line " + std::to_string(line ? line : tok_.Line) + ": " +
                                 message);
    }

    // The bytes of a {hex} block; the opening brace has been taken as the current token.
    std::string HexBlock() {
        // This must be called while '{' is still the current token, before Take. pos_ then sits
        // just past the brace, and the hex digits are read raw here instead of being lexed as
        // numbers and identifiers.
        std::string bytes;
        int high = -1;
        std::size_t i = pos_;
        int line = tok_.Line;
        for (;; ++i) {
            if (i >= text_.size()) {
                Fail("unterminated binary value", line);
            }
            const char c = text_[i];
            if (c == '}') {
                break;
            }
            // Line breaks and blanks may split the digits anywhere, even between the two digits of
            // one byte. The line is counted so that errors and the following tokens report the
            // right line.
            if (c == '\n') {
                ++line;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                continue;
            }
            if (!IsHexDigit(c)) {
                Fail("bad character in binary value", line);
            }
            if (high < 0) {
                high = HexValue(c);
            } else {
                // Two digits make one byte, the first giving the high four bits: "1F" gives 0x1F.
                bytes.push_back(static_cast<char>(high * 16 + HexValue(c)));
                high = -1;
            }
        }
        if (high >= 0) {
            Fail("odd number of hex digits", line);
        }
        // Lexing resumes after the closing brace, with the line count brought up to date.
        pos_ = i + 1;
        line_ = line;
        Advance();
        return bytes;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++pos_;
        }
    }

    // Blanks are skipped and the token is reset before it is classified. At the end of the text,
    // an End token is left that carries the last line number.
    void Advance() {
        SkipBlanks();
        tok_ = TToken{};
        tok_.Line = line_;
        if (pos_ >= text_.size()) {
            return;
        }
        const char c = text_[pos_];
        if (IsIdentStart(c)) {
            LexIdent();
        } else if (IsDigit(c) || c == '$' ||
                   (c == '-' && pos_ + 1 < text_.size() &&
                    (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '$'))) {
            LexNumber();
        } else if (c == '\'' || c == '#') {
            LexString();
        } else if (std::strchr("=:[](){}<>,+", c) != nullptr) {
            tok_.Kind = TTok::Symbol;
            tok_.Text = std::string(1, c);
            ++pos_;
        } else {
            Fail(std::string("unexpected character '") + (c >= 32 && c < 127 ? c : '?') + "'");
        }
    }

    void LexIdent() {
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (IsIdentStart(c) || IsDigit(c)) {
                ++pos_;
            } else if (c == '.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1])) {
                ++pos_;
            } else {
                break;
            }
        }
        tok_.Kind = TTok::Ident;
        tok_.Text = std::string(text_.substr(start, pos_ - start));
    }

    void LexNumber() {
        const std::size_t start = pos_;
        if (text_[pos_] == '-') {
            ++pos_;
        }
        // "$" starts a hex integer. Hex numbers never become floats; "$1F" is an integer with text
        // "$1F".
        if (text_[pos_] == '$') {
            ++pos_;
            const std::size_t digits = pos_;
            while (pos_ < text_.size() && IsHexDigit(text_[pos_])) {
                ++pos_;
            }
            if (pos_ == digits) {
                Fail("hex number without digits");
            }
            tok_.Kind = TTok::Integer;
        } else {
            tok_.Kind = TTok::Integer;
            while (pos_ < text_.size() && IsDigit(text_[pos_])) {
                ++pos_;
            }
            // A fraction needs a digit right after the dot, so "1." stays an integer and the dot
            // is then rejected below.
            if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
                tok_.Kind = TTok::Float;
                ++pos_;
                while (pos_ < text_.size() && IsDigit(text_[pos_])) {
                    ++pos_;
                }
            }
            // An 'e' turns the number into a float only when digits follow, after an optional
            // sign, as in "3e5" or "2.5E-3". Otherwise the 'e' is left and rejected below.
            if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
                std::size_t e = pos_ + 1;
                if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) {
                    ++e;
                }
                if (e < text_.size() && IsDigit(text_[e])) {
                    tok_.Kind = TTok::Float;
                    pos_ = e;
                    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
                        ++pos_;
                    }
                }
            }
        }
        tok_.Text = std::string(text_.substr(start, pos_ - start));
        // A float may end in one suffix letter, 's', 'c' or 'd', which WriteFloat reads. The
        // letter counts as a suffix only when no letter or digit follows it, so "1.5s" takes a
        // suffix and "1.5sx" fails.
        if (pos_ < text_.size() && tok_.Kind == TTok::Float &&
            (text_[pos_] == 's' || text_[pos_] == 'c' || text_[pos_] == 'd') &&
            !(pos_ + 1 < text_.size() &&
              (IsIdentStart(text_[pos_ + 1]) || IsDigit(text_[pos_ + 1])))) {
            tok_.Suffix = text_[pos_++];
        }
        // A number glued to a letter or dot is an error: "12px" fails as "bad number 12p".
        if (pos_ < text_.size() && (IsIdentStart(text_[pos_]) || text_[pos_] == '.')) {
            Fail("bad number " + tok_.Text + text_[pos_]);
        }
    }

    void LexString() {
        tok_.Kind = TTok::String;
        // Quoted parts and #codes written next to each other form one string: 'a'#13#10'b' gives
        // a, CR, LF, b.
        while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
            if (text_[pos_] == '#') {
                ++pos_;
                std::uint32_t value = 0;
                const bool hex = pos_ < text_.size() && text_[pos_] == '$';
                if (hex) {
                    ++pos_;
                }
                const std::size_t digits = pos_;
                while (pos_ < text_.size() &&
                       (hex ? IsHexDigit(text_[pos_]) : IsDigit(text_[pos_]))) {
                    value =
                        value * (hex ? 16 : 10) + static_cast<std::uint32_t>(HexValue(text_[pos_]));
                    // The check runs after every digit, so an overlong code fails before the
                    // 32-bit value can overflow. A #code therefore never exceeds 0xFFFF.
                    if (value > 0xFFFF) {
                        Fail("character code above 65535");
                    }
                    ++pos_;
                }
                if (pos_ == digits) {
                    Fail("# without a character code");
                }
                // A string is Wide as soon as any of its characters is above 127. WriteString then
                // stores it as UTF-16.
                tok_.Wide = tok_.Wide || value > 127;
                tok_.Chars.push_back(value);
                continue;
            }
            ++pos_; // opening quote
            while (true) {
                // Strings may not span lines. Longer text is joined with '+' instead (see
                // ParseStringExpr).
                if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
                    Fail("unterminated string");
                }
                const char c = text_[pos_];
                if (c == '\'') {
                    // Two quotes in a row stand for one quote character: 'it''s' gives it's.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        tok_.Chars.push_back('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                const std::uint32_t cp = DecodeUtf8();
                tok_.Wide = tok_.Wide || cp > 127;
                tok_.Chars.push_back(cp);
            }
        }
    }

    // Decodes one UTF-8 sequence at pos_ into a code point and moves past it. Example: C3 A9 gives
    // (0x03 << 6) | 0x29 = 0xE9.
    std::uint32_t DecodeUtf8() {
        const auto b0 = static_cast<unsigned char>(text_[pos_]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (b0 < 0x80) {
            ++pos_;
            return b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            Fail("invalid UTF-8 in string");
        }
        // All continuation bytes, at pos_ + 1 to pos_ + extra, must lie inside the text.
        if (pos_ + static_cast<std::size_t>(extra) >= text_.size()) {
            Fail("invalid UTF-8 in string");
        }
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text_[pos_ + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                Fail("invalid UTF-8 in string");
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80), UTF-16
        // surrogate values and anything above 0x10FFFF.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            Fail("invalid UTF-8 in string");
        }
        pos_ += static_cast<std::size_t>(extra) + 1;
        return cp;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    TToken tok_;
};

// Turns the text form into the binary component stream in one pass, writing value codes straight
// into out_ as it parses. Run then puts a resource header in front. Any error aborts the whole
// compile with an ETemplateTextError.
class TCompiler {
public:
    explicit TCompiler(std::string_view text) : lex_(text) {}

    std::string Run() {
        // The stream starts with the four signature bytes "TPF0", and exactly one root object must
        // follow.
        out_ = "TPF0";
        if (!IsObjectKeyword(lex_.Peek())) {
            lex_.Fail("expected object");
        }
        ParseObject(0);
        if (lex_.Peek().Kind != TTok::End) {
            lex_.Fail("text after the final end");
        }
        // Resource header in front of the stream.
        std::string header;
        // Header layout: byte 0xFF, the 16-bit number 10 stored low byte first, the root class
        // name in upper case ended by a zero byte, the two bytes 0x30 0x10, and the stream's
        // length as four bytes, low byte first.
        header.push_back('\xFF');
        header.push_back('\x0A');
        header.push_back('\x00');
        if (rootClass_.size() > 75) {
            throw ETemplateTextError("line 1: root class name too long");
        }
        for (char c : rootClass_) {
            header.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        }
        header.push_back('\0');
        header.push_back('\x30');
        header.push_back('\x10');
        // The size counts only the stream, the signature included, not the header.
        AppendUInt32(header, static_cast<std::uint32_t>(out_.size()));
        return header + out_;
    }

private:
    static bool IsObjectKeyword(const TToken& t) {
        return t.Kind == TTok::Ident &&
               (SameTextAscii(t.Text, "object") || SameTextAscii(t.Text, "inherited") ||
                SameTextAscii(t.Text, "inline"));
    }
    static bool IsWord(const TToken& t, std::string_view word) {
        return t.Kind == TTok::Ident && SameTextAscii(t.Text, word);
    }
    bool IsSymbol(char c) const {
        return lex_.Peek().Kind == TTok::Symbol && lex_.Peek().Text[0] == c;
    }
    void Expect(char c) {
        if (!IsSymbol(c)) {
            lex_.Fail(std::string("expected '") + c + "'");
        }
        lex_.Take();
    }
    // Dots are allowed only when `dotted` is set, as for property paths such as Font.Name. The 255
    // limit exists because ShortString stores the length in one byte.
    std::string ExpectIdent(const char* what, bool dotted) {
        const TToken& t = lex_.Peek();
        if (t.Kind != TTok::Ident || (!dotted && t.Text.find('.') != std::string::npos)) {
            lex_.Fail(std::string("expected ") + what);
        }
        if (t.Text.size() > 255) {
            lex_.Fail(std::string(what) + " longer than 255 characters");
        }
        return lex_.Take().Text;
    }

    // Writes little-endian: 0x12345678 becomes 78 56 34 12.
    static void AppendUInt32(std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s.push_back(static_cast<char>(v >> (8 * i)));
        }
    }
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    void Code(TValueType t) { Byte(static_cast<std::uint8_t>(t)); }
    // The caller has to keep `s` at 255 bytes or fewer, since its length goes into a single byte.
    void ShortString(std::string_view s) {
        Byte(static_cast<std::uint8_t>(s.size()));
        out_.append(s);
    }
    // Picks the smallest of four widths, little-endian. Example: 100 is Int8 64, 200 is Int16 C8
    // 00, 40000 is Int32, and 2^40 is Int64.
    void Integer(std::int64_t v) {
        if (v >= -128 && v <= 127) {
            Code(TValueType::Int8);
            Byte(static_cast<std::uint8_t>(v));
        } else if (v >= -32768 && v <= 32767) {
            Code(TValueType::Int16);
            Byte(static_cast<std::uint8_t>(v));
            Byte(static_cast<std::uint8_t>(v >> 8));
        } else if (v >= std::numeric_limits<std::int32_t>::min() &&
                   v <= std::numeric_limits<std::int32_t>::max()) {
            Code(TValueType::Int32);
            AppendUInt32(out_, static_cast<std::uint32_t>(v));
        } else {
            Code(TValueType::Int64);
            AppendUInt32(out_, static_cast<std::uint32_t>(v));
            AppendUInt32(out_, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
        }
    }

    // Called with the current depth. Failing at kMaxNesting bounds the recursion of ParseObject
    // and ParseValue.
    void Nest(int depth) const {
        if (depth >= kMaxNesting) {
            lex_.Fail("nesting too deep");
        }
    }

    void ParseObject(int depth) {
        Nest(depth);
        // The caller has already checked that this token is object, inherited or inline.
        const TToken keyword = lex_.Take();
        int flags = 0;
        // Flag bits: 1 for inherited, 4 for inline, and 2 added below when a child position
        // follows. A plain object without a position writes no flag byte.
        if (SameTextAscii(keyword.Text, "inherited")) {
            flags = 1;
        } else if (SameTextAscii(keyword.Text, "inline")) {
            flags = 4;
        }
        std::string name;
        std::string cls = ExpectIdent("a name or class name", false);
        // With a colon the first identifier is the name ("Button1: TButton"). Without one it is
        // the class and the name stays empty, written as a zero-length string.
        if (IsSymbol(':')) {
            lex_.Take();
            name = std::move(cls);
            cls = ExpectIdent("a class name", false);
        }
        if (depth == 0) {
            rootClass_ = cls;
        }
        bool hasPos = false;
        std::int64_t childPos = 0;
        if (IsSymbol('[')) {
            lex_.Take();
            if (lex_.Peek().Kind != TTok::Integer) {
                lex_.Fail("expected a child position");
            }
            childPos = ParsePosition(lex_.Take());
            Expect(']');
            hasPos = true;
            flags |= 2;
        }
        if (flags != 0) {
            // The flag byte has 0xF0 in its high bits. When bit 2 is set, the position follows it
            // as an integer value.
            Byte(static_cast<std::uint8_t>(0xF0 | flags));
            if (hasPos) {
                Integer(childPos);
            }
        }
        ShortString(cls);
        ShortString(name);
        bool children = false;
        // Properties come first, then child objects. The first child writes the zero that closes
        // the property list, and a property after any child is an error.
        while (!IsWord(lex_.Peek(), "end")) {
            if (lex_.Peek().Kind == TTok::End) {
                lex_.Fail("missing end of object " + (name.empty() ? cls : name));
            }
            if (IsObjectKeyword(lex_.Peek())) {
                if (!children) {
                    Byte(0); // end of the properties
                    children = true;
                }
                ParseObject(depth + 1);
                continue;
            }
            if (children) {
                lex_.Fail("property after a child object");
            }
            ParseProperty(depth);
        }
        lex_.Take();
        // An object with no children still writes the zero that ends its properties. The zero
        // after it ends the object.
        if (!children) {
            Byte(0);
        }
        Byte(0);
    }

    void ParseProperty(int depth) {
        // A property is written as its name, then exactly one value.
        ShortString(ExpectIdent("a property name", true));
        Expect('=');
        ParseValue(depth + 1);
    }

    std::int64_t ParseInteger(const TToken& t) const {
        std::string_view s = t.Text;
        // The digits are parsed as an unsigned magnitude. A negative value may reach 2^63, so
        // "-9223372036854775808" fits, while a positive one stops at 2^63 - 1. 0 - magnitude then
        // gives the two's-complement result.
        const bool negative = !s.empty() && s[0] == '-';
        if (negative) {
            s.remove_prefix(1);
        }
        std::uint64_t magnitude = 0;
        std::from_chars_result res{};
        if (!s.empty() && s[0] == '$') {
            res = std::from_chars(s.data() + 1, s.data() + s.size(), magnitude, 16);
        } else {
            res = std::from_chars(s.data(), s.data() + s.size(), magnitude, 10);
        }
        const std::uint64_t limit =
            negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
        if (res.ec != std::errc() || magnitude > limit) {
            lex_.Fail("integer out of range: " + t.Text, t.Line);
        }
        return negative ? static_cast<std::int64_t>(0 - magnitude)
                        : static_cast<std::int64_t>(magnitude);
    }

    // Child and item positions are 32-bit integers.
    std::int64_t ParsePosition(const TToken& t) const {
        // Positions must also fit 32 bits. The value is still written by Integer, so it takes the
        // smallest width that fits.
        const std::int64_t v = ParseInteger(t);
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            lex_.Fail("position out of range: " + t.Text, t.Line);
        }
        return v;
    }

    void WriteFloat(const TToken& t) {
        const char* first = t.Text.data();
        const char* last = first + t.Text.size();
        const bool negative = t.Text[0] == '-';
        // Currency is parsed from the decimal text itself, with no floating point, so no rounding
        // happens. Exponents and more than four decimals are refused.
        if (t.Suffix == 'c') {
            // Currency: an exact integer count of 1/10000.
            std::string_view s(t.Text);
            if (negative) {
                s.remove_prefix(1);
            }
            const std::size_t dot = s.find('.');
            if (s.find_first_of("eE") != std::string_view::npos ||
                (dot != std::string_view::npos && s.size() - dot - 1 > 4)) {
                lex_.Fail("currency needs at most four decimals: " + t.Text, t.Line);
            }
            std::string digits(s.substr(0, dot));
            std::string fraction =
                dot == std::string_view::npos ? "" : std::string(s.substr(dot + 1));
            // The fraction is padded to four digits and joined to the integer part: "1.5c" gives
            // "1" + "5000" = 15000, and "-0.0001c" gives -1.
            fraction.resize(4, '0');
            digits += fraction;
            std::uint64_t magnitude = 0;
            const auto res =
                std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            // The same asymmetric limit as ParseInteger, so the most negative 64-bit count is
            // accepted.
            if (res.ec != std::errc() ||
                magnitude > (std::uint64_t{1} << 63) - (negative ? 0 : 1)) {
                lex_.Fail("currency out of range: " + t.Text, t.Line);
            }
            const auto v = negative ? static_cast<std::int64_t>(0 - magnitude)
                                    : static_cast<std::int64_t>(magnitude);
            Code(TValueType::Currency);
            AppendUInt32(out_, static_cast<std::uint32_t>(v));
            AppendUInt32(out_, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
            return;
        }
        // 's' stores a 32-bit float's bit pattern. res.ptr != last also rejects text that
        // from_chars only partly reads.
        if (t.Suffix == 's') {
            float f = 0;
            const auto res = std::from_chars(first, last, f);
            if (res.ec != std::errc() || res.ptr != last) {
                lex_.Fail("bad float " + t.Text, t.Line);
            }
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            Code(TValueType::Single);
            AppendUInt32(out_, bits);
            return;
        }
        // 'd' stores a 64-bit double's bit pattern under the Date value code, low word first.
        if (t.Suffix == 'd') {
            double d = 0;
            const auto res = std::from_chars(first, last, d);
            if (res.ec != std::errc() || res.ptr != last) {
                lex_.Fail("bad float " + t.Text, t.Line);
            }
            std::uint64_t bits = 0;
            std::memcpy(&bits, &d, 8);
            Code(TValueType::Date);
            AppendUInt32(out_, static_cast<std::uint32_t>(bits));
            AppendUInt32(out_, static_cast<std::uint32_t>(bits >> 32));
            return;
        }
        // Without a suffix, the value is read as long double and written through EncodeExtended as
        // a 10-byte Extended value.
        long double v = 0;
        const auto res = std::from_chars(first, last, v);
        if (res.ec != std::errc() || res.ptr != last) {
            lex_.Fail("float out of range: " + t.Text, t.Line);
        }
        std::uint8_t b[10];
        EncodeExtended(v, b);
        Code(TValueType::Extended);
        out_.append(reinterpret_cast<const char*>(b), 10);
    }

    void WriteString(const TToken& t) {
        // Wide strings are stored as UTF-16 with a count of code units. A code point above 0xFFFF
        // becomes a surrogate pair: U+1F600 gives D83D DE00. Each unit is written low byte first.
        if (t.Wide) {
            std::u16string units;
            for (std::uint32_t cp : t.Chars) {
                if (cp > 0xFFFF) {
                    cp -= 0x10000;
                    units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                    units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
                } else {
                    units.push_back(static_cast<char16_t>(cp));
                }
            }
            Code(TValueType::WString);
            AppendUInt32(out_, static_cast<std::uint32_t>(units.size()));
            for (char16_t u : units) {
                Byte(static_cast<std::uint8_t>(u));
                Byte(static_cast<std::uint8_t>(u >> 8));
            }
            return;
        }
        // A non-wide string holds only codes 0–127, one byte each. Up to 255 characters use the
        // short String form with a one-byte length. Longer ones use LString with a four-byte
        // length.
        if (t.Chars.size() <= 255) {
            Code(TValueType::String);
            Byte(static_cast<std::uint8_t>(t.Chars.size()));
        } else {
            Code(TValueType::LString);
            AppendUInt32(out_, static_cast<std::uint32_t>(t.Chars.size()));
        }
        for (std::uint32_t c : t.Chars) {
            Byte(static_cast<std::uint8_t>(c));
        }
    }

    // A string value: quoted parts joined by "+" (which may end a line).
    TToken ParseStringExpr() {
        // The first part is always a String token here, since ParseValue only calls this for one.
        // '+' may join plain and wide parts; the result is wide if any part is.
        TToken s = lex_.Take();
        while (IsSymbol('+')) {
            lex_.Take();
            if (lex_.Peek().Kind != TTok::String) {
                lex_.Fail("expected a string after '+'");
            }
            TToken more = lex_.Take();
            s.Chars.insert(s.Chars.end(), more.Chars.begin(), more.Chars.end());
            s.Wide = s.Wide || more.Wide;
        }
        return s;
    }

    void ParseValue(int depth) {
        Nest(depth);
        const TToken& t = lex_.Peek();
        // Every case except Symbol returns or throws, so only symbols reach the code after the
        // switch.
        switch (t.Kind) {
        case TTok::End:
            lex_.Fail("expected a value");
        case TTok::Integer:
            Integer(ParseInteger(lex_.Take()));
            return;
        case TTok::Float:
            WriteFloat(lex_.Take());
            return;
        case TTok::String:
            WriteString(ParseStringExpr());
            return;
        case TTok::Ident: {
            // Structural words cannot be values, so a missing value before "end" is reported here,
            // not taken as an identifier.
            if (IsObjectKeyword(t) || IsWord(t, "end") || IsWord(t, "item")) {
                lex_.Fail("expected a value");
            }
            const TToken id = lex_.Take();
            // True, False and nil match in any case and get value codes of their own. Any other
            // identifier is written as an Ident value, such as an enum name like alClient.
            if (SameTextAscii(id.Text, "True")) {
                Code(TValueType::True);
            } else if (SameTextAscii(id.Text, "False")) {
                Code(TValueType::False);
            } else if (SameTextAscii(id.Text, "nil")) {
                Code(TValueType::Nil);
            } else {
                if (id.Text.size() > 255) {
                    lex_.Fail("identifier longer than 255 characters", id.Line);
                }
                Code(TValueType::Ident);
                ShortString(id.Text);
            }
            return;
        }
        case TTok::Symbol:
            break;
        }
        const char c = t.Text[0];
        // A set is a Set code, its element names as short strings, and a closing zero. "[]" gives
        // just the code and the zero.
        if (c == '[') {
            lex_.Take();
            Code(TValueType::Set);
            if (!IsSymbol(']')) {
                while (true) {
                    ShortString(ExpectIdent("a set element", false));
                    if (IsSymbol(']')) {
                        break;
                    }
                    Expect(',');
                }
            }
            lex_.Take();
            Byte(0);
        } else if (c == '(') {
            // A list holds any number of values, each nested one level deeper, and ends with a
            // zero.
            lex_.Take();
            Code(TValueType::List);
            while (!IsSymbol(')')) {
                ParseValue(depth + 1);
            }
            lex_.Take();
            Byte(0);
        } else if (c == '{') {
            // HexBlock reads straight from the text behind '{', and c was copied before the token
            // changed. The block becomes a Binary value with a four-byte length.
            const std::string bytes = lex_.HexBlock();
            Code(TValueType::Binary);
            AppendUInt32(out_, static_cast<std::uint32_t>(bytes.size()));
            out_ += bytes;
        } else if (c == '<') {
            // A collection holds items, each "item [pos] props end". An item writes its optional
            // position as an integer, then a List code, its properties and a zero. One more zero
            // closes the collection.
            lex_.Take();
            Code(TValueType::Collection);
            while (!IsSymbol('>')) {
                if (!IsWord(lex_.Peek(), "item")) {
                    lex_.Fail("expected item");
                }
                lex_.Take();
                if (IsSymbol('[')) {
                    lex_.Take();
                    if (lex_.Peek().Kind != TTok::Integer) {
                        lex_.Fail("expected an item position");
                    }
                    Integer(ParsePosition(lex_.Take()));
                    Expect(']');
                }
                Code(TValueType::List);
                while (!IsWord(lex_.Peek(), "end")) {
                    if (lex_.Peek().Kind == TTok::End) {
                        lex_.Fail("missing end of item");
                    }
                    ParseProperty(depth + 1);
                }
                lex_.Take();
                Byte(0);
            }
            lex_.Take();
            Byte(0);
        } else {
            lex_.Fail("unexpected '" + t.Text + "'");
        }
    }

    TLexer lex_;
    std::string out_;
    std::string rootClass_;
};

} // namespace

// Returns the header followed by the stream. It throws ETemplateTextError, with the line number in
// the message, on the first error it meets.
std::string CompileTemplateText(std::string_view text) {
    return TCompiler(text).Run();
}

} // namespace qv
