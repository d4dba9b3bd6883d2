#pragma once

#include "utils/ReceiptRenderer.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QStringList>

// A ticket's ESC/POS bytes as they come out of the 58 mm printer, scaled to the item's width; the
// implicit height keeps the paper's proportions. With no bytes it shows an empty roll.
class ReceiptPreviewItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray ticket READ ticket WRITE setTicket NOTIFY ticketChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY ticketChanged)
    // The printed lines, top to bottom (see ReceiptRenderer::lines).
    Q_PROPERTY(QStringList lines READ lines NOTIFY ticketChanged)

public:
    static inline const QString kAccessibleName = QStringLiteral("小票预览");
    static inline const QString kEmptyText = QStringLiteral("暂无小票");

    explicit ReceiptPreviewItem(QQuickItem* parent = nullptr);

    QByteArray ticket() const { return m_ticket; }
    void setTicket(const QByteArray& ticket);
    bool isEmpty() const { return m_ticket.isEmpty(); }
    QStringList lines() const { return m_lines; }
    // The rendering at the printer's resolution; null when empty.
    const QImage& image() const { return m_image; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void ticketChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void updateImplicitSize();
    void updateAccessible();

    QByteArray m_ticket;
    QImage m_image;
    QStringList m_lines;
};
