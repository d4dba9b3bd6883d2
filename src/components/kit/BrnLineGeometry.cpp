/*
 * Turns chart series into canvas positions, paths and label places without drawing anything.
 * positions scales all series by one shared maximum; its points then feed linePath and fillPath,
 * which use MonotoneX for curved lines, and the hit test and text placement, which compare points
 * across series. y grows downwards, so a larger value has a smaller y. The functions keep no state
 * between calls.
 */
#include "BrnLineGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Zero counts as positive; in slope3 a flat side still gives 0, because the minimum there is 0.
qreal sign(qreal s) {
    return s >= 0 ? 1 : -1;
}

bool samePoint(const QPointF& a, const QPointF& b) {
    return a.x() == b.x() && a.y() == b.y();
}

}  // namespace

// Takes the smallest of both secant slopes and half their weighted mean, then doubles it if the
// secants agree in sign. Opposite signs add up to 0, which flattens the curve at a peak or valley.
// For (0,0), (10,10), (20,40) the secants are 1 and 3, the mean is 2, the minimum 1 and the result
// 2.
qreal MonotoneX::slope3(qreal x0, qreal y0, qreal x1, qreal y1, qreal x2, qreal y2) {
    constexpr qreal inf = std::numeric_limits<qreal>::infinity();
    qreal h0 = x1 - x0;
    qreal h1 = x2 - x1;
    // An infinite width turns the secant into 0 instead of dividing by zero, and the final slope
    // becomes 0 too.
    if (h0 == 0) {
        h0 = h1 >= 0 ? inf : -inf;
    }
    if (h1 == 0) {
        h1 = h0 >= 0 ? inf : -inf;
    }
    const qreal s0 = (y1 - y0) / h0;
    const qreal s1 = (y2 - y1) / h1;
    const qreal p = (s0 * h1 + s1 * h0) / (h0 + h1);
    // NaN compares false, so a NaN term never wins the minimum; the result is checked once more below.
    const qreal smallest = std::min({std::abs(s0), std::abs(s1), std::abs(p) / 2});
    const qreal result = (sign(s0) + sign(s1)) * smallest;
    return std::isfinite(result) ? result : 0;
}

std::vector<BrnCubicSegment> MonotoneX::segments(const QList<QPointF>& input) {
    std::vector<BrnCubicSegment> out;
    if (input.isEmpty()) {
        return out;
    }
    QList<QPointF> points = input;
    // Only shapes the last segment's end slope.
    points.append(QPointF(2 * input.last().x(), 2 * input.last().y()));
    qreal previousT1 = 0;
    // Each round from k = 2 emits the segment from k − 2 to k − 1 and needs point k for its end
    // slope. With the appended point, n points without equal neighbours give n − 1 segments, and a
    // single point gives none.
    for (qsizetype k = 1; k < points.size(); ++k) {
        if (samePoint(points[k], points[k - 1])) {
            break;
        }
        if (k < 2) {
            continue;
        }
        const qreal x0 = points[k - 2].x(), y0 = points[k - 2].y();
        const qreal x1 = points[k - 1].x(), y1 = points[k - 1].y();
        const qreal x2 = points[k].x(), y2 = points[k].y();
        const qreal t1 = slope3(x0, y0, x1, y1, x2, y2);
        qreal t0 = previousT1;
        if (k == 2) {
            // No slope is carried into the first segment, so it comes from the secant and the end
            // slope: secant 1 and t1 = 2 give (3 − 2) / 2 = 0.5. Equal x values take t1, avoiding
            // a division by zero.
            t0 = x1 != x0 ? (3 * (y1 - y0) / (x1 - x0) - t1) / 2 : t1;
        }
        // Control points a third of the width along each end's tangent give the Bézier piece
        // exactly those end slopes. Reusing t1 as the next t0 joins the pieces without a kink.
        const qreal d = (x1 - x0) / 3;
        out.push_back(
            {QPointF(x0, y0), QPointF(x0 + d, y0 + d * t0), QPointF(x1 - d, y1 - d * t1), QPointF(x1, y1)});
        previousT1 = t1;
    }
    return out;
}

QPainterPath MonotoneX::path(const QList<QPointF>& points) {
    QPainterPath path;
    if (points.isEmpty()) {
        return path;
    }
    path.moveTo(points.first());
    for (const BrnCubicSegment& s : segments(points)) {
        path.cubicTo(s.control1, s.control2, s.end);
    }
    return path;
}

