#pragma once
// The reader of HTML source: prepares the page bytes, delivers characters with line ends
// normalised and comments skipped, runs server-side includes, and reads symbols (tags
// with their attributes, decoded text runs, the end of input). The document parser pulls
// from it; the style sheet parser reads a STYLE element's content through ReadRawChar.
//
// Every character carries a source position: the number of source bytes read before it,
// counting from -1, so the first byte of a page is at 0 (at 3 behind a UTF-8 byte order
// mark, which is skipped). Included text does not advance the count.

#include "engine/parse/Attributes.h"
#include "engine/parse/Symbols.h"
#include "engine/parse/TextBuffers.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__GNUC__)
#define QV_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define QV_ALWAYS_INLINE inline
#endif

namespace qv {

class TIDNameList;
class TProperties;

// Ends a parse early; the parser keeps what it built before.
class EParseError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* OpenCommentMessage = "Open Comment at End of HTML File";

// A page gets this many NUL bytes turned into spaces; the text ends before any further one.
inline constexpr int MaxNulsReplaced = 100;
// Progress is reported each time this many source bytes have been read.
inline constexpr std::int32_t ProgressStep = 4096;
// Longest tag name read; further name characters start the attributes.
inline constexpr std::size_t MaxTagNameLength = 255;
// Attributes kept per tag; more are read and dropped, which bounds the memory a
// pathological tag can take (lookups find the first of a name anyway).
inline constexpr std::size_t MaxAttributesPerTag = 1000;
// Include directives found inside included text that are still run; more are read as
// plain comments, so an include that returns itself cannot loop for ever.
inline constexpr int MaxNestedIncludes = 1000;

// The number of an attribute value: the value read as a decimal number when the whole
// text is one (rounded half to even), else the digits read before the first character
// that does not belong to a number, without sign or decimal point ("10px" 10, "1.5em" 15,
// "-5px" 5); 0 without digits. Clamped to the 32-bit range.
std::int32_t HtmlNumber(std::string_view text);

class THtmlTokenizer {
public:
    // Server-side include: the command and its NAME=value parameters; text returned in
    // `included` is read in place of the directive.
    using TIncludeEvent = std::function<void(
        const std::string& command, const std::vector<std::string>& params, std::string& included)>;
    // The fraction of the source read so far, every ProgressStep bytes (not in a prescan).
    using TProgressEvent = std::function<void(double fraction)>;
    // The code page text and unquoted values are decoded in: the top of the parser's
    // property stack. Without it the document code page is used.
    using TCodePageQuery = std::function<int()>;

    TIncludeEvent OnInclude;
    TProgressEvent OnProgress;
    TCodePageQuery CurrentCodePage;
    // Where ID attributes are registered as they are read (not during a prescan).
    TIDNameList* IDNames = nullptr;

    // Set by the parser: '<' never starts a comment (SCRIPT content, plain text).
    bool NoComment = false;
    // Set by the parser while it only scans the page: no text is collected, no ID noted.
    bool Prescan = false;
    // Set by the parser from the white-space of the open element: how text outside PRE
    // treats spaces, tabs and line ends. Kept text carries a tab as 9 and a line end as 10.
    enum class TSpaceMode : std::uint8_t { Collapse, Keep, KeepLineEnds };
    TSpaceMode Spaces = TSpaceMode::Collapse;

    // Takes the page and prepares it: stray NULs, the UTF-8 byte order mark (which sets
    // the bottom record's code page and locks the character set) and ISO-2022-JP (turned
    // into Shift-JIS). The document code page comes from the bottom record, or stays 0
    // (the system code page) without one. The flags NoComment and Prescan are kept.
    // No character is read yet: call ReadChar first.
    void Prepare(std::string_view text, TProperties* bottom = nullptr);
    // Converts the part of the source not yet read from EUC-JP to Shift-JIS, once.
    void ConvertRestFromEucJp();

    // The next character, comments skipped and includes run (unless NoComment).
    QV_ALWAYS_INLINE void ReadChar() {
        // Most bytes are plain: they come straight from the source. A '<' is plain too
        // unless it may start a comment, "<!" or "<%".
        if (!InInclude && SrcPos < Source.size() && Pos + 1 < NextProgress) {
            const char b = Source[SrcPos];
            if (static_cast<unsigned char>(b) > '\r' && (b != '<' || NoComment || !MayOpenMarkup())) {
                ++SrcPos;
                ++Pos;
                LastLineEnd = 0;
                CurFromInclude = false;
                Cur = b;
                CurUpper = (b >= 'a' && b <= 'z') ? static_cast<char>(b - 'a' + 'A') : b;
                CurPos = Pos;
                return;
            }
        }
        ReadCharSlow();
    }
    // The next character without comment handling.
    void ReadRawChar();
    // The next byte that a read would take, 0 at the end; nothing is consumed.
    char Peek() const { return PeekByte(0); }
    // Reads characters while the current one is a space or a line end.
    void SkipWhiteSpace();
    // Reads the next symbol, starting at the current character. Raises EParseError when
    // the text ended inside a comment, once the symbols before the comment are read.
    void ReadSymbol();
    // Preformatted text: the text token gets the characters up to a line end, a '<' or
    // the end, references decoded but white space kept (a tab as 9, for the layout to
    // expand); bytes 1 to 8 are dropped.
    void ReadPreText();
    // Whether the current character, a space, was a tab in the source.
    bool CurIsTab() const {
        return Cur == ' ' && !CurFromInclude && SrcPos > 0 && SrcPos <= Source.size() &&
               Source[SrcPos - 1] == '\t';
    }

