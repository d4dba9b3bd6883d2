#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

// The records and the geometry of the line chart; no Qt Quick, so tests and painters share them.

namespace brnline {
inline const QColor kGreen{0x2E, 0xA0, 0x4B};
inline const QColor kDarkGrey{0x4A, 0x4A, 0x4A};
inline const QColor kLightGrey{0xD6, 0xD6, 0xD6};
inline constexpr qreal kTopGap = 10;  // canvas height minus drawing height
inline constexpr qreal kTouchTolerance = 15;
inline constexpr qreal kTipGap = 10;
inline constexpr qreal kTextGap = 20;
inline constexpr qreal kTextCloseness = 40;
}  // namespace brnline

// The touch tip of one point.
struct BrnLineTouchData {
    QSizeF tipSize{60, 40};
    QPointF tipOffset{0, 0};
    std::function<QString()> tipText;  // empty: the point's display text
    QPointF tipPosition;               // (left, top), set on selection
};

// One point; its horizontal place is its index in the series.
struct BrnPointData {
    qreal value = 0;
    QString text;
    QColor textColor = brnline::kDarkGrey;
    int textSize = 12;
    QFont::Weight textWeight = QFont::Medium;
    BrnLineTouchData touch;

    QString tipText() const { return touch.tipText ? touch.tipText() : text; }
};

// One series with its look.
struct BrnPointsLine {
    std::vector<BrnPointData> points;
    qreal lineWidth = 3;
    QList<QColor> fillColors;  // top to bottom; empty: no fill
    QColor lineColor = brnline::kGreen;
    QColor pointColor = brnline::kGreen;
    QColor pointInnerColor = brnline::kGreen;
    qreal pointRadius = 4;
    qreal pointInnerRadius = 2.5;
    bool showPoints = true;
    bool curve = true;
    bool showTexts = true;
};

// A cubic Bézier piece of a curve.
struct BrnCubicSegment {
    QPointF start;
    QPointF control1;
    QPointF control2;
    QPointF end;
};

// Monotone cubic interpolation in x: the curve never overshoots between points.
class MonotoneX {
public:
    // The end slope of the segment (x0, y0)–(x1, y1) given the next point; a non-finite result counts as 0.
    static qreal slope3(qreal x0, qreal y0, qreal x1, qreal y1, qreal x2, qreal y2);
    static std::vector<BrnCubicSegment> segments(const QList<QPointF>& points);
    // A move to the first point and one cubic per segment.
    static QPainterPath path(const QList<QPointF>& points);
};

namespace brnline {

using Positions = std::vector<QList<QPointF>>;

// The value shown at y = kTopGap: the largest of all series, never below 0.
qreal topValue(const std::vector<BrnPointsLine>& series);
qreal drawingHeight(const QSizeF& canvas);
// Point j of n at x = width × j ÷ (n − 1) (0 when n is 1); 0 at the drawing height, the top value at
// kTopGap.
Positions positions(const std::vector<BrnPointsLine>& series, const QSizeF& canvas);
// The curve (or the polyline) of a series' positions.
QPainterPath linePath(const QList<QPointF>& points, bool curve);
// The line path closed straight down to the drawing height and back.
QPainterPath fillPath(const QList<QPointF>& points, bool curve, qreal drawingHeight);

// The series whose point at this index is nearest the touch within the tolerance, or −1.
int lineIndexCompute(const Positions& positions, const QPointF& touch, int index);
// The tip's top left: beside the point, towards the larger part of the canvas.
QPointF tipPosition(const QPointF& point, const QSizeF& canvas, const QSizeF& tipSize);

// Whether the text of the point at this place goes below it, given every point of every series.
bool textGoesBelow(const Positions& positions, const QPointF& point);
QPointF textTopLeft(const QPointF& point, const QSizeF& textSize, bool below);
QFont textFont(const BrnPointData& point, const QFont& base);

}  // namespace brnline
