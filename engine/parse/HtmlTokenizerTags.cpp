/*
 * Reads one tag after its '<' into the tokenizer's symbol, level and attribute list. It first
 * tries a single scan over the raw bytes of the lane and, when that scan declines, falls back to
 * the character reader. Both paths fill Sy and Level from the tag name and Attrs with attributes
 * whose holders are recycled through Spare. Unless prescanning, both register ID values in IDNames
 * with a source position. The reader ends past the '>', except for SCRIPT and STYLE, where it
 * stays on it.
 */
#include "engine/parse/HtmlTokenizer.h"
#include "engine/parse/HtmlTokenizerBytes.h"

#include "engine/parse/EngineSettings.h"
#include "engine/parse/Entities.h"
#include "engine/parse/IDNameList.h"
#include "platform/CodePage.h"

namespace qv {
using namespace htmlbytes;

// ltPos keeps the position of the '<' itself, so the general path can emit it as text when no tag
// follows.
void THtmlTokenizer::ReadTag() {
    const std::int32_t ltPos = CurPos;
    if (!ReadTagFast()) {
        ReadTagGeneral(ltPos);
    }
}

// A tag that lies whole in the lane, with nothing in it that needs the character reader,
// is read in one pass over its bytes. Anything else (a '<' or a line end inside a value,
// control bytes, a tag cut by the end of the text or by a progress report, a name too
// long) leaves the reader as it was, to be read by the general path below; only the
// attribute list may have been refilled, and that path clears it again.
bool THtmlTokenizer::ReadTagFast() {
    const std::size_t limit = LaneEnd();
    const char* const src = Source.data();
    // A byte that may be the current character here: plain or white space.
    const auto current = [src, limit](std::size_t i) {
        return i < limit && IsClass(src[i], kCurrentByte);
    };
    const auto skipSpace = [src, limit](std::size_t i) {
        while (i < limit && IsClass(src[i], kTextSpace)) {
            ++i;
        }
        return i;
    };
    // Maps a byte index to a character position: the '<' is at Pos and SrcPos is the byte after
    // it, so each lane byte counts as one position; with Pos 100 and SrcPos 10, byte 15 is at 106.
    const auto position = [this](std::size_t i) {
        return Pos + 1 + static_cast<std::int32_t>(i - SrcPos);
    };

    std::size_t p = SrcPos;
    bool endTag = false;
    if (p < limit && src[p] == '/') {
        endTag = true;
        ++p;
    }
    if (p >= limit || !IsLetter(src[p])) {
        return false;
    }
    TNameKey name;
    int level = 0;
    // H1 to H6 keep the bare name H and carry the digit as the level, so "<h3" gives name H and
    // level 3; any other name runs up to the first byte outside the tag-name class.
    if (Upper(src[p]) == 'H' && p + 1 < limit && src[p + 1] >= '1' && src[p + 1] <= '6') {
        name.Lo = 'H';
        name.Length = 1;
        level = src[p + 1] - '0';
        p += 2;
    } else {
        const std::size_t nameStart = p;
        while (p < limit && IsClass(src[p], kTagNameByte)) {
            ++p;
        }
        // A name longer than the general path's buffer is left to that path, which cuts the name
        // at that length.
        if (p - nameStart > MaxTagNameLength) {
            return false;
        }
        name = UpperNameKey(src + nameStart, p - nameStart, src + Source.size());
    }
    if (!current(p)) {
        return false;
    }
    // Old attributes go back to Spare before any are read; PendingIds is emptied with them because
    // its indexes point into Attrs.
    Attrs.ClearInto(Spare);
    PendingIds.clear();
    for (;;) {
        p = skipSpace(p);
        if (!current(p)) {
            return false;
        }
        // Only a letter starts an attribute; any other byte ends the list, and the bytes up to '>'
        // are skipped below.
        if (!IsLetter(src[p])) {
            break;
        }
        std::unique_ptr<TAttribute> attribute = SpareAttribute();
        std::string& attrName = attribute->Name;
        const std::size_t nameStart = p;
        while (p < limit && IsClass(src[p], kAttrNameByte)) {
            ++p;
        }
        const TNameKey key = UpperNameKey(src + nameStart, p - nameStart, src + Source.size());
        // Names short enough for the key are rebuilt from it; longer ones are copied and
        // upper-cased byte by byte.
        if (key.Length <= MaxKeyedName) {
            AssignKeyName(key, attrName);
        } else {
            attrName.assign(src + nameStart, p - nameStart);
            for (char& ch : attrName) {
                ch = Upper(ch);
            }
        }
        const TSymbol symbol = LookupAttribute(key);
        p = skipSpace(p);
        if (!current(p)) {
            // Each bail-out hands the attribute being built back to Spare; those already in Attrs
            // stay until the general path clears them.
            Spare.push_back(std::move(attribute));
            return false;
        }
        std::string& value = attribute->Value;
        // A BORDER with no value counts as 1, so "<TABLE BORDER>" gets NumValue 1; every other
        // valueless attribute gets 0.
        std::int32_t number = symbol == TSymbol::Border ? 1 : 0;
        if (src[p] == '=') {
            p = skipSpace(p + 1);
            if (!current(p)) {
                Spare.push_back(std::move(attribute));
                return false;
            }
            const char c = src[p];
            std::size_t q = p + 1;
            if (c == '"' || c == '\'') {
                bool reference = false;
                q = ScanQuoted(src, q, limit, c, reference);
                // A quote not closed within the lane, as in a value that spans a line end, is left
                // to the general path.
                if (q >= limit || src[q] != c) {
                    Spare.push_back(std::move(attribute));
                    return false;
                }
                // The flag ScanQuoted filled is passed to DecodeValue with the bytes between the
                // quotes; a VALUE attribute is decoded in the text code page only when
                // UnicodeControls() holds, and every other quoted value in CP_ACP.
                DecodeValue(std::string_view(src + p + 1, q - p - 1), reference,
                            [this, symbol] {
                                return (symbol == TSymbol::Value && UnicodeControls())
                                           ? TextCodePage()
                                           : CP_ACP;
                            },
                            value);
                number = QuotedNumber(value);
                p = q + 1;
            } else {
                // An unquoted value that starts with a sign or digit also stops at '%', so "50%"
                // yields the number of "50" and then the value "50%"; a space before the '%' is
                // skipped, so "50 %" gives the same.
                const bool numeric = c == '+' || c == '-' || IsDigit(c);
                q = p;
                while (q < limit && IsClass(src[q], kPlainByte) && src[q] != ' ' && src[q] != '>' &&
                       !(numeric && src[q] == '%')) {
                    ++q;
                }
                // Only white space, '>' or (after a number) '%' may end the value here.
                if (!current(q) || !(src[q] == ' ' || src[q] == '>' || src[q] == '%' ||
                                     src[q] == '\t' || src[q] == '\r' || src[q] == '\n')) {
                    Spare.push_back(std::move(attribute));
                    return false;
                }
                DecodeValue(std::string_view(src + p, q - p), [this] { return TextCodePage(); },
                            value);
                p = q;
                if (numeric) {
                    number = HtmlNumber(value);
                    p = skipSpace(p);
                    if (p < limit && src[p] == '%') {
                        value += '%';
                        ++p;
                    }
                }
            }
            if (!current(p)) {
                Spare.push_back(std::move(attribute));
                return false;
            }
        }
        // Past MaxAttributesPerTag, attributes are still scanned so p moves on, but each is
        // returned to Spare and dropped.
        if (Attrs.Count() >= MaxAttributesPerTag) {
            Spare.push_back(std::move(attribute));
            continue;
        }
        // IDs are only queued here and registered once the whole tag is read, so nothing is
        // registered for a tag the fast path gives up on and the general path reads again; the
        // position is that of the byte after the value.
        if (symbol == TSymbol::Id && !value.empty()) {
            PendingIds.push_back({Attrs.Count(), position(p)});
        }
        attribute->Symbol = symbol;
        attribute->NumValue = number;
        attribute->CodePage = DocCodePage;
        Attrs.Add(std::move(attribute));
    }
    // Bytes between the last attribute and the '>' are skipped, and each must still be a current
    // byte in the lane.
    while (src[p] != '>') {
        if (!current(++p)) {
            return false;
        }
    }

    // The whole tag is read: the reader moves to its '>'.
    Level = level;
    Sy = LookupTag(name, endTag);
    // A heading symbol is kept only when a digit gave it a level; otherwise the tag is unlisted.
    if ((Sy == TSymbol::Heading || Sy == TSymbol::HeadingEnd) && Level == 0) {
        Sy = TSymbol::UnlistedTag;
    }
    if (!Prescan && IDNames != nullptr) {
        for (const auto& [index, at] : PendingIds) {
            IDNames->AddChPosObject(Attrs[index]->Value, at);
        }
    }
    // TakeTo(i) leaves byte i-1 as the current character, so p + 1 puts the reader on the '>'.
    TakeTo(p + 1);
    // The content readers of SCRIPT and STYLE start at the '>'.
    if (Sy != TSymbol::Script && Sy != TSymbol::Style) {
        ReadChar();
    }
    return true;
}

void THtmlTokenizer::ReadTagGeneral(std::int32_t ltPos) {
    // Steps past the '<'.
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
        // After a lone H, a digit 1 to 6 becomes the level and ends the name, which stays H.
        if (length == 1 && name[0] == 'H' && CurUpper >= '1' && CurUpper <= '6') {
            Level = CurUpper - '0';
            ReadChar();
            break;
        }
        name[length++] = CurUpper;
        // While the name is a lone H, the next character is read singly so the digit test above
        // can see it. Otherwise the rest of the name is taken from the lane in bulk, capped by the
        // room left in the buffer: with room for 10 and 3 bytes held, at most 7 more.
        if (length != 1 || name[0] != 'H') {
            const std::size_t limit =
                std::min(LaneEnd(), SrcPos + (MaxTagNameLength - length));
            std::size_t i = SrcPos;
            while (i < limit && IsClass(Source[i], kTagNameByte)) {
                name[length++] = Upper(Source[i++]);
            }
            if (i != SrcPos) {
                // TakeTo makes the last byte taken current, so ReadChar below steps to the first
                // byte after it.
                TakeTo(i);
            }
        }
        ReadChar();
    }
    Sy = LookupTag(std::string_view(name, length), endTag);
    if ((Sy == TSymbol::Heading || Sy == TSymbol::HeadingEnd) && Level == 0) {
        Sy = TSymbol::UnlistedTag;
    }
    // This also clears any attributes a failed fast scan left in Attrs.
    Attrs.ClearInto(Spare);
    ReadAttributes();
    // Whatever remains before the '>' is skipped in runs; Cur 0 ends the loop at the end of the
    // text.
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
    // Spares are popped until one of kept size turns up; an oversized one is freed as it leaves
    // scope, and when none is left a new attribute is made.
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
        // The name takes letters, digits and '-' one character at a time, plus any run of
        // attribute-name bytes from the lane in bulk, all upper-cased.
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
        // Attributes past the limit are still read, so the reader moves over them, and are then
        // dropped to Spare.
        if (Attrs.Count() >= MaxAttributesPerTag) {
            Spare.push_back(std::move(attribute));
            continue;
        }
        if (symbol == TSymbol::Id && !attribute->Value.empty() && !Prescan && IDNames != nullptr) {
            // The ID is registered at CurPos, the character after its value.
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
        // Only a closing quote inside the lane lets the value be decoded straight from the source;
        // TakeTo(end + 1) makes the quote current and ReadChar steps past it.
        if (end < limit && Source[end] == quote) {
            DecodeValue(std::string_view(Source).substr(SrcPos, end - SrcPos), codePage, value);
            TakeTo(end + 1);
            ReadChar();
        } else {
            std::string& raw = RawValue;
            raw.clear();
            ReadChar();
            // Otherwise the value is gathered character by character with runs in bulk: a CR is
            // dropped, except in TITLE and ALT values, where it is stored as CR LF.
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
            // An unclosed quote takes the value up to the end of the text.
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
    // Unquoted values are decoded in the text's code page.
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
    // Any other unquoted value runs to white space or '>', and number keeps what the caller set.
    while (Cur != 0 && !IsSpace(Cur) && Cur != '>') {
        raw += Cur;
        raw += TakeRun([](char b) { return b != ' ' && b != '>'; });
        ReadChar();
    }
    DecodeValue(raw, codePage, value);
}

} // namespace qv
