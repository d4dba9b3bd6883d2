#pragma once

#include "RawPrinter.h"
#include "models/OrderInf.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <memory>

// The two paper tickets and their way to the counter's printer ("XP-58", else "XP-58-1").
class TicketPrinter {
public:
    static inline const QString kFirstPrinter = QStringLiteral("XP-58");
    static inline const QString kFallbackPrinter = QStringLiteral("XP-58-1");

    // The settlement ticket ("结算单") of an order.
    static QByteArray generateTicket(const OrderInf& order, const QString& nickname);
    // The dish-return ticket ("退菜单") of one line taken off an order.
    static QByteArray generateRefundTicket(const OrderInf& order, const OrderDetail& line,
                                           const QString& nickname);

    // Build and send on the printing thread, one ticket after another; the caller is not told the outcome
    // (the future is for tests).
    static QFuture<void> printOrder(const OrderInf& order, const QString& nickname);
    static QFuture<void> printMinusGoods(const OrderInf& order, const OrderDetail& line,
                                         const QString& nickname);

    // Sends to the first printer, and once to the fallback when the first does not answer "success".
    static void send(const QByteArray& ticket);

    static void setRawPrinter(std::shared_ptr<RawPrinter> printer);
    static void setCapabilitiesFile(const QString& file);
};