namespace brnline {

qreal topValue(const std::vector<BrnPointsLine>& series) {
    qreal top = 0;
    for (const BrnPointsLine& line : series) {
        for (const BrnPointData& point : line.points) {
            top = std::max(top, point.value);
        }
    }
    return top;
}

qreal drawingHeight(const QSizeF& canvas) {
    return canvas.height() - kTopGap;
}

Positions positions(const std::vector<BrnPointsLine>& series, const QSizeF& canvas) {
    const qreal width = canvas.width();
    const qreal bottom = drawingHeight(canvas);
    const qreal top = topValue(series);
    Positions out;
    out.reserve(series.size());
    for (const BrnPointsLine& line : series) {
        QList<QPointF> places;
        const qsizetype n = qsizetype(line.points.size());
        places.reserve(n);
        for (qsizetype j = 0; j < n; ++j) {
            const qreal x = n > 1 ? width * qreal(j) / qreal(n - 1) : 0;
            // On a canvas 110 high with a top value of 50, bottom is 100, so the value 25 has
            // share 0.5 and lands at 100 − 0.5 × 90 = 55. With no positive value the share is 0
            // and every point sits on the bottom.
            const qreal share = top > 0 ? line.points[size_t(j)].value / top : 0;
            places.append(QPointF(x, bottom - share * (bottom - kTopGap)));
        }
        out.push_back(places);
    }
    return out;
}

QPainterPath linePath(const QList<QPointF>& points, bool curve) {
    if (curve) {
        return MonotoneX::path(points);
    }
    QPainterPath path;
    for (qsizetype i = 0; i < points.size(); ++i) {
        i == 0 ? path.moveTo(points[i]) : path.lineTo(points[i]);
    }
    return path;
}

QPainterPath fillPath(const QList<QPointF>& points, bool curve, qreal drawingHeight) {
    QPainterPath path = linePath(points, curve);
    // first() and last() below need a non-empty list.
    if (points.isEmpty()) {
        return path;
    }
    path.lineTo(points.last().x(), drawingHeight);
    path.lineTo(points.first().x(), drawingHeight);
    path.closeSubpath();
    return path;
}

int lineIndexCompute(const Positions& positions, const QPointF& touch, int index) {
    qreal tolerance = kTouchTolerance;
    int found = -1;
    for (size_t s = 0; s < positions.size(); ++s) {
        if (index < 0 || index >= positions[s].size()) {
            continue;
        }
        const QPointF& p = positions[s][index];
        const qreal dy = std::abs(p.y() - touch.y());
        const qreal dx = std::abs(p.x() - touch.x());
        if (dy > tolerance || dx > tolerance) {
            continue;
        }
        found = int(s);
        // A hit narrows the limit for the series that follow, so a later one replaces it only if
        // it is at least as near vertically.
        tolerance = dy;
    }
    return found;
}

QPointF tipPosition(const QPointF& point, const QSizeF& canvas, const QSizeF& tipSize) {
    // A point in the exact middle counts as left. On a width of 300 with a 60 wide tip, x = 100
    // puts the tip at 110 and x = 200 puts it at 130.
    const qreal x =
        point.x() <= canvas.width() / 2 ? point.x() + kTipGap : point.x() - tipSize.width() - kTipGap;
    const qreal y =
        point.y() <= canvas.height() / 2 ? point.y() + kTipGap : point.y() - tipSize.height() - kTipGap;
    return {x, y};
}

bool textGoesBelow(const Positions& positions, const QPointF& point) {
    const QPointF* first = nullptr;
    int count = 0;
    for (const QList<QPointF>& line : positions) {
        for (const QPointF& p : line) {
            // Exact comparison works because positions computes x the same way for each series, so
            // series of equal length share their x values.
            if (p.x() == point.x() && p.y() != point.y()) {
                first = first ? first : &p;
                ++count;
            }
        }
    }
    // Needs two other points in this column, which also guarantees that first is set. With y
    // values 50, 70 and 120 in series order, the text of 70 goes below, as 50 is 20 above it; the
    // other two stay above.
    return count >= 2 && std::abs(first->y() - point.y()) < kTextCloseness && first->y() < point.y();
}

QPointF textTopLeft(const QPointF& point, const QSizeF& textSize, bool below) {
    // Mirrors the text box around the point: at y = 100 a text 14 high spans 80 to 94 above, or
    // 106 to 120 below.
    const qreal top = below ? point.y() + kTextGap - textSize.height() : point.y() - kTextGap;
    return {point.x() - textSize.width() / 2, top};
}

QFont textFont(const BrnPointData& point, const QFont& base) {
    QFont font = base;
    font.setPixelSize(point.textSize);
    font.setWeight(point.textWeight);
    return font;
}

}  // namespace brnline
