#pragma once
// Copying the document's selection to the clipboard, as Unicode text and as HTML cut from
// the page's source.

#include <string>

namespace qv {

class TSectionList;

// Does nothing and answers false when the selection is empty. `source` is the page as
// loaded, in `sourceCodePage` (0: the system code page); `sourceUrl` its address.
bool CopySelectionToClipboard(TSectionList& document, const std::string& source,
                              const std::string& sourceUrl, const std::string& defFontName,
                              int defFontSize, int sourceCodePage = 0);

} // namespace qv
