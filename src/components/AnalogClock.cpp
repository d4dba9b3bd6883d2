/*
 * Draws a clock face that a one-second timer keeps current: each tick only requests a repaint, and
 * paint() reads the time afresh, so a late or dropped tick never makes the hands drift.
 */
#include "AnalogClock.h"

#include "core/support/Clock.h"

#include <QPainter>
#include <QtMath>

AnalogClock::AnalogClock(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
    m_tick.start();
}

void AnalogClock::paint(QPainter* painter) {
    const qreal side = std::min(width(), height());
    if (side <= 0) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre, the hands can turn about (0, 0).
    painter->translate(width() / 2, height() / 2);
    const qreal r = side / 2;

    painter->setPen(QPen(Qt::black, r * 0.03));
    painter->setBrush(Qt::white);
    painter->drawEllipse(QPointF(0, 0), r * 0.97, r * 0.97);

    QFont font = painter->font();
    font.setPixelSize(int(r * 0.16));
    painter->setFont(font);
    for (int hour = 1; hour <= 12; ++hour) {
        const qreal angle = qDegreesToRadians(hour * 30.0);
        // Y grows downwards, hence the minus: hour 3 is 90°, giving (0.76 r, 0), and hour 12 lands
        // at the top.
        const QPointF at(r * 0.76 * std::sin(angle), -r * 0.76 * std::cos(angle));
        const QRectF box(at.x() - r * 0.15, at.y() - r * 0.12, r * 0.3, r * 0.24);
        painter->drawText(box, Qt::AlignCenter, QString::number(hour));
    }

    const QTime now = Clock::now().time();
    const auto hand = [&](qreal degrees, qreal length, qreal thickness) {
        painter->save();
        painter->rotate(degrees);
        painter->setPen(QPen(Qt::black, thickness, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(0, r * 0.08), QPointF(0, -length));
        painter->restore();
    };
    // The hour hand creeps with the minutes: 15:30 gives (3 + 0.5) * 30 = 105°.
    hand((now.hour() % 12 + now.minute() / 60.0) * 30.0, r * 0.45, r * 0.06);
    hand((now.minute() + now.second() / 60.0) * 6.0, r * 0.65, r * 0.04);
    hand(now.second() * 6.0, r * 0.75, r * 0.015);
    // Drawn last so that the hub covers the crossing hands.
    painter->setBrush(Qt::black);
    painter->drawEllipse(QPointF(0, 0), r * 0.04, r * 0.04);
}
