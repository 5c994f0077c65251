#pragma once
// Painting the visible band of a document into a window's canvas: the page background
// (colour and tiled picture), then the document itself.

#include "platform/Geometry.h"

namespace qv {

class TCanvas;
class TSectionList;

// `paintRect` is the part of the window to paint, in window coordinates; the document shows
// from doc.YOffset at the window top and from scrollX at its left. docWidth is the
// horizontal scroll range and docHeight the document height (the background picture is
// placed against them unless it is fixed to the window).
void PaintDocumentWindow(TCanvas& canvas, TSectionList& doc, const TRect& paintRect,
                         int scrollX, int windowWidth, int windowHeight, int docWidth,
                         int docHeight);

} // namespace qv
