#pragma once
// Reading the values of a component stream. Every value starts with a type byte
// (TValueType); multi-byte numbers are little-endian.
//
//   0 end of list     1 list: values until a 0     2/3/4 signed 8/16/32-bit integer
//   5 x87 80-bit float            6 string: length byte, bytes     7 identifier: likewise
//   8 false  9 true   10 binary: 4-byte length, bytes     11 set: short strings until ""
//   12 long string: 4-byte length, bytes     13 nil     14 collection: items until a 0,
//      each an optional integer and a list of property records
//   15 single float (4 bytes)   16 currency (8 bytes, 1/10000)   17 date (8-byte double)
//   18 UTF-16 string: 4-byte count of code units     19 signed 64-bit integer
//
// 8-bit strings are in the system code page; the reader hands all text out as UTF-8.
// Lengths are checked against the bytes that are left before anything is allocated, and
// nesting is capped, so hostile input costs at most its own size.

#include "platform/FilerErrors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TValueType : std::uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
};

class TValueReader {
public:
    // Deepest nesting of lists, collections and component records.
    static constexpr int kMaxDepth = 64;

    explicit TValueReader(std::span<const std::uint8_t> bytes, std::size_t position = 0);

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    // Raw data.
    std::uint8_t ReadByte();
    std::uint8_t PeekByte() const;
    void Read(void* out, std::size_t count);
    std::string ReadBytes(std::size_t count);
    std::int16_t ReadInt16Raw();
    std::int32_t ReadInt32Raw();
    std::int64_t ReadInt64Raw();
    std::string ReadShortString(); // 1 length byte, then the bytes

    // Values.
    TValueType NextValue() const; // without consuming it
    TValueType ReadValue();       // the type byte; unknown codes are errors
    bool EndOfList() const;       // the next byte is 0
    void ReadListBegin();
    void ReadListEnd();
    std::int32_t ReadInteger();             // codes 2..4
    std::int64_t ReadInt64();               // codes 2..4 and 19
    bool ReadBoolean();                     // codes 8, 9
    long double ReadFloat();                // code 5 or an integer
    std::string ReadString();               // codes 6, 12, 18 as UTF-8
    std::string ReadIdent();                // code 7; 8, 9, 13 read as "False", "True", "nil"
    std::string ReadBinary();               // code 10
    std::vector<std::string> ReadStrings(); // a list of strings, as "Strings" stores it
    void SkipValue();

    // Nesting guard for the structures a caller walks itself.
    class TNesting {
    public:
        explicit TNesting(TValueReader& reader);
        ~TNesting() { --reader_.depth_; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TValueReader& reader_;
    };

private:
    void Need(std::size_t count) const;
    std::string ReadCodePageString(std::size_t count);
    std::string ReadWideString();

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// x87 80-bit extended floats, as the stream stores them.
long double DecodeExtended(const std::uint8_t* tenBytes);
void EncodeExtended(long double value, std::uint8_t* tenBytes);

// The content of a picture's "Data": a short string naming the graphic class
// ("TBitmap", "TIcon", "TMetafile", "TJPEGImage", "TPNGImage", "TOleGraphic"), then that
// class's data. False when it is too short to hold the name.
bool SplitGraphicData(std::string_view data, std::string_view& className,
                      std::string_view& payload);
// A bitmap's "Data" (also the payload of "TBitmap" above): a 4-byte length, then a BMP
// file image. False when the length exceeds the data.
bool SplitBitmapData(std::string_view data, std::string_view& bmp);

} // namespace qv
