#pragma once
// The viewer's side of form controls: their windows live on its paint surface, their
// events reach its published events, and painting shows and hides them.

namespace qv {

class THTMLViewer;
class TFormControlObj;
class TSectionList;

namespace viewer_forms {

// Gives the document the viewer's surface and routes the controls' events to the viewer.
void Connect(THTMLViewer& viewer, TSectionList& doc);
// After layout: the windows show, off screen until painting places them.
void AfterLayout(TSectionList& doc);
// After a paint pass: hides the windows that pass did not place when the scroll position
// changed since the last one.
void AfterPaint(TSectionList& doc, int windowHeight);
// A click on the control a hit test found (image inputs submit their form).
void Click(TFormControlObj* control);

} // namespace viewer_forms
} // namespace qv
