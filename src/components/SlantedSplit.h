#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPolygonF>
#include <QQuickPaintedItem>

// A background split in two by a slanted line, each half a gradient of its colour, the seam softened.
// Side by side (the line from `slant` right of the top centre to `slant` left of the bottom centre, first
// colour left) or, stacked, one above the other (the line across the middle, first colour above).
class SlantedSplit : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool stacked READ stacked WRITE setStacked NOTIFY changed)
    Q_PROPERTY(qreal slant READ slant WRITE setSlant NOTIFY changed)
    Q_PROPERTY(QColor firstColor READ firstColor WRITE setFirstColor NOTIFY changed)
    Q_PROPERTY(QColor secondColor READ secondColor WRITE setSecondColor NOTIFY changed)

public:
    explicit SlantedSplit(QQuickItem* parent = nullptr);

    bool stacked() const { return m_stacked; }
    void setStacked(bool stacked);
    qreal slant() const { return m_slant; }
    void setSlant(qreal slant);
    QColor firstColor() const { return m_first; }
    void setFirstColor(const QColor& color);
    QColor secondColor() const { return m_second; }
    void setSecondColor(const QColor& color);

    // The seam's two ends for a size (tests and the painter share it).
    static QLineF seam(const QSizeF& size, bool stacked, qreal slant);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    bool m_stacked = false;
    qreal m_slant = 50;
    QColor m_first = QColor(0x1E, 0x6F, 0xFF);
    QColor m_second = QColor(0xF5, 0x3F, 0x3F);
};
