#pragma once
// The text a search looks at. A topic is searched as the reader sees its words, not as
// its bytes stand in the source: the page's character set is honoured (so a UTF-8 page
// and a windows-1252 page holding the same word match the same query), character
// references are decoded ("&uuml;" is "ü"), and letter case is folded with Unicode's
// full folding ("STRASSE" finds "Straße").
//
// What is text keeps the rules searching always had: only what stands outside tags
// counts, the scan begins at the first lower-case "<body " when the page has one (so
// the head is skipped), and a term may occur inside a longer word. Each stretch of text
// between two tags is searched on its own: a term never matches across a tag.
//
// Folded text is UTF-8 in which each tag (and each stray ">") leaves one zero byte, so
// that no match can cross it; terms never hold a zero byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A book's code page from its configuration's CHARSET value (a font character set);
// 0 (the system code page) when the value is missing or names no code page.
int BookCodePage(std::string_view configText);
// The system code page when `codePage` is 0, else `codePage` itself.
int ResolvedCodePage(int codePage);

// Whether the bytes are well-formed UTF-8 holding at least one character beyond ASCII:
// such text is taken for UTF-8 wherever a book does not say otherwise, as 8-bit text in
// a code page practically never forms such sequences by chance.
bool LooksLikeUtf8(std::string_view bytes);
bool IsAscii(std::string_view bytes);

// The code page a page's text is read in: what a content-type META element (or the
// shorter META charset) declares, else UTF-8 when the bytes look so, else the book's.
int PageCodePage(std::string_view html, int bookCodePage);

// The folded searchable text of a page. With `sourceAt`, also the source byte offset of
// each output byte (for reporting where a match stands).
std::string FoldTopicText(std::string_view html, int codePage,
                          std::vector<std::uint32_t>* sourceAt = nullptr);

// A term as typed (UTF-8; bytes that are not UTF-8 are read in the system code page),
// with its character references decoded and its case folded. Empty when nothing is left.
std::string FoldTerm(std::string_view term);
// The term as the reader would see it: references decoded, case kept, UTF-8.
std::string DecodeTerm(std::string_view term);

// A short line of a page's visible text around source offset `at`, UTF-8, white space
// collapsed, cut at word boundaries with "…" where cut.
std::string SnippetAround(std::string_view html, int codePage, std::size_t at,
                          std::size_t width = 90);

// UTF-8 when the bytes look like UTF-8 (LooksLikeUtf8) or are plain ASCII, else read in
// `codePage`: for titles, contents captions and keywords, which carry no code page.
std::string BookTextToUtf8(std::string_view bytes, int codePage = 0);

} // namespace qv
