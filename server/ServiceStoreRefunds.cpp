// The stand-in's refunds of paid orders, whole or one dish at a time, their records, and the demo stores'
// orders to try them on.
#include "ServiceStore.h"
#include "ServiceValues.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Used at two levels: as a line's payStatus and as the whole order's refundSta. The partly
// refunded state is set on the order alone.
const QString kRefunded = QStringLiteral("0005");
const QString kPartly = QStringLiteral("0010");
const QString kBadAmount = QStringLiteral("退款金额有误");
// Stands for a database failure, as against a refusal with a reason. upgradeHistoryRefunds() tells
// the two apart by comparing with this text, so no refusal may share it.
const QString kBusy = QStringLiteral("系统繁忙");

// A line's amount: its price times its count (one when it has none).
double dishAmount(const QJsonObject& line) {
    // "17.5" with a count of 2 gives 35. A price that cannot be read counts as 0.
    const double price = values::money(line.value(QStringLiteral("goodsAmt"))).value_or(0);
    const double count = values::money(line.value(QStringLiteral("goodsSum"))).value_or(1);
    return values::twoDecimalRounding(price * count);
}

// What a dish brings back of the amount paid: its share of all the lines, refunded ones included, so that
// a dish's share does not change with what was refunded before.
std::optional<qint64> dishShareCents(const QJsonObject& order, const QJsonObject& line) {
    double total = 0;
    for (const QJsonValue& each : order.value(QStringLiteral("orderDetailList")).toArray()) {
        total += dishAmount(each.toObject());
    }
    total = values::twoDecimalRounding(total);
    const double paid = values::money(order.value(QStringLiteral("orderAmt"))).value_or(0);
    // With lines of 20, 30 and 50 and 90 paid after a discount, the first dish brings back 20 /
    // 100 * 90 = 18.
    const double share = dishAmount(line) / total * paid;
    // Lines that add up to 0 make the division give NaN or infinity; there is no share then, and
    // applyRefund() turns the request down.
    return std::isfinite(share) ? std::optional<qint64>(values::twoDecimalCents(share)) : std::nullopt;
}

}  // namespace

// Wraps applyRefund() in a transaction of its own and answers with an empty string on success,
// otherwise with the text of the refusal. Code that already holds a transaction calls
// applyRefund() directly.
QString ServiceStore::refund(const QString& storeCd, const RefundAsk& ask) {
    settleDuePayments();  // a payment the customer confirmed counts as made
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return kBusy;
    }
    const QString refused = applyRefund(storeCd, ask, QDateTime::currentDateTime());
    if (!refused.isEmpty()) {
        // Takes back what applyRefund() may have written before it failed, such as a refund row
        // without the changed order.
        database.rollback();
        return refused;
    }
    if (!database.commit()) {
        database.rollback();
        return kBusy;
    }
    return QString();
}

