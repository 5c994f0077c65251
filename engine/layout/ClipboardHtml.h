#pragma once
// The HTML form of a copied selection: the document source cut to the selection, cleaned
// for pasting elsewhere, with the markers and the header of the "HTML Format" clipboard
// format that word processors read.

#include <string>

namespace qv {

// The fragment from the DOCTYPE line to "<!--EndFragment-->", in UTF-8. `source` is the
// page as loaded (8-bit, in `sourceCodePage`; 0 is the system code page).
// `startSourcePos` is the source position of the selection's first character;
// `endSourcePos` that of the first character after the selection (-1 when it has none:
// the whole source is kept). The source may be anything: positions are clamped and no
// search runs past its end.
std::string MakeHtmlClipboardFragment(const std::string& source, int startSourcePos,
                                      int endSourcePos, const std::string& defFontName,
                                      int defFontSize, int sourceCodePage = 0);

// The fragment with the header in front: "Version:1.0" and the byte offsets StartHTML,
// EndHTML, StartFragment and EndFragment as 8 digits, then "SourceURL:" with the
// document's address (a file name becomes a file:// address; none gives
// "unsaved:///ThtmlViewer.htm").
std::string AddHtmlClipboardHeader(const std::string& fragment, const std::string& sourceUrl);

} // namespace qv
