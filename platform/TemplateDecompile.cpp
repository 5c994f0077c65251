// Template entry -> text form. The output compiles back to the same bytes (TemplateText.h
// says which inputs come back canonical instead).

#include "platform/CodePage.h"
#include "platform/ComponentReader.h"
#include "platform/TemplateText.h"
#include "platform/TextCompare.h"
#include "platform/ValueReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

namespace qv {
namespace {

constexpr std::size_t kStringChunk = 64; // characters per line of a long string
constexpr std::size_t kHexBytesPerLine = 32;

bool IsIdentChar(char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           (!first && c >= '0' && c <= '9');
}

// A name the text form can hold: identifiers, joined by dots where `dotted`.
bool IsTextName(std::string_view s, bool dotted) {
    if (s.empty()) {
        return false;
    }
    bool first = true;
    for (char c : s) {
        if (c == '.' && dotted && !first) {
            first = true;
            continue;
        }
        if (!IsIdentChar(c, first)) {
            return false;
        }
        first = false;
    }
    return !first;
}

// Words that would end a property list where a property name stands.
bool IsBlockWord(std::string_view s) {
    for (const char* k : {"object", "inherited", "inline", "end"}) {
        if (SameTextAscii(s, k)) {
            return true;
        }
    }
    return false;
}

// Words that mean something else where a value stands.
bool IsKeyword(std::string_view s) {
    for (const char* k : {"object", "inherited", "inline", "end", "item", "True", "False", "nil"}) {
        if (SameTextAscii(s, k)) {
            return true;
        }
    }
    return false;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

class TDecompiler {
public:
    // If the first byte is 0xFF the entry starts with a resource header, and the reader begins
    // after it; otherwise the bare stream is read from offset 0. r_ is built from bytes_, so
    // bytes_ must stay declared before r_, since members are initialised in declaration order.
    explicit TDecompiler(std::string_view bytes)
        : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
          r_(bytes_, !bytes.empty() && bytes_[0] == 0xFF ? SkipResourceHeader(bytes_) : 0) {}

    std::string Run() {
        // Checking Remaining first means a stream shorter than the four signature bytes is
        // rejected before anything is read.
        if (r_.Remaining() < 4 || r_.ReadBytes(4) != "TPF0") {
            throw EInvalidImage("Invalid stream format");
        }
        Object(0);
        return std::move(out_);
    }

private:
    // Being [[noreturn]] lets callers such as Name end a rejected branch without returning a
    // value.
    [[noreturn]] static void NoText(const std::string& what) {
        throw ETemplateTextError("the template holds " + what + ", which has no text form");
    }

    void Indent(int level) { out_.append(static_cast<std::size_t>(level) * 2, ' '); }

    // Dotted names are property names such as Font.Height, and those are also refused when they
    // equal a word that would close a property list. Class, instance and set-element names must be
    // plain identifiers.
    std::string Name(std::string s, bool dotted) {
        if (!IsTextName(s, dotted) || (dotted && IsBlockWord(s))) {
            NoText("the name '" + s + "'");
        }
        return s;
    }

    // The Int64 code's type byte is consumed here and its payload read raw. The other integer
    // codes go through ReadInteger.
    std::string IntegerText() {
        const TValueType t = r_.NextValue();
        if (t == TValueType::Int64) {
            r_.ReadValue();
            return std::to_string(r_.ReadInt64Raw());
        }
        return std::to_string(r_.ReadInteger());
    }

    // A leading byte with high nibble F carries flags in its low nibble: 1 means inherited, 2
    // means a child position follows, and 4 means inline, which wins over inherited. For example,
    // 0xF2 gives "object Name: TClass [n]". Properties come first, up to an end-of-list marker,
    // then child objects up to a second marker.
    void Object(int level) {
        TValueReader::TNesting nesting(r_);
        int flags = 0;
        std::string position;
        if ((r_.PeekByte() & 0xF0) == 0xF0) {
            flags = r_.ReadByte() & 0x0F;
            if ((flags & 2) != 0) {
                position = " [" + IntegerText() + "]";
            }
        }
        const std::string cls = Name(r_.ReadShortString(), false);
        // An empty instance name is allowed and simply drops the "name: " part.
        std::string name = r_.ReadShortString();
        if (!name.empty()) {
            name = Name(std::move(name), false) + ": ";
        }
        Indent(level);
        out_ += (flags & 4) != 0 ? "inline " : (flags & 1) != 0 ? "inherited " : "object ";
        out_ += name + cls + position + "\n";
        while (!r_.EndOfList()) {
            Property(level + 1);
        }
        // This consumes the marker that ends the property list; the one after the children is
        // consumed below.
        r_.ReadByte();
        while (!r_.EndOfList()) {
            Object(level + 1);
        }
        r_.ReadByte();
        Indent(level);
        out_ += "end\n";
    }

    void Property(int level) {
        Indent(level);
        out_ += Name(r_.ReadShortString(), true) + " = ";
        Value(level);
        out_ += "\n";
    }

    // Each case consumes its own type byte, either through ReadValue or inside IntegerText. The
    // text is appended after the "Name = " that the caller has already written.
    void Value(int level) {
        TValueReader::TNesting nesting(r_);
        switch (r_.NextValue()) {
        // A Null code where a value belongs is a malformed stream, so it raises EReadError rather
        // than ETemplateTextError.
        case TValueType::Null:
            throw EReadError("Invalid property value");
        // Each element goes on its own line, one level deeper, and ")" follows the last one
        // directly. So ('one','two') prints as "(\n  'one'\n  'two')", and an empty list prints as
        // "()".
        case TValueType::List:
            r_.ReadValue();
            out_ += "(";
            while (!r_.EndOfList()) {
                out_ += "\n";
                Indent(level + 1);
                Value(level + 1);
            }
            r_.ReadByte();
            out_ += ")";
            break;
        case TValueType::Int8:
        case TValueType::Int16:
        case TValueType::Int32:
        case TValueType::Int64:
            out_ += IntegerText();
            break;
        case TValueType::Extended: {
            r_.ReadValue();
            std::uint8_t b[10];
            r_.Read(b, 10);
            out_ += ExtendedText(b);
            break;
        }
        case TValueType::String:
        case TValueType::LString: {
            const bool shortCode = r_.ReadValue() == TValueType::String;
            // The short code has a one-byte length (at most 255) and the long code a four-byte
            // length.
            const std::uint32_t n =
                shortCode ? r_.ReadByte() : static_cast<std::uint32_t>(r_.ReadInt32Raw());
            const std::string bytes = r_.ReadBytes(n);
            const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            if (ascii) {
                // Pure ASCII bytes are passed through as character codes with wide=false, so they
                // compile back to an 8-bit string.
                StringText(std::vector<std::uint32_t>(bytes.begin(), bytes.end()), false, level);
                break;
            }
            // The text form has no way to say "this byte"; it says which characters the
            // reader sees, so the string comes back as UTF-16 text of the same meaning.
            const std::u16string text = DecodeCodePage(bytes, CP_ACP);
            StringText(JoinSurrogates(std::vector<std::uint32_t>(text.begin(), text.end())), true,
                       level);
            break;
        }
        case TValueType::WString: {
            r_.ReadValue();
            const auto units = static_cast<std::uint32_t>(r_.ReadInt32Raw());
            // Each unit takes two bytes, so a count larger than half of what remains cannot be
            // satisfied. It is refused before reserve would allocate for it; with 7 bytes left, at
            // most 3 units are accepted.
            if (units > r_.Remaining() / 2) {
                throw EReadError("Stream read error");
            }
            std::vector<std::uint32_t> chars;
            chars.reserve(units);
            for (std::uint32_t i = 0; i < units; ++i) {
                // Converting through uint16_t keeps each unit in 0..65535 before it is widened.
                chars.push_back(static_cast<std::uint16_t>(r_.ReadInt16Raw()));
            }
            StringText(JoinSurrogates(chars), true, level);
            break;
        }
        case TValueType::Ident: {
            r_.ReadValue();
            std::string id = r_.ReadShortString();
            // Keywords are refused because the compiler would read True, nil, end and the like as
            // something other than an identifier.
            if (!IsTextName(id, true) || IsKeyword(id)) {
                NoText("the identifier '" + id + "'");
            }
            out_ += id;
            break;
        }
        case TValueType::False:
            r_.ReadValue();
            out_ += "False";
            break;
        case TValueType::True:
            r_.ReadValue();
            out_ += "True";
            break;
        case TValueType::Nil:
            r_.ReadValue();
            out_ += "nil";
            break;
        // Bytes are written as two uppercase hex digits each, with a new indented line before byte
        // 0, byte 32, byte 64 and so on. An empty blob therefore prints as "{}".
        case TValueType::Binary: {
            r_.ReadValue();
            const std::string bytes = r_.ReadBytes(static_cast<std::uint32_t>(r_.ReadInt32Raw()));
            static constexpr char kHex[] = "0123456789ABCDEF";
            out_ += "{";
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i % kHexBytesPerLine == 0) {
                    out_ += "\n";
                    Indent(level + 1);
                }
                const auto b = static_cast<unsigned char>(bytes[i]);
                out_.push_back(kHex[b >> 4]);
                out_.push_back(kHex[b & 15]);
            }
            out_ += "}";
            break;
        }
        case TValueType::Set: {
            r_.ReadValue();
            out_ += "[";
            bool first = true;
            // Elements are short strings read until an empty one, which ends the set, so an empty
            // set prints as "[]".
            for (std::string e; !(e = r_.ReadShortString()).empty(); first = false) {
                if (!first) {
                    out_ += ", ";
                }
                out_ += Name(std::move(e), false);
            }
            out_ += "]";
            break;
        }
        case TValueType::Collection:
            r_.ReadValue();
            out_ += "<";
            while (!r_.EndOfList()) {
                out_ += "\n";
                Indent(level + 1);
                out_ += "item";
                const TValueType t = r_.NextValue();
                // Only the 8-, 16- and 32-bit codes are taken as an item index, printed as "item
                // [n]".
                if (t == TValueType::Int8 || t == TValueType::Int16 || t == TValueType::Int32) {
                    out_ += " [" + IntegerText() + "]";
                }
                out_ += "\n";
                // Each item is a property list at level+2 closed by its own marker. The closing
                // ">" directly follows the last "end".
                r_.ReadListBegin();
                while (!r_.EndOfList()) {
                    Property(level + 2);
                }
                r_.ReadByte();
                Indent(level + 1);
                out_ += "end";
            }
            r_.ReadByte();
            out_ += ">";
            break;
        case TValueType::Single: {
            r_.ReadValue();
            // The four raw bytes are reinterpreted as a float. The check re-parses the text and
            // requires the identical bit pattern.
            const auto bits = static_cast<std::uint32_t>(r_.ReadInt32Raw());
            float f = 0;
            std::memcpy(&f, &bits, 4);
            out_ += FloatText(f, "s", [&](const std::string& text) {
                float back = 0;
                std::from_chars(text.data(), text.data() + text.size(), back);
                std::uint32_t again = 0;
                std::memcpy(&again, &back, 4);
                return again == bits;
            });
            break;
        }
        case TValueType::Date: {
            r_.ReadValue();
            // The 8-byte value is a double that is printed with suffix d and must round-trip to
            // the same 64 bits.
            const auto bits = static_cast<std::uint64_t>(r_.ReadInt64Raw());
            double d = 0;
            std::memcpy(&d, &bits, 8);
            out_ += FloatText(d, "d", [&](const std::string& text) {
                double back = 0;
                std::from_chars(text.data(), text.data() + text.size(), back);
                std::uint64_t again = 0;
                std::memcpy(&again, &back, 8);
                return again == bits;
            });
            break;
        }
        // The value is a count of ten-thousandths. For example, -12345 becomes "-1.2345c", 10500
        // becomes "1.05c" and 50000 becomes "5.0c".
        case TValueType::Currency: {
            r_.ReadValue();
            const std::int64_t v = r_.ReadInt64Raw();
            const std::uint64_t magnitude =
                v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            std::string fraction = std::to_string(magnitude % 10000);
            // Padding to four digits keeps place value: 5 becomes "0005", so the result is 0.0005.
            // Trailing zeros are then trimmed, but one digit always stays.
            fraction.insert(0, 4 - fraction.size(), '0');
            while (fraction.size() > 1 && fraction.back() == '0') {
                fraction.pop_back();
            }
            // Appended piece by piece: GCC 12 misreports "literal + std::string" at -O3.
            out_ += v < 0 ? "-" : "";
            out_ += std::to_string(magnitude / 10000);
            out_ += '.';
            out_ += fraction;
            out_ += 'c';
            break;
        }
        }
    }