// Makes two writes, the refund's row and the order's body, and does not undo the first if the
// second fails: the caller must hold a transaction and roll it back on any answer that is not
// empty. The refusals with a reason all come before the first write.
QString ServiceStore::applyRefund(const QString& storeCd, const RefundAsk& ask, const QDateTime& at) {
    auto order = storedOrder(storeCd, ask.merOrderNo);
    // An unpaid order has no payment number: it is named with an empty one.
    if (!order || order->value(QStringLiteral("payOrderNo")).toString() != ask.payOrderNo) {
        return QStringLiteral("订单不存在");
    }
    // A refund leaves the order's payStatus at "0000" and records itself in refundSta, so a partly
    // refunded order still passes here for its next dish.
    if (order->value(QStringLiteral("payStatus")).toString() != QLatin1String("0000")) {
        return QStringLiteral("订单未支付");
    }
    if (order->value(QStringLiteral("payType")).toString() == QLatin1String("TX7700")) {
        return QStringLiteral("余额支付不支持退款");
    }
    // A refund's own record: paying it back again would refund the order twice.
    if (order->value(QStringLiteral("payType")).toString() == QLatin1String("TX9600")) {
        return QStringLiteral("退款订单不支持退款");
    }
    const qint64 paidCents =
        values::twoDecimalCents(values::money(order->value(QStringLiteral("orderAmt"))).value_or(0));
    QSqlQuery q(db());
    // The rows of earlier refunds decide what is left, not the marks on the order. With no rows
    // the sum is NULL, which COALESCE turns into 0.
    q.prepare(
        QStringLiteral("SELECT COALESCE(SUM(amount_cents), 0) FROM refunds WHERE store_cd = ? AND"
                       " mer_order_no = ? AND pay_order_no = ?"));
    q.addBindValue(storeCd);
    q.addBindValue(ask.merOrderNo);
    q.addBindValue(ask.payOrderNo);
    if (!q.exec() || !q.next()) {
        return kBusy;
    }
    // With 9000 cents paid and 1800 refunded, 7200 are left.
    const qint64 left = paidCents - q.value(0).toLongLong();
    QJsonArray lines = order->value(QStringLiteral("orderDetailList")).toArray();
    // toObject() gives a copy, so the changed line has to be assigned back through the reference
    // to reach the array.
    const auto markRefunded = [](QJsonValueRef line) {
        QJsonObject changed = line.toObject();
        changed.insert(QStringLiteral("payStatus"), kRefunded);
        line = changed;
    };
    qint64 amount = 0;
    if (!ask.dish) {
        // The whole amount paid must be asked for, even after dishes were refunded; what goes back
        // is the rest. In the example above 9000 is asked and 7200 refunded.
        if (ask.askedCents != paidCents) {
            return kBadAmount;
        }
        if (left <= 0) {
            return QStringLiteral("订单已全额退款");
        }
        amount = left;
        for (QJsonValueRef line : lines) {
            markRefunded(line);
        }
    } else {
        const auto line = std::find_if(lines.begin(), lines.end(), [&ask](const QJsonValue& stored) {
            // A request without a lineInd matches no line, whatever the stored ones hold.
            return ask.lineInd && values::integer(stored[QStringLiteral("ind")]) == ask.lineInd;
        });
        if (line == lines.end()) {
            return QStringLiteral("菜品不存在");
        }
        if ((*line)[QStringLiteral("payStatus")].toString() == kRefunded) {
            return QStringLiteral("该菜品已退款");
        }
        const auto share = dishShareCents(*order, line->toObject());
        // The caller must name the very share worked out here, so both sides have to start from
        // the same stored order.
        if (!share || ask.askedCents != share) {
            return kBadAmount;
        }
        if (left <= 0) {
            return QStringLiteral("订单已全额退款");
        }
        // The shares are rounded: the last dishes get what is left.
        amount = std::min(*share, left);
        // Marked even when the amount was cut to what was left: of 2000 cents in three shares of
        // 667, the third dish gets 666.
        markRefunded(*line);
    }
    // Needed beside the sum, since rounding can leave a cent: 1000 cents over three equal dishes
    // give 333 each, 999 in all. With every line marked the order still counts as fully refunded.
    const bool allLines = std::all_of(lines.begin(), lines.end(), [](const QJsonValue& line) {
        return line[QStringLiteral("payStatus")].toString() == kRefunded;
    });
    order->insert(QStringLiteral("orderDetailList"), lines);
    order->insert(QStringLiteral("refundSta"), left - amount <= 0 || allLines ? kRefunded : kPartly);
    // The statistics count a refund on this day.
    order->insert(QStringLiteral("updatedTime"), at.toString(QStringLiteral("yyyyMMddHHmmss")));
    // The next refund of this order adds up these rows, so the amount stored is the one given
    // back, not the one asked for.
    q.prepare(
        QStringLiteral("INSERT INTO refunds (store_cd, mer_order_no, pay_order_no, refund_date, refund_time,"
                       " amount_cents) VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(storeCd);
    q.addBindValue(ask.merOrderNo);
    q.addBindValue(ask.payOrderNo);
    q.addBindValue(at.toString(QStringLiteral("yyyyMMdd")));
    q.addBindValue(at.toString(QStringLiteral("HHmmss")));
    q.addBindValue(amount);
    if (!q.exec()) {
        qWarning("refunds: %s", qPrintable(q.lastError().text()));
        return kBusy;
    }
    // Saves the marked lines and the new refundSta together. A failure here answers busy, and the
    // caller's rollback removes the row inserted above.
    return writeOrderBody(storeCd, ask.merOrderNo, *order) ? QString() : kBusy;
}

// Builds the request a cashier would make from the order as stored and dates it shortly after the
// payment. Like applyRefund() it relies on the caller's transaction.
QString ServiceStore::seedRefund(const QString& storeCd, const QString& merOrderNo, bool partly,
                                 const QDateTime& latest) {
    const auto order = storedOrder(storeCd, merOrderNo);
    const QDateTime paidAt =
        order ? QDateTime::fromString(order->value(QStringLiteral("payDate")).toString() +
                                          order->value(QStringLiteral("payTime")).toString(),
                                      QStringLiteral("yyyyMMddHHmmss"))
              : QDateTime();
    // An order that is not there ends here as well, with the same answer as one without a pay
    // time.
    if (!paidAt.isValid()) {
        return QStringLiteral("订单未支付");
    }
    // On the pay day: the statistics count the refund there, as they did before it had a record.
    QDateTime at = std::min(paidAt.addSecs(10 * 60), QDateTime(paidAt.date(), QTime(23, 59, 59)));
    if (latest.isValid()) {
        // The refund is not later than the latest time allowed, but the pay time wins over both.
        // Paid at 13:05 it would be 13:15; a latest time of 13:10 gives 13:10, one of 13:00 gives
        // 13:05.
        at = std::max(paidAt, std::min(at, latest));
    }
    const QJsonArray lines = order->value(QStringLiteral("orderDetailList")).toArray();
    // Starts as a refund of the whole order, which asks for the full amount paid.
    RefundAsk ask{
        merOrderNo, order->value(QStringLiteral("payOrderNo")).toString(), false, std::nullopt,
        values::twoDecimalCents(values::money(order->value(QStringLiteral("orderAmt"))).value_or(0))};
    // A single dish is the whole order.
    if (partly && lines.size() > 1) {
        ask.dish = true;
        ask.lineInd = values::integer(lines.first()[QStringLiteral("ind")]);
        // When no share can be worked out the request goes on without an amount, and applyRefund()
        // refuses it.
        ask.askedCents = dishShareCents(*order, lines.first().toObject());
    }
    return applyRefund(storeCd, ask, at);
}

// Gathers the orders first and refunds them afterwards, all in one transaction. An order that gets
// its record here is not found again by a later run, because the query takes those without any.
bool ServiceStore::upgradeHistoryRefunds() {
    // Only the history's own orders: refunded ones without any refund, which the service would refund.
    // One paid from a balance stays as it is: it cannot be refunded again anyway.
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return false;
    }
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SELECT owner, body FROM documents WHERE kind = 'orderHistory'"))) {
        database.rollback();
        return false;
    }
    // Read out in full, because the same query object is prepared anew below.
    QList<std::pair<QString, QString>> histories;  // store, last day
    while (q.next()) {
        const QJsonObject seeded = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        histories.append({q.value(0).toString(), seeded.value(QStringLiteral("lastDay")).toString()});
    }
    struct Marked {
        QString storeCd;
        QString number;
        bool partly;
    };
    QList<Marked> marked;
    // Matches on store and order number, so an order with even one refund row is left alone.
    q.prepare(
        QStringLiteral("SELECT mer_order_no, refund_sta FROM orders o WHERE store_cd = ? AND created_at <= ?"
                       " AND pay_status = '0000' AND refund_sta IN ('0005', '0010')"
                       " AND pay_type NOT IN ('TX7700', 'TX9600') AND NOT EXISTS (SELECT 1 FROM refunds r"
                       " WHERE r.store_cd = o.store_cd AND r.mer_order_no = o.mer_order_no)"
                       " ORDER BY created_at, mer_order_no"));
    for (const auto& [storeCd, lastDay] : histories) {
        q.addBindValue(storeCd);
        // The last second of the history's last day; orders placed on later days are not touched.
        q.addBindValue(lastDay + QStringLiteral("235959"));
        if (!q.exec()) {
            database.rollback();
            return false;
        }
        while (q.next()) {
            // Collected before any refund is made, as the refunds change the orders being read
            // here.
            marked.append({storeCd, q.value(0).toString(), q.value(1).toString() == kPartly});
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const Marked& each : marked) {
        const QString refused = seedRefund(each.storeCd, each.number, each.partly, now);
        // A database failure undoes the whole upgrade, so that it can be run again in full.
        if (refused == kBusy) {
            database.rollback();
            return false;
        }
        // A refusal concerns one order. Nothing has been written for it by then, so the others can
        // go on.
        if (!refused.isEmpty()) {
            qWarning("history refunds: %s left as it is: %s", qPrintable(each.number), qPrintable(refused));
        }
    }
    return database.commit();
}

// Oldest first, by the order of insertion. A failed query gives an empty list, the same as a
// payment without refunds.
QList<ServiceStore::RefundRecord> ServiceStore::refunds(const QString& storeCd, const QString& payOrderNo) {
    QList<RefundRecord> records;
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("SELECT refund_date, refund_time, amount_cents FROM refunds WHERE store_cd = ? AND"
                       " pay_order_no = ? ORDER BY id"));
    q.addBindValue(storeCd);
    q.addBindValue(payOrderNo);
    if (q.exec()) {
        while (q.next()) {
            records.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
        }
    }
    return records;
}

