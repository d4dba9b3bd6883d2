/*
 * Paints the chart's horizontal axis as a thin line along the bottom edge, from axisLeft to the
 * right edge, and repaints when axisLeft changes.
 */
#include "BrnLineYPainter.h"

#include "BrnLineGeometry.h"

#include <QPainter>

BrnLineYPainter::BrnLineYPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void BrnLineYPainter::paintTo(QPainter& painter, const QSizeF& size, qreal axisLeft) {
    constexpr qreal width = 0.5;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(brnline::kDarkGrey, width));
    // Half the width up, so the whole line lies inside the layer.
    const qreal y = size.height() - width / 2;
    // At a height of 100 the line is centred on 99.75 and covers 99.5 to 100.
    painter.drawLine(QPointF(axisLeft, y), QPointF(size.width(), y));
    painter.restore();
}

void BrnLineYPainter::paint(QPainter* painter) {
    paintTo(*painter, size(), m_axisLeft);
}

void BrnLineYPainter::setAxisLeft(qreal left) {
    if (left != m_axisLeft) {
        m_axisLeft = left;
        Q_EMIT axisLeftChanged();
        update();
    }
}
