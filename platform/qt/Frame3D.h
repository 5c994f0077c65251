#pragma once
// The raised and lowered edges of the classic desktop, drawn with plain lines so that the
// look does not depend on the Qt style.

#include "platform/qt/QtConvert.h"

#include <QPainter>
#include <QRect>

namespace qv {


// Draws `width` rings of the given edge colours inside rect and shrinks rect by them.
inline void Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft,
                    const QColor& bottomRight, int width) {
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        const int l = rect.left();
        const int t = rect.top();
        const int r = rect.left() + rect.width() - 1;
        const int b = rect.top() + rect.height() - 1;
        painter.setPen(topLeft);
        painter.drawLine(l, b, l, t);
        painter.drawLine(l, t, r, t);
        painter.setPen(bottomRight);
        painter.drawLine(r, t, r, b);
        painter.drawLine(r, b, l, b);
        rect.adjust(1, 1, -1, -1);
    }
}

inline void RaisedEdge(QPainter& painter, QRect& rect, int width = 1) {
    Frame3D(painter, rect, ToQColor(clBtnHighlight), ToQColor(clBtnShadow), width);
}

inline void LoweredEdge(QPainter& painter, QRect& rect, int width = 1) {
    Frame3D(painter, rect, ToQColor(clBtnShadow), ToQColor(clBtnHighlight), width);
}

} // namespace qv
