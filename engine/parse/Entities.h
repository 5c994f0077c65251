#pragma once
// Character references: the named entities of HTML 4.01 (plus apos), numeric references,
// and the decoding of both in document text (to UTF-16) and in attribute values (to bytes
// in a code page).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::size_t EntityCount = 253;
// At most this many letters and digits are collected after '&' as an entity name.
inline constexpr std::size_t MaxEntityNameLength = 11;

// The code point of an entity name, compared case-sensitively ("Agrave" and "agrave"
// differ); -1 when the name is not an entity.
int LookupEntity(std::string_view name);

// One reference found at the start of a text that begins with '&'.
struct TReference {
    enum class TKind { None, Named, Numeric };
    TKind Kind = TKind::None; // None: the '&' is plain text
    std::uint32_t Value = 0;  // the code point (numeric values saturate at 0x7FFFFFFF)
    std::size_t Length = 0;   // bytes the reference takes, ';' included when present
    bool Semicolon = false;
};

// Reads the reference at text[0] == '&'. A name that is not an entity, "&#;", "&#x;" and
// "&#" followed by a non-digit are no reference: everything stays text.
TReference ScanReference(std::string_view text);

// What a numeric reference adds to document text: tab gives a space, values below 32 a
// '?', 127 to 159 the character of that byte in the document's code page, values beyond
// the 16-bit range a surrogate pair (or U+FFFD past U+10FFFF); anything else the unit.
void AppendNumericReference(std::u16string& out, std::uint32_t value, int codePage);

// What a reference adds to an attribute value: bytes in the given code page. Tab gives a
// space, values below 32 a '?', a numeric 127 to 159 that single byte.
void AppendReferenceBytes(std::string& out, const TReference& ref, int codePage);

// Whether an attribute value takes the reference: a named entity above 255 needs its ';'
// there, otherwise it stays as written.
bool DecodesInAttribute(const TReference& ref);

// A byte text in a code page with its references decoded, as UTF-16. Nothing else is
// changed (no white space folding).
std::u16string DecodeHtmlText(std::string_view bytes, int codePage);

// An attribute value with its references decoded into bytes of the code page.
std::string DecodeAttributeValue(std::string_view bytes, int codePage);

} // namespace qv
