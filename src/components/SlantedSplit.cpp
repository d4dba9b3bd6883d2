/*
 * Paints two gradient-filled polygons that share one slanted edge, then blurs that edge with
 * translucent strokes. The setters signal only on a change, and the constructor ties that signal
 * to a repaint. The seam is computed from the current size on each paint, so nothing derived from
 * the size is stored.
 */
#include "SlantedSplit.h"

#include <QLinearGradient>
#include <QPainter>

SlantedSplit::SlantedSplit(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SlantedSplit::changed, this, [this] { update(); });
}

void SlantedSplit::setStacked(bool stacked) {
    if (m_stacked != stacked) {
        m_stacked = stacked;
        Q_EMIT changed();
    }
}

void SlantedSplit::setSlant(qreal slant) {
    if (!qFuzzyCompare(m_slant, slant)) {
        m_slant = slant;
        Q_EMIT changed();
    }
}

void SlantedSplit::setFirstColor(const QColor& color) {
    if (m_first != color) {
        m_first = color;
        Q_EMIT changed();
    }
}

void SlantedSplit::setSecondColor(const QColor& color) {
    if (m_second != color) {
        m_second = color;
        Q_EMIT changed();
    }
}

// For 400 × 300 and a slant of 50, side by side gives (250, 0) to (150, 300), and stacked gives
// (0, 200) to (400, 100). The first point is the top end or, stacked, the left end; paint relies
// on that order to keep its polygons from crossing themselves.
QLineF SlantedSplit::seam(const QSizeF& size, bool stacked, qreal slant) {
    const qreal w = size.width(), h = size.height();
    if (stacked) {
        return {QPointF(0, h / 2 + slant), QPointF(w, h / 2 - slant)};
    }
    return {QPointF(w / 2 + slant, 0), QPointF(w / 2 - slant, h)};
}

void SlantedSplit::paint(QPainter* painter) {
    const qreal w = width(), h = height();
    if (w <= 0 || h <= 0) {
        return;
    }
    const QLineF line = seam(size(), m_stacked, m_slant);
    QPolygonF first, second;
    if (m_stacked) {
        first << QPointF(0, 0) << QPointF(w, 0) << line.p2() << line.p1();
        second << line.p1() << line.p2() << QPointF(w, h) << QPointF(0, h);
    } else {
        first << QPointF(0, 0) << line.p1() << line.p2() << QPointF(0, h);
        second << line.p1() << QPointF(w, 0) << QPointF(w, h) << line.p2();
    }
    // Each half darkens away from the seam.
    const QPointF start(0, 0);
    // Both gradients span the whole item, not one half, so near the seam each is about midway
    // between its darker and lighter shades.
    const QPointF end = m_stacked ? QPointF(0, h) : QPointF(w, 0);
    QLinearGradient firstFill(start, end);
    firstFill.setColorAt(0, m_first.darker(125));
    firstFill.setColorAt(1, m_first.lighter(125));
    QLinearGradient secondFill(start, end);
    secondFill.setColorAt(0, m_second.lighter(125));
    secondFill.setColorAt(1, m_second.darker(125));
    painter->setPen(Qt::NoPen);
    painter->setBrush(firstFill);
    painter->drawPolygon(first);
    painter->setBrush(secondFill);
    painter->drawPolygon(second);
    // The seam softened: a few widening, fading strokes of white over it.
    for (int i = 0; i < 6; ++i) {
        QColor glow(255, 255, 255, 14);
        painter->setPen(QPen(glow, 4.0 + 6.0 * i, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(line);
    }
}
