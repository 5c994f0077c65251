/*
 * Walks an HTML page once with the engine's tokenizer and records what the checker needs:
 * references with kind and line, anchors from id and name, inline and block styles, headings with
 * plain text and anchor, the first declared charset and whether the page is a frame set. TLineMap
 * turns byte offsets into one-based line numbers. Script contents are skipped, and a tokenizer
 * exception ends the scan, keeping what was found.
 */
#include "tools/qvpack/PageScan.h"

#include "engine/parse/HtmlTokenizer.h"
#include "tools/qvpack/HtmlTitle.h"

#include <algorithm>
#include <cctype>

namespace qv::pack {
namespace {

using S = TSymbol;

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

const TAttribute* Named(const TAttributeList& attrs, std::string_view upperName) {
    for (std::size_t i = 0; i < attrs.Count(); ++i) {
        if (attrs[i]->Name == upperName) {
            return attrs[i];
        }
    }
    return nullptr;
}

// The charset a META tag declares: <meta charset=X> or the content type's "charset=X".
std::string MetaCharset(const TAttributeList& attrs) {
    if (const TAttribute* c = Named(attrs, "CHARSET")) {
        return Lower(c->Value);
    }
    const TAttribute* content = attrs.Find(S::Content);
    if (content == nullptr) {
        return {};
    }
    const std::string value = Lower(content->Value);
    const auto at = value.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    // Takes what follows "charset=" up to a ';', space or quote, e.g. "text/html; charset=utf-8"
    // gives "utf-8".
    std::string cs = value.substr(at + 8);
    cs.erase(
        std::find_if(cs.begin(), cs.end(), [](char c) { return c == ';' || c == ' ' || c == '"'; }),
        cs.end());
    return cs;
}

// Source text between two offsets with tags removed and references decoded, as one line.
std::string PlainText(std::string_view source) {
    std::string text;
    bool inTag = false;
    for (char c : source) {
        // Each tag becomes one space, so words in separate elements stay apart: "A<br>B" gives "A
        // B".
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
            text += ' ';
        } else if (!inTag) {
            text += c;
        }
    }
    // The title reader decodes references and folds white space the same way.
    return HtmlTitle("<title>" + text + "</title>");
}

} // namespace

TLineMap::TLineMap(std::string_view text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CRLF counts once, at the LF, and a lone CR also ends a line.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            starts_.push_back(i + 1);
        }
    }
}

int TLineMap::LineOf(std::size_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<int>(it - starts_.begin());
}

