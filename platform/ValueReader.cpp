/*
 * Reads a stream of tagged values from a byte span, keeping one position that every read advances.
 * Each read is checked against the bytes left, so a short or corrupt stream raises EReadError
 * instead of reading past the end. A value begins with a type code byte. The typed readers
 * (ReadInteger, ReadString, ReadBoolean and the rest) check that code and then decode the
 * little-endian payload after it. SkipValue steps over any value, going into lists and collections
 * under a depth counter. Free helpers convert 80-bit extended floats to and from long double and
 * split length-prefixed graphic and bitmap blobs.
 */
#include "platform/ValueReader.h"

#include "platform/CodePage.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace qv {
namespace {

[[noreturn]] void PropValueError() {
    throw EReadError("Invalid property value");
}

} // namespace

// A start position past the end is clamped to the span size, which gives a reader with nothing
// left rather than a position beyond the data.
TValueReader::TValueReader(std::span<const std::uint8_t> bytes, std::size_t position)
    : bytes_(bytes), pos_(position > bytes.size() ? bytes.size() : position) {}

// Raises the reader's shared depth counter for one level of nesting and throws once kMaxDepth
// levels are open, so a deeply nested stream stops with an error instead of recursing without
// bound.
TValueReader::TNesting::TNesting(TValueReader& reader) : reader_(reader) {
    if (reader_.depth_ >= kMaxDepth) {
        throw EReadError("Nesting too deep");
    }
    ++reader_.depth_;
}

// Every bounded read calls this first, so a length taken from the stream is checked before any
// byte is copied or the position moves.
void TValueReader::Need(std::size_t count) const {
    if (count > Remaining()) {
        throw EReadError("Stream read error");
    }
}

std::uint8_t TValueReader::ReadByte() {
    Need(1);
    return bytes_[pos_++];
}

std::uint8_t TValueReader::PeekByte() const {
    Need(1);
    return bytes_[pos_];
}

void TValueReader::Read(void* out, std::size_t count) {
    Need(count);
    if (count != 0) {
        std::memcpy(out, bytes_.data() + pos_, count);
    }
    pos_ += count;
}

std::string TValueReader::ReadBytes(std::size_t count) {
    Need(count);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), count);
    pos_ += count;
    return s;
}

