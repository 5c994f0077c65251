#pragma once
// What one HTML topic refers to and offers, read with the engine's own tokenizer, so the
// check sees the tags the viewer sees (comments, scripts and malformed markup included).

#include <string>
#include <string_view>
#include <vector>

namespace qv::pack {

enum class TReferenceKind { Link, Picture, StyleSheet, Frame, Sound };

struct TPageReference {
    TReferenceKind Kind = TReferenceKind::Link;
    std::string Target; // as written, references decoded
    int Line = 0;
};

struct TPageStyle {
    std::string Text; // a STYLE element's sheet, or a STYLE attribute's declarations
    int Line = 0;
    bool Inline = false; // a STYLE attribute
};

struct TPageHeading {
    int Level = 0;
    std::string Text;   // 8-bit, tags removed, references decoded
    std::string Anchor; // the heading's ID, or the NAME of a link inside it
};

struct TPageScan {
    std::vector<TPageReference> References;
    std::vector<std::string> Anchors; // NAME of A, and every ID
    std::vector<TPageStyle> Styles;
    std::vector<TPageHeading> Headings;
    std::string DeclaredCharset; // lower-cased, from META; empty when none
    int CharsetLine = 0;
    bool FrameSet = false;
};

TPageScan ScanPage(std::string_view html);

// The 1-based line of a byte offset.
class TLineMap {
public:
    explicit TLineMap(std::string_view text);
    int LineOf(std::size_t offset) const;

private:
    std::vector<std::size_t> starts_;
};

} // namespace qv::pack
