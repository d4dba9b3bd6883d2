/*
 * Shows a formula as an item by keeping a finished layout that paint only has to draw. A new
 * source, pixel size or width goes through relayout, which refreshes both the layout and the
 * implicit size; a new colour only repaints. The accessible name follows the source and is set
 * again when the component completes.
 */
#include "TexFormulaItem.h"

#include <QtQml/qqml.h>
#include <QAccessible>
#include <QMetaType>

TexFormulaItem::TexFormulaItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Gives the item a layout and an implicit size before any property is set.
    relayout();
}

void TexFormulaItem::setSource(const QString& source) {
    if (source == m_formula.source()) {
        return;
    }
    m_formula = TexFormula(source);
    relayout();
    updateAccessible();
    Q_EMIT sourceChanged();
}

void TexFormulaItem::setPixelSize(qreal pixelSize) {
    // Sizes of zero or less are ignored and the previous one stays.
    if (qFuzzyCompare(pixelSize, m_pixelSize) || pixelSize <= 0) {
        return;
    }
    m_pixelSize = pixelSize;
    relayout();
    Q_EMIT pixelSizeChanged();
}

void TexFormulaItem::setColor(const QColor& color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void TexFormulaItem::paint(QPainter* painter) {
    TexFormula::paint(painter, m_layout, m_color);
}

void TexFormulaItem::componentComplete() {
    QQuickPaintedItem::componentComplete();
    updateAccessible();
}

void TexFormulaItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Display formulas are centred in the item's width, so only a width change moves them.
    if (newGeometry.width() != oldGeometry.width()) {
        relayout();
    }
}

TexStyle TexFormulaItem::style() const {
    TexStyle style;
    style.pixelSize = m_pixelSize;
    return style;
}

void TexFormulaItem::relayout() {
    const TexStyle current = style();
    // The implicit size comes from a layout without a given width. Taken from the one below, it
    // could never be narrower than the current width, and an item following its implicit width
    // would not shrink for a shorter formula.
    const QSizeF natural = m_formula.layout(current).size;
    m_layout = m_formula.layout(current, width());
    setImplicitSize(natural.width(), natural.height());
    update();
}

void TexFormulaItem::updateAccessible() {
    // Qt Quick sets an item's accessible name only through the QML attached object, found here by its
    // registered type so no private header is needed.
    const QMetaObject* meta = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!meta) {
        return;
    }
    QObject* attached = qmlAttachedPropertiesObject(this, qmlAttachedPropertiesFunction(this, meta), true);
    if (attached) {
        attached->setProperty("role", QVariant::fromValue(QAccessible::StaticText));
        attached->setProperty("name", plainText());
    }
}
