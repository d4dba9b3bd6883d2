#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

class QPainter;

// The bottom layer of the line chart: the horizontal axis along the bottom edge, right of the axis area.
class BrnLineYPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal axisLeft READ axisLeft WRITE setAxisLeft NOTIFY axisLeftChanged)

public:
    explicit BrnLineYPainter(QQuickItem* parent = nullptr);

    static void paintTo(QPainter& painter, const QSizeF& size, qreal axisLeft = 30);
    void paint(QPainter* painter) override;

    qreal axisLeft() const { return m_axisLeft; }
    void setAxisLeft(qreal left);

Q_SIGNALS:
    void axisLeftChanged();

private:
    qreal m_axisLeft = 30;
};