TPageScan ScanPage(std::string_view html) {
    TPageScan scan;
    const TLineMap lines(html);
    THtmlTokenizer reader;
    // Where the tag just read began: the tokenizer counts source bytes read so far, so the
    // position before ReadSymbol is where the symbol starts.
    auto position = [&]() {
        const std::int32_t p = reader.Position();
        // Clamped to 0..html.size(), so substr and LineOf never get a position outside the page.
        return p < 0 ? std::size_t{0} : std::min(static_cast<std::size_t>(p), html.size());
    };
    auto add = [&](TReferenceKind kind, const TAttribute* a, std::size_t at) {
        if (a != nullptr && !a->Value.empty()) {
            scan.References.push_back({kind, a->Value, lines.LineOf(at)});
        }
    };
    std::size_t headingStart = 0;
    int headingLevel = 0;
    std::string headingAnchor;
    std::size_t styleStart = 0;
    int styleLine = 0;
    try {
        reader.Prepare(html);
        reader.ReadChar();
        for (;;) {
            const std::size_t at = position();
            reader.ReadSymbol();
            const S sy = reader.Symbol();
            if (sy == S::EndOfInput) {
                break;
            }
            TAttributeList& attrs = reader.Attributes();
            if (IsTagStart(sy)) {
                if (const std::string& id = attrs.GetID(); !id.empty()) {
                    scan.Anchors.push_back(attrs.Find(S::Id)->Value);
                }
                if (const TAttribute* style = attrs.Find(S::Style);
                    style != nullptr && !style->Value.empty()) {
                    // true marks an inline style attribute; style blocks below are stored with
                    // false.
                    scan.Styles.push_back({style->Value, lines.LineOf(at), true});
                }
            }
            switch (sy) {
            case S::A:
                add(TReferenceKind::Link, attrs.Find(S::Href), at);
                if (const TAttribute* name = attrs.Find(S::Name);
                    name != nullptr && !name->Value.empty()) {
                    scan.Anchors.push_back(name->Value);
                    // The first named anchor inside an open heading becomes that heading's anchor
                    // when the heading has no id.
                    if (headingLevel > 0 && headingAnchor.empty()) {
                        headingAnchor = name->Value;
                    }
                }
                break;
            case S::Area:
                add(TReferenceKind::Link, attrs.Find(S::Href), at);
                break;
            case S::Img:
                add(TReferenceKind::Picture, attrs.Find(S::Src), at);
                break;
            case S::Input:
                if (const TAttribute* type = attrs.Find(S::Type);
                    type != nullptr && Lower(type->Value) == "image") {
                    add(TReferenceKind::Picture, attrs.Find(S::Src), at);
                }
                break;
            case S::Body:
            case S::Table:
            case S::Td:
            case S::Th:
            case S::Tr:
                add(TReferenceKind::Picture, attrs.Find(S::Background), at);
                break;
            case S::Link:
                if (const TAttribute* rel = attrs.Find(S::Rel);
                    rel != nullptr && Lower(rel->Value) == "stylesheet") {
                    add(TReferenceKind::StyleSheet, attrs.Find(S::Href), at);
                }
                break;
            case S::Frame:
                add(TReferenceKind::Frame, attrs.Find(S::Src), at);
                break;
            case S::FrameSet:
                // Only records that the page is a frame set; its frames are found from their own
                // tags.
                scan.FrameSet = true;
                break;
            case S::BgSound:
                add(TReferenceKind::Sound, attrs.Find(S::Src), at);
                break;
            case S::Meta:
                if (std::string cs = MetaCharset(attrs);
                    !cs.empty() && scan.DeclaredCharset.empty()) {
                    scan.DeclaredCharset = std::move(cs);
                    scan.CharsetLine = lines.LineOf(at);
                }
                break;
            case S::Heading:
                headingLevel = reader.HeadingLevel();
                // The heading text starts after the opening tag, at the position reached once
                // ReadSymbol has consumed it.
                headingStart = position();
                headingAnchor = attrs.Find(S::Id) != nullptr ? attrs.Find(S::Id)->Value : "";
                break;
            case S::HeadingEnd:
                // The text runs from after the opening tag to where the closing tag starts; the
                // check on at keeps the subtraction from going negative.
                if (headingLevel > 0 && at >= headingStart) {
                    scan.Headings.push_back(
                        {headingLevel, PlainText(html.substr(headingStart, at - headingStart)),
                         headingAnchor});
                }
                headingLevel = 0;
                break;
            case S::Style:
                styleStart = position();
                styleLine = lines.LineOf(at);
                break;
            case S::StyleEnd:
                // styleLine 0 means no style block is open, so a stray end tag records nothing.
                if (styleLine > 0 && at >= styleStart) {
                    scan.Styles.push_back(
                        {std::string(html.substr(styleStart, at - styleStart)), styleLine, false});
                }
                styleLine = 0;
                break;
            case S::Script: {
                // Script text is no markup: tags written into strings are not the page's.
                reader.NoComment = true;
                do {
                    reader.ReadSymbol();
                } while (reader.Symbol() != S::ScriptEnd && reader.Symbol() != S::EndOfInput);
                reader.NoComment = false;
                break;
            }
            default:
                break;
            }
        }
    } catch (const Exception&) {
        // A page that ends inside a comment: what came before it is scanned.
    }
    return scan;
}

} // namespace qv::pack