std::int16_t TValueReader::ReadInt16Raw() {
    std::uint8_t b[2];
    Read(b, 2);
    // The low byte comes first: {0x34, 0x12} gives 0x1234. The cast wraps codes of 0x8000 and up
    // to negatives, so 0xFFFF gives -1.
    return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

std::int32_t TValueReader::ReadInt32Raw() {
    std::uint8_t b[4];
    Read(b, 4);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

std::int64_t TValueReader::ReadInt64Raw() {
    // The low 32 bits are stored first, then the high 32 bits.
    const auto low = static_cast<std::uint32_t>(ReadInt32Raw());
    const auto high = static_cast<std::uint32_t>(ReadInt32Raw());
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

std::string TValueReader::ReadShortString() {
    // A one-byte length, so the string holds at most 255 bytes.
    return ReadBytes(ReadByte());
}

TValueType TValueReader::NextValue() const {
    // Peeks without consuming. Any code above Int64's is rejected, so garbage bytes throw here
    // instead of becoming an out-of-range enum.
    const std::uint8_t code = PeekByte();
    if (code > static_cast<std::uint8_t>(TValueType::Int64)) {
        PropValueError();
    }
    return static_cast<TValueType>(code);
}

TValueType TValueReader::ReadValue() {
    const TValueType t = NextValue();
    ++pos_;
    return t;
}

bool TValueReader::EndOfList() const {
    // A zero byte marks the end of a list, and it is only peeked here. ReadListEnd or SkipValue
    // consumes it.
    return PeekByte() == 0;
}

void TValueReader::ReadListBegin() {
    if (ReadValue() != TValueType::List) {
        PropValueError();
    }
}

void TValueReader::ReadListEnd() {
    if (ReadValue() != TValueType::Null) {
        PropValueError();
    }
}

std::int32_t TValueReader::ReadInteger() {
    switch (ReadValue()) {
    case TValueType::Int8:
        // An Int8 payload is sign-extended, so 0xFF reads as -1. Other tags throw. PropValueError
        // never returns, so no return is needed after the switch.
        return static_cast<std::int8_t>(ReadByte());
    case TValueType::Int16:
        return ReadInt16Raw();
    case TValueType::Int32:
        return ReadInt32Raw();
    default:
        PropValueError();
    }
}

std::int64_t TValueReader::ReadInt64() {
    // The Int64 tag is accepted here only. The smaller integer tags fall back to ReadInteger and
    // are widened.
    if (NextValue() == TValueType::Int64) {
        ++pos_;
        return ReadInt64Raw();
    }
    return ReadInteger();
}

bool TValueReader::ReadBoolean() {
    switch (ReadValue()) {
    case TValueType::False:
        return false;
    case TValueType::True:
        return true;
    default:
        PropValueError();
    }
}

long double TValueReader::ReadFloat() {
    // The 10-byte Extended payload is decoded directly. Integer tags are also accepted and
    // converted, so an Int8 of 5 reads as 5.0. Any other tag, Single included, throws in
    // ReadInteger.
    if (NextValue() == TValueType::Extended) {
        ++pos_;
        std::uint8_t b[10];
        Read(b, 10);
        return DecodeExtended(b);
    }
    return ReadInteger();
}

std::string TValueReader::ReadCodePageString(std::size_t count) {
    Need(count);
    const auto* p = reinterpret_cast<const char*>(bytes_.data() + pos_);
    pos_ += count;
    bool ascii = true;
    for (std::size_t i = 0; i < count && ascii; ++i) {
        ascii = static_cast<unsigned char>(p[i]) < 0x80;
    }
    // Pure ASCII is returned unchanged. Other bytes are treated as text in the system ANSI code
    // page and converted through UTF-16 to UTF-8.
    if (ascii) {
        return std::string(p, count);
    }
    return Utf16ToUtf8(DecodeCodePage(std::string_view(p, count), CP_ACP));
}

std::string TValueReader::ReadWideString() {
    const auto units = static_cast<std::uint32_t>(ReadInt32Raw());
    // The unit count is checked against the bytes left before the buffer is allocated, so a
    // corrupt count such as 0xFFFFFFFF throws instead of allocating gigabytes.
    if (units > Remaining() / 2) {
        throw EReadError("Stream read error");
    }
    std::u16string text(units, u'\0');
    for (std::uint32_t i = 0; i < units; ++i) {
        text[i] = static_cast<char16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
    }
    return Utf16ToUtf8(text);
}

std::string TValueReader::ReadString() {
    switch (ReadValue()) {
    case TValueType::String:
        // String carries a one-byte length and LString a four-byte length. WString counts 16-bit
        // units.
        return ReadCodePageString(ReadByte());
    case TValueType::LString:
        return ReadCodePageString(static_cast<std::uint32_t>(ReadInt32Raw()));
    case TValueType::WString:
        return ReadWideString();
    default:
        PropValueError();
    }
}

std::string TValueReader::ReadIdent() {
    switch (ReadValue()) {
    case TValueType::Ident:
        return ReadShortString();
    // The boolean and Nil tags stand in for identifiers and come back as their names.
    case TValueType::False:
        return "False";
    case TValueType::True:
        return "True";
    case TValueType::Nil:
        return "nil";
    default:
        PropValueError();
    }
}

std::string TValueReader::ReadBinary() {
    if (ReadValue() != TValueType::Binary) {
        PropValueError();
    }
    return ReadBytes(static_cast<std::uint32_t>(ReadInt32Raw()));
}

std::vector<std::string> TValueReader::ReadStrings() {
    ReadListBegin();
    std::vector<std::string> lines;
    // Reads strings until the zero end byte. ReadListEnd then checks that byte and consumes it.
    while (!EndOfList()) {
        lines.push_back(ReadString());
    }
    ReadListEnd();
    return lines;
}

void TValueReader::SkipValue() {
    auto skip = [this](std::size_t count) {
        Need(count);
        pos_ += count;
    };
    // Consumes the tag and then exactly its payload. Null, False, True and Nil have no payload.
    switch (ReadValue()) {
    case TValueType::Null:
    case TValueType::False:
    case TValueType::True:
    case TValueType::Nil:
        break;
    case TValueType::List: {
        TNesting guard(*this);
        while (!EndOfList()) {
            SkipValue();
        }
        // Consumes the end byte that EndOfList has just peeked.
        ++pos_;
        break;
    }
    case TValueType::Int8:
        skip(1);
        break;
    case TValueType::Int16:
        skip(2);
        break;
    case TValueType::Int32:
    case TValueType::Single:
        skip(4);
        break;
    case TValueType::Extended:
        skip(10);
        break;
    case TValueType::String:
    case TValueType::Ident:
        skip(ReadByte());
        break;
    case TValueType::Binary:
    case TValueType::LString:
        skip(static_cast<std::uint32_t>(ReadInt32Raw()));
        break;
    case TValueType::Set:
        // A set is a run of short strings that ends with a zero length byte.
        while (true) {
            const std::uint8_t n = ReadByte();
            if (n == 0) {
                break;
            }
            skip(n);
        }
        break;
    case TValueType::Collection: {
        TNesting guard(*this);
        while (!EndOfList()) {
            const TValueType t = NextValue();
            // Each collection item may begin with an integer index, followed by a list of property
            // name and value pairs.
            if (t == TValueType::Int8 || t == TValueType::Int16 || t == TValueType::Int32) {
                SkipValue();
            }
            ReadListBegin();
            while (!EndOfList()) {
                skip(ReadByte()); // property name
                SkipValue();
            }
            ReadListEnd();
        }
        ++pos_;
        break;
    }
    case TValueType::Currency:
    case TValueType::Date:
    case TValueType::Int64:
        skip(8);
        break;
    case TValueType::WString: {
        const auto units = static_cast<std::uint32_t>(ReadInt32Raw());
        if (units > Remaining() / 2) {
            throw EReadError("Stream read error");
        }
        // The byte count is computed in size_t, so doubling a large unit count cannot overflow 32
        // bits.
        skip(std::size_t{units} * 2);
        break;
    }
    }
}

// Layout: bytes 0–7 hold the mantissa with an explicit integer bit, and bytes 8–9 hold the sign
// bit and a 15-bit exponent biased by 16383. For 1.0 the mantissa is 2^63 and the exponent 16383,
// so the value is 2^63 × 2^(16383−16383−63) = 1.
long double DecodeExtended(const std::uint8_t* b) {
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) {
        mantissa = (mantissa << 8) | b[i];
    }
    const int signExp = b[8] | (b[9] << 8);
    const bool negative = (signExp & 0x8000) != 0;
    const int exponent = signExp & 0x7FFF;
    long double value;
    if (exponent == 0x7FFF) {
        // Shifting by one drops the integer bit. A zero fraction means infinity, and anything else
        // means NaN.
        value = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                     : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // The integer bit is explicit; denormals use the smallest exponent.
        const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        value = std::ldexp(static_cast<long double>(mantissa), e);
    }
    return negative ? -value : value;
}

void EncodeExtended(long double value, std::uint8_t* b) {
    std::uint64_t mantissa = 0;
    int exponent = 0;
    const bool negative = std::signbit(value);
    if (negative) {
        value = -value;
    }
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0) {
        int e = 0;
        // frexp gives a fraction in [0.5, 1). For 1.0 that is fraction 0.5 and e = 1, so the
        // exponent is 16383 and the mantissa is 0.5 × 2^64 = 2^63, matching DecodeExtended.
        const long double fraction = std::frexp(value, &e); // value = fraction * 2^e
        exponent = e - 1 + 16383;
        if (exponent <= 0) {
            // Too small for a normal number: a denormal with the smallest exponent.
            mantissa = static_cast<std::uint64_t>(std::ldexp(value, 16382 + 63));
            exponent = 0;
        } else if (exponent >= 0x7FFF) {
            // Magnitudes too large for the format are written as infinity.
            exponent = 0x7FFF;
            mantissa = 0x8000000000000000ull;
        } else {
            mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        }
    }
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    }
    // Zero leaves both the mantissa and the exponent at 0, but the sign bit is still kept, so −0
    // round-trips.
    const int signExp = exponent | (negative ? 0x8000 : 0);
    b[8] = static_cast<std::uint8_t>(signExp);
    b[9] = static_cast<std::uint8_t>(signExp >> 8);
}

bool SplitGraphicData(std::string_view data, std::string_view& className,
                      std::string_view& payload) {
    if (data.empty()) {
        return false;
    }
    // The first byte is the length of the class name. For the bytes 0x03 'a' 'b' 'c' 'x',
    // className is "abc" and payload is "x".
    const std::size_t n = static_cast<unsigned char>(data[0]);
    if (n + 1 > data.size()) {
        return false;
    }
    className = data.substr(1, n);
    payload = data.substr(n + 1);
    return true;
}

bool SplitBitmapData(std::string_view data, std::string_view& bmp) {
    if (data.size() < 4) {
        return false;
    }
    const std::uint32_t n =
        static_cast<unsigned char>(data[0]) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(data[1])) << 8) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(data[2])) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(data[3])) << 24);
    // The size of at least 4 was checked above, so data.size() − 4 cannot underflow. Bytes after
    // the n bitmap bytes are ignored.
    if (n > data.size() - 4) {
        return false;
    }
    bmp = data.substr(4, n);
    return true;
}

} // namespace qv
