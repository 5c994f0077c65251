/*
 * Puts the document selection on the clipboard as plain text together with an HTML fragment cut
 * from the source between the selection's mapped source positions. It returns false and leaves the
 * clipboard untouched when nothing is selected. An unmapped start (-1) becomes 0.
 */
#include "engine/layout/SelectionCopy.h"

#include "engine/layout/ClipboardHtml.h"
#include "engine/layout/SectionList.h"
#include "platform/Clipboard.h"

namespace qv {

bool CopySelectionToClipboard(TSectionList& document, const std::string& source,
                              const std::string& sourceUrl, const std::string& defFontName,
                              int defFontSize, int sourceCodePage) {
    if (document.SelStart >= document.SelEnd) {
        return false;
    }
    const std::u16string text = document.GetSelText();
    const int start = document.SourcePosOf(document.SelStart);
    const int end = document.SourcePosOf(document.SelEnd);
    const std::string fragment = MakeHtmlClipboardFragment(
        source, start < 0 ? 0 : start, end, defFontName, defFontSize, sourceCodePage);
    Clipboard().SetTextAndHtml(text, AddHtmlClipboardHeader(fragment, sourceUrl), fragment);
    return true;
}

} // namespace qv
