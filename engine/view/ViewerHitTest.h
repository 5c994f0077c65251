#pragma once
// The document queries the viewer's mouse and keyboard handling asks: what lies under a
// point, the selection's text, the word around a character. Document coordinates.

#include <functional>
#include <string>

namespace qv {

class TCanvas;
class TFormControlObj;
class TIDObject;
class TSectionList;
class TUrlTarget;

namespace viewer_hit {

// Bits of the answer of LinkAt.
enum : int { LinkFound = 1, FormControlFound = 2, TitleFound = 4 };

// The character index under the point (-1: none); `inText` is false left of a line.
int CharIndexAt(TSectionList& doc, TCanvas& canvas, int x, int y, bool& inText);
// The link, image input and title under the point, with the document's hover state.
int LinkAt(TSectionList& doc, TCanvas& canvas, int x, int y, TUrlTarget*& link,
           TFormControlObj*& control, std::string& title);
// The x of a character index and the y of its line.
bool IndexToXY(TSectionList& doc, TCanvas& canvas, int index, int& x, int& y);
bool ObjectAt(TSectionList& doc, int x, int y, int& localX, int& localY, TIDObject*& object);
void ClearHover(TSectionList& doc);
// Hover changes that need a repaint call `invalidate`.
void SetInvalidate(TSectionList& doc, std::function<void()> invalidate);
void SetImageState(TSectionList& doc, int state);
int SelLength(TSectionList& doc);
std::u16string SelText(TSectionList& doc);
bool WordAt(TSectionList& doc, int index, int& start, int& end);
// The characters from start to end (objects left out).
std::u16string TextOf(TSectionList& doc, int start, int end);
// Puts the selection on the clipboard as text and as an HTML fragment of `source`.
void CopySelection(TSectionList& doc, const std::string& source, const std::string& fileName,
                   const std::string& fontName, int fontSize);

} // namespace viewer_hit
} // namespace qv
