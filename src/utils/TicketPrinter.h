#pragma once

#include "PrintQueue.h"
#include "RawPrinter.h"
#include "models/OrderInf.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>

#include <memory>

// The two paper tickets and their way to the counter's printer ("XP-58", else "XP-58-1").
class TicketPrinter {
public:
    static inline const QString kFirstPrinter = PrintQueue::kFirstPrinter;
    static inline const QString kFallbackPrinter = PrintQueue::kFallbackPrinter;

    // A sale made while the service was out: its local number and time, printed under the title.
    struct OfflineMark {
        QString localNo;
        QDateTime soldAt;
    };
    // The settlement ticket ("结算单") of an order; an offline sale's says "离线单" with its number and time.
    static QByteArray generateTicket(const OrderInf& order, const QString& nickname,
                                     const std::optional<OfflineMark>& offline = std::nullopt);
    // The dish-return ticket ("退菜单") of one line taken off an order.
    static QByteArray generateRefundTicket(const OrderInf& order, const OrderDetail& line,
                                           const QString& nickname);

    // Build and send on the printing thread, one ticket after another, through the print queue; the caller
    // is not told the outcome (the future is for tests). The kind names the job in the queue.
    static QFuture<void> printOrder(const OrderInf& order, const QString& nickname,
                                    PrintQueue::Kind kind = PrintQueue::Kind::settlement);
    static QFuture<void> printOfflineOrder(const OrderInf& order, const QString& nickname,
                                           const QString& localNo, const QDateTime& soldAt);
    static QFuture<void> printMinusGoods(const OrderInf& order, const OrderDetail& line,
                                         const QString& nickname);

    // Sends to the first printer, and once to the fallback when the first does not answer "success".
    static void send(const QByteArray& ticket);

    static void setRawPrinter(std::shared_ptr<RawPrinter> printer);
    static void setCapabilitiesFile(const QString& file);
};
