/*
 * A QML item that owns a parsed formula text with its pixel size and colour, and keeps the layout
 * that paint() draws. The source and its spoken form both come from the same formula object, which
 * is why plainText has no signal of its own and is announced by sourceChanged.
 */
#pragma once

#include "TexFormula.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

// A text with $…$ and $$…$$ formulas (see TexFormula), sized to its content; its accessible name is
// how the formula reads.
class TexFormulaItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY sourceChanged)

public:
    explicit TexFormulaItem(QQuickItem* parent = nullptr);

    QString source() const { return m_formula.source(); }
    void setSource(const QString& source);
    qreal pixelSize() const { return m_pixelSize; }
    void setPixelSize(qreal pixelSize);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QString plainText() const { return m_formula.plainText(); }

    // What paint() draws, for the current size.
    const TexLayout& currentLayout() const { return m_layout; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void pixelSizeChanged();
    void colorChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    TexStyle style() const;
    void relayout();
    void updateAccessible();

    // Holds the source text as well as its reading, so the item keeps no second copy that could
    // drift from it.
    TexFormula m_formula;
    qreal m_pixelSize = 16;
    QColor m_color = Qt::black;
    // currentLayout() returns a reference to this member, so a caller sees later changes through
    // it and must not keep it beyond the item's life.
    TexLayout m_layout;
};