// The first one for S1001 is "99990000000000" + "01" + "0001", as long as a placed order's number
// with a four-digit serial.
QString ServiceStore::refundDemoNumber(const QString& storeCd, int which) {
    // Never a placed order's: those begin with the time they were placed.
    return QStringLiteral("99990000000000") + storeCd.right(2) +
           QStringLiteral("%1").arg(which, 4, 10, QLatin1Char('0'));
}

// Each store is seeded in a transaction of its own, so a failure at the second leaves the first
// one's orders in place.
bool ServiceStore::seedRefundDemo(const QDateTime& now) {
    struct Trial {
        int lines;
        const char* payType;  // empty: not paid
        // Line numbers as in "ind", counted from 1 and refunded in this order.
        QList<qint64> dishesRefunded;
        bool wholeRefunded;
    };
    // One for each answer a refund can meet: paid with nothing refunded, two of four dishes
    // refunded, refunded in full, paid from a balance and not paid at all. applyRefund() refuses
    // the last two. The position in the list sets the order's number, table and times.
    const Trial trials[] = {{3, "TX4558", {}, false},
                            {4, "TX4558", {1, 2}, false},
                            {2, "TX6666", {}, true},
                            {2, "TX7700", {}, false},
                            {2, "", {}, false}};
    // Today's, also when seeded just after midnight.
    const QDateTime dayStart(now.date(), QTime(0, 0));
    // At 00:20, 55 minutes ago would be yesterday, so midnight is taken instead.
    const auto ago = [&](int minutes) { return std::max(now.addSecs(-60 * minutes), dayStart); };
    const DemoData::Member& payer = DemoData::members().front();
    QSqlDatabase database = db();
    for (const char* store : {"S1001", "S1002"}) {
        const QString storeCd = QString::fromLatin1(store);
        // The first number stands for all of them, since a store's demo orders are committed
        // together.
        if (!storeExists(storeCd) || orderNumberTaken(refundDemoNumber(storeCd, 1))) {
            continue;
        }
        QSqlQuery q(database);
        q.prepare(QStringLiteral("SELECT mer_cd, cashier_mode FROM stores WHERE store_cd = ?"));
        q.addBindValue(storeCd);
        if (!q.exec() || !q.next()) {
            return false;
        }
        const QString merCd = q.value(0).toString();
        // Stays empty for a store without tables, and the orders then name none.
        const QList<DiningTable> tables =
            q.value(1).toString() == QLatin1String("table") ? this->tables(storeCd) : QList<DiningTable>();
        if (!database.transaction()) {
            return false;
        }
        const auto fail = [&database](const char* what) {
            qWarning("refund demo: %s", what);
            database.rollback();
            return false;
        };
        for (int which = 1; which <= int(std::size(trials)); ++which) {
            const Trial& trial = trials[which - 1];
            const QString number = refundDemoNumber(storeCd, which);
            // The first order is placed 55 minutes ago and the fifth 35. Each payment follows two
            // minutes later, from ago(58 - which * 5), unless midnight holds both back.
            const QString created = ago(60 - which * 5).toString(QStringLiteral("yyyyMMddHHmmss"));
            // Trial 1 sits at the first table, trial 2 at the second and so on, so a store with
            // tables needs at least as many as there are trials.
            const QJsonObject table =
                tables.isEmpty() ? QJsonObject()
                                 : QJsonObject{{QStringLiteral("tableInd"), tables[which - 1].tableInd},
                                               {QStringLiteral("tableName"), tables[which - 1].tableName}};
            QJsonObject order = DemoData::order(merCd, storeCd, number, created, trial.lines, table);
            order.insert(QStringLiteral("ext3"), QString::number(9000 + which));
            if (which == 1) {
                // A manual discount: the dishes' shares are not their prices.
                const double sum = order.value(QStringLiteral("orderSumAmt")).toDouble();
                order.insert(QStringLiteral("discountAmt"), 3);
                // With dishes for 60 this leaves 57 to pay, and a dish of 20 then brings back 19.
                order.insert(QStringLiteral("orderAmt"), values::cents(sum - 3));
                order.insert(QStringLiteral("discountInfo"), QStringLiteral("{\"manualAmt\":3}"));
            }
            const QString payType = QString::fromLatin1(trial.payType);
            if (payType == QLatin1String("TX7700")) {
                order.insert(QStringLiteral("memberCd"), QString::fromUtf8(payer.memberCd));
                order.insert(QStringLiteral("memberName"), QString::fromUtf8(payer.name));
                order.insert(QStringLiteral("memberPhone"), QString::fromUtf8(payer.phone));
            }
            // Taken after the discount, so that the payment and the full refund below both use the
            // amount really due.
            const qint64 paidCents =
                values::twoDecimalCents(order.value(QStringLiteral("orderAmt")).toDouble());
            QString payOrderNo;
            // Without a payment the number stays empty, which is how applyRefund() expects an
            // unpaid order to be named.
            if (!payType.isEmpty()) {
                const QDateTime paidAt = ago(58 - which * 5);
                payOrderNo = insertPayment(storeCd, number, payType, paidCents, paidAt);
                if (payOrderNo.isEmpty()) {
                    return fail("payment");
                }
                order = markedPaid(order, payType, payOrderNo, paidAt);
            }
            // Has to be stored before the refunds below, which read it from the database.
            if (!addOrder(storeCd, number, created, order, trial.lines)) {
                return fail("order");
            }
            // Refunded as the cashier would have: through the refund itself.
            int minutesAgo = 30;
            for (const qint64 ind : trial.dishesRefunded) {
                // Read again for every dish, because the refund before it has rewritten the order.
                const QJsonObject stored = storedOrder(storeCd, number).value_or(QJsonObject());
                // "ind" counts from 1 and the array from 0.
                const QJsonObject line =
                    stored.value(QStringLiteral("orderDetailList"))[int(ind - 1)].toObject();
                const RefundAsk ask{number, payOrderNo, true, ind, dishShareCents(stored, line)};
                // The dishes go back 20 and then 10 minutes ago, both after the payment of 48
                // minutes ago.
                if (!applyRefund(storeCd, ask, ago(minutesAgo -= 10)).isEmpty()) {
                    return fail("dish refund");
                }
            }
            // Asks for the full amount 15 minutes ago; this order was paid 43 minutes ago.
            if (trial.wholeRefunded &&
                !applyRefund(storeCd, {number, payOrderNo, false, std::nullopt, paidCents}, ago(15))
                     .isEmpty()) {
                return fail("refund");
            }
        }
        if (!database.commit()) {
            return fail("commit");
        }
    }
    return true;
}
