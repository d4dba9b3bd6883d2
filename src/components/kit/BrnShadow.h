#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

// A blurred rounded-box shadow (Qt 6.4 has no shadow effect). The box lies `margin` inside the item, so
// the item is laid out with that margin around the box it shades.
class BrnShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY changed)
    Q_PROPERTY(qreal margin READ margin NOTIFY changed)

public:
    explicit BrnShadow(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offset);
    qreal margin() const;

    // The shadow of a box of this size, with the box `margin` inside the picture.
    static QImage render(const QSizeF& box, const QColor& color, qreal radius, qreal blur, qreal offsetY);

Q_SIGNALS:
    void changed();

private:
    void changedLook();

    QColor m_color{0, 0, 0, 153};
    qreal m_radius = 3;
    qreal m_blur = 4;
    qreal m_offsetY = 2;
    QImage m_cache;
};