    // The current character as written (a line end is CR, a tab a space, 0 the end) and
    // upper-cased; its source position.
    char Ch() const { return Cur; }
    char UpperCh() const { return CurUpper; }
    std::int32_t CharPosition() const { return CurPos; }
    // Source bytes read so far, minus one.
    std::int32_t Position() const { return Pos; }
    bool AtEnd() const { return Cur == 0; }

    // The page source and the offset of the current character in it, for reading ahead.
    const std::string& SourceText() const { return Source; }
    std::size_t CurrentOffset() const { return SrcPos > 0 ? SrcPos - 1 : 0; }

    TSymbol Symbol() const { return Sy; }
    int HeadingLevel() const { return Level; }
    TAttributeList& Attributes() { return Attrs; }
    const TokenObj& Token() const { return Text; }
    TokenObj& Token() { return Text; }

    int DocCodePage = 0;
    bool CharSetLocked = false;
    bool Converted = false;

private:
    // Whether the '<' at SrcPos is followed by '!' or '%'.
    bool MayOpenMarkup() const {
        const char next = SrcPos + 1 < Source.size() ? Source[SrcPos + 1] : '\0';
        return next == '!' || next == '%';
    }
    void ReadCharSlow();
    int NextByte();
    char PeekByte(std::size_t ahead) const;
    bool SkipMarkup();
    void SkipCommentBody();
    void ReadInclude();
    void ReadTag();
    void ReadAttributes();
    void ReadValue(TSymbol symbol, std::string& value, std::int32_t& number);
    void ReadText();
    void ReadKeptText();
    void ReadReference();
    void TakeTextRun(bool& inSpace, bool withCurrent);
    void ReadTagGeneral(std::int32_t ltPos);
    bool ReadTagFast();

    // The source bytes from SrcPos up to LaneEnd may be taken without the character
    // reader: they are not included text and lie short of the next progress report. The
    // loops that read text and tags take from there whatever ReadChar would deliver
    // unchanged, and leave every other byte (line ends, tabs, control bytes, '<') to it.
    std::size_t LaneEnd() const {
        if (InInclude) {
            return SrcPos;
        }
        return std::min(Source.size(), SrcPos + static_cast<std::size_t>(NextProgress - Pos - 1));
    }
    // Marks the source bytes before `end` as read, the last of them the current character.
    void TakeTo(std::size_t end) {
        Pos += static_cast<std::int32_t>(end - SrcPos);
        SrcPos = end;
        LastLineEnd = 0;
        CurFromInclude = false;
        Cur = Source[end - 1];
        CurUpper = (Cur >= 'a' && Cur <= 'z') ? static_cast<char>(Cur - 'a' + 'A') : Cur;
        CurPos = Pos;
    }
    // Takes the bytes after the current character that ReadChar would deliver unchanged
    // while `keep` accepts them; the last of them becomes the current character.
    template <class Keep> std::string_view TakeRun(Keep keep) {
        const std::size_t limit = LaneEnd();
        std::size_t end = SrcPos;
        while (end < limit && static_cast<unsigned char>(Source[end]) > '\r' &&
               Source[end] != '<' && keep(Source[end])) {
            ++end;
        }
        if (end == SrcPos) {
            return {};
        }
        const std::string_view run(Source.data() + SrcPos, end - SrcPos);
        TakeTo(end);
        return run;
    }
    // Text goes to the token through these. Printable ASCII is written straight into it
    // while no bytes wait to be decoded and the code page reads it as it stands; the rest
    // is collected and decoded when the token is flushed. An ASCII byte that follows a
    // collected one stays in the collection: it may be part of the same character.
    void AddTextByte(char b, std::int32_t position) {
        if (AsciiStraight && Bytes.Empty() && b >= ' ' && b < '\x7F') {
            Text.AddUnicodeChar(static_cast<char16_t>(b), position);
        } else {
            Bytes.Add(b, position);
        }
    }
    void AddTextRun(std::string_view run, std::int32_t firstPosition);
    bool AsciiStandsAlone(int codePage);
    void SkipSpaceBytes();
    std::unique_ptr<TAttribute> SpareAttribute();
    void FlushBytes();
    int TextCodePage() const;
    void ReportProgress();

    std::string Source;
    std::size_t SrcPos = 0;
    std::string Include;
    std::size_t IncPos = 0;
    bool InInclude = false;
    bool CurFromInclude = false;
    int NestedIncludes = 0;

    std::int32_t Pos = -1;
    std::int32_t NextProgress = ProgressStep;
    std::int32_t CurPos = -1;
    char Cur = 0;
    char CurUpper = 0;
    int LastLineEnd = 0;
    bool InComment = false;
    bool PendingError = false;

    TSymbol Sy = TSymbol::None;
    int Level = 0;
    TAttributeList Attrs;
    // Attributes of earlier tags, kept to be filled again.
    std::vector<std::unique_ptr<TAttribute>> Spare;
    // An attribute value as read, before its references are decoded.
    std::string RawValue;
    // ID attributes of the tag being read (index in Attrs, position), noted once it is whole.
    std::vector<std::pair<std::size_t, std::int32_t>> PendingIds;
    TokenObj Text;
    TCharCollection Bytes;
    int DecodePage = 0;
    // Whether ASCII text of DecodePage goes straight into the token; the last code page
    // asked about (with the system code page of the moment) and its answer.
    bool AsciiStraight = false;
    int AsciiPage = -1;
    int AsciiSystemPage = -1;
    bool AsciiAnswer = false;
};

} // namespace qv