    // to_chars writes the shortest text for value. ".0" is added when there is neither a point nor
    // an exponent, so 2 becomes "2.0" and compiles as a float rather than an integer. The suffix
    // is appended only after roundTrips accepts the bare text.
    template <class F, class Check>
    static std::string FloatText(F value, const char* suffix, Check roundTrips) {
        if (!std::isfinite(value)) {
            NoText("a float that is not finite");
        }
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        std::string text(buf, res.ptr);
        if (text.find_first_of(".e") == std::string::npos) {
            text += ".0";
        }
        if (!roundTrips(text)) {
            NoText("the float " + text);
        }
        return text + suffix;
    }

    // The 80-bit pattern is accepted only if parsing the text and re-encoding it reproduces all 10
    // bytes. It gets no suffix because this is the default float code.
    static std::string ExtendedText(const std::uint8_t* b) {
        const long double value = DecodeExtended(b);
        return FloatText(value, "", [&](const std::string& text) {
            long double back = 0;
            std::from_chars(text.data(), text.data() + text.size(), back);
            std::uint8_t again[10];
            EncodeExtended(back, again);
            return std::memcmp(again, b, 10) == 0;
        });
    }

    // A high surrogate followed by a low one becomes a single code point. For example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Unpaired surrogates are kept as they are,
    // and StringText writes them as #n.
    static std::vector<std::uint32_t> JoinSurrogates(const std::vector<std::uint32_t>& units) {
        std::vector<std::uint32_t> chars;
        chars.reserve(units.size());
        for (std::size_t i = 0; i < units.size(); ++i) {
            const std::uint32_t u = units[i];
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] < 0xE000) {
                chars.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
                ++i;
            } else {
                chars.push_back(u);
            }
        }
        return chars;
    }

    // Quoted runs for printable text, #n for the rest. Characters from U+00A0 up are
    // written as themselves; any character above 127 makes the compiler choose UTF-16
    // again, whichever way it is written.
    void StringText(const std::vector<std::uint32_t>& chars, bool wide, int level) {
        if (chars.empty()) {
            out_ += "''";
            return;
        }
        bool quoted = false;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            // Lines break every 64 characters, counted after surrogates are joined: any open quote
            // is closed, then " +" is written and the text continues on an indented line. A
            // 130-character string breaks before characters 64 and 128.
            if (i > 0 && i % kStringChunk == 0) {
                if (quoted) {
                    out_ += "'";
                    quoted = false;
                }
                out_ += " +\n";
                Indent(level + 1);
            }
            const std::uint32_t c = chars[i];
            const bool surrogate = c >= 0xD800 && c < 0xE000;
            // Printable ASCII is always quoted. From U+00A0 up, characters are quoted only in wide
            // strings, and never surrogates. Controls, DEL and U+0080..U+009F become #n, so
            // "a<tab>b" prints as 'a'#9'b'.
            const bool literal = (c >= 32 && c < 127) || (wide && c >= 0xA0 && !surrogate);
            if (literal) {
                if (!quoted) {
                    out_ += "'";
                    quoted = true;
                }
                // A quote inside a quoted run is doubled, the same way the text form escapes it.
                if (c == '\'') {
                    out_ += "''";
                } else {
                    AppendUtf8(out_, c);
                }
            } else {
                if (quoted) {
                    out_ += "'";
                    quoted = false;
                }
                out_ += '#';
                out_ += std::to_string(c);
            }
        }
        if (quoted) {
            out_ += "'";
        }
    }

    std::span<const std::uint8_t> bytes_;
    // This single cursor over bytes_ is advanced by every method in stream order, so the order of
    // the reads is the order of the binary layout.
    TValueReader r_;
    std::string out_;
};

} // namespace

std::string DecompileTemplate(std::string_view bytes) {
    return TDecompiler(bytes).Run();
}

} // namespace qv
