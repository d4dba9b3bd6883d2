/*
 * Renders a ticket once per change and afterwards only scales the stored image. setTicket hands
 * the bytes to ReceiptRenderer and keeps its image and lines, which the implicit size, the
 * accessible description and paint then read. Sizing and painting derive the same scale from the
 * width, so the implicit height matches the drawn paper at any positive width.
 */
#include "ReceiptPreviewItem.h"

#include <QtQml/qqml.h>
#include <QAccessible>
#include <QMetaType>
#include <QPainter>

#include <algorithm>

namespace {

// The empty roll's height at the printer's resolution, before scaling.
constexpr int kEmptyHeightDots = 160;

}  // namespace

ReceiptPreviewItem::ReceiptPreviewItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    updateImplicitSize();
}

// Equal bytes return before rendering. The image, lines and implicit size are replaced before the
// signal, so a handler that reads them gets the new ticket.
void ReceiptPreviewItem::setTicket(const QByteArray& ticket) {
    if (ticket == m_ticket) {
        return;
    }
    m_ticket = ticket;
    const ReceiptRenderer rendered(m_ticket);
    m_image = rendered.image();
    m_lines = rendered.lines();
    updateImplicitSize();
    updateAccessible();
    update();
    Q_EMIT ticketChanged();
}

void ReceiptPreviewItem::paint(QPainter* painter) {
    const qreal scale = width() / ReceiptRenderer::kWidthDots;
    if (scale <= 0) {
        return;
    }
    if (m_image.isNull()) {
        // The half-pixel inset centres the one-pixel outline on whole pixels inside the item. At
        // scale 0.5 the empty paper is at most 80 high.
        const QRectF paper(0.5, 0.5, width() - 1, std::min(height(), kEmptyHeightDots * scale) - 1);
        painter->fillRect(paper, Qt::white);
        QPen edge(QColor(0xbb, 0xbb, 0xbb), 1);
        edge.setDashPattern({4, 3});
        painter->setPen(edge);
        painter->drawRect(paper);
        QFont font(ReceiptRenderer::fontFamily());
        // QFont rejects a pixel size of 0, which truncation gives for scales below 1/24.
        font.setPixelSize(std::max(1, int(24 * scale)));
        painter->setFont(font);
        painter->setPen(QColor(0x99, 0x99, 0x99));
        painter->drawText(paper, Qt::AlignCenter, kEmptyText);
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), m_image.height() * scale), m_image);
}

void ReceiptPreviewItem::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // Needed for an item whose ticket stays empty, since setTicket returns early then and never
    // sets the name.
    updateAccessible();
}

void ReceiptPreviewItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The implicit height depends on the width alone, so height changes need no work.
    if (newGeometry.width() != oldGeometry.width()) {
        updateImplicitSize();
    }
}

void ReceiptPreviewItem::updateImplicitSize() {
    // The paper keeps its proportions at whatever width the page gives it; unsized, it is one dot a pixel.
    const qreal scale = width() > 0 ? width() / ReceiptRenderer::kWidthDots : 1.0;
    const int dots = m_image.isNull() ? kEmptyHeightDots : m_image.height();
    setImplicitSize(ReceiptRenderer::kWidthDots, dots * scale);
}

void ReceiptPreviewItem::updateAccessible() {
    // Qt Quick sets an item's accessible name only through the QML attached object, found here by its
    // registered type so no private header is needed.
    const QMetaObject* meta = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!meta) {
        return;
    }
    QObject* attached = qmlAttachedPropertiesObject(this, qmlAttachedPropertiesFunction(this, meta), true);
    if (attached) {
        attached->setProperty("role", QVariant::fromValue(QAccessible::Graphic));
        attached->setProperty("name", kAccessibleName);
        attached->setProperty("description", m_image.isNull() ? kEmptyText : m_lines.join(u'\n'));
    }
}
