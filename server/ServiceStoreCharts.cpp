// The statistics page's figures, from the stored orders: paid ones ("0000") count on their pay day, refunds
// on the day they were made; and the demo stores' sales of the last week.
#include "ServiceStore.h"
#include "ServiceValues.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Year, month and day at fixed width sort as text in calendar order, so the code below compares
// days as plain strings and uses them as hash keys.
const QString kDay = QStringLiteral("yyyyMMdd");

// Money is added up in whole cents, so long sums gather no floating-point error. An amount that
// does not read counts as 0 instead of stopping the figure.
qint64 centsOf(const QJsonValue& value) {
    return values::twoDecimalCents(values::money(value).value_or(0));
}

// "?, ?, ?" for a list of values bound one by one.
QString placeholders(qsizetype count) {
    // A count of 0 would leave "IN ()" with nothing to match, so callers deal with an empty store
    // list before they build their SQL.
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

// The day of a time however it is written ("20260105…", "2026-01-05 10:00:00").
QString dayOf(const QString& time) {
    // Dropping the separators brings both spellings to the same text: "2026-01-05 10:00:00"
    // becomes "20260105100000", then "20260105". Month and day must be zero-padded for this to
    // hold; a time without digits gives an empty day.
    QString digits;
    for (const QChar c : time) {
        if (c.isDigit()) {
            digits.append(c);
        }
    }
    return digits.left(8);
}

// Used only when a figure goes into the JSON, after the adding is done: 1250 cents become 12.5.
double amountOf(qint64 cents) {
    return double(cents) / 100.0;
}

}  // namespace

// A failed query gives an empty list, just as a merchant without stores does; the sales figures
// over such a list are then zero or empty.
QStringList ServiceStore::merchantStores(const QString& merCd) {
    QStringList stores;
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT store_cd FROM stores WHERE mer_cd = ? ORDER BY store_cd"));
    q.addBindValue(merCd);
    if (q.exec()) {
        while (q.next()) {
            stores.append(q.value(0).toString());
        }
    }
    return stores;
}

// Selects in two steps: the SQL narrows by store, status and placing time, then the pay day is
// read from each order's JSON body and checked against both bounds, inclusive. A failed query is
// logged and gives no orders, so callers cannot tell it from a time without sales.
QList<ServiceStore::PaidOrder> ServiceStore::paidOrders(const QStringList& stores, const QString& firstDay,
                                                        const QString& lastDay) {
    settleDuePayments();  // a payment the customer confirmed counts
    QList<PaidOrder> paid;
    if (stores.isEmpty()) {
        return paid;
    }
    // An order is paid after it was placed: the pay day bounds the placing from above only.
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT pro_id, body FROM orders WHERE store_cd IN (%1) AND pay_status = '0000'"
                             " AND created_at <= ?")
                  .arg(placeholders(stores.size())));
    // Values are bound by position: one per store in the order of the placeholders, then the time
    // limit last, as in the SQL text.
    for (const QString& store : stores) {
        q.addBindValue(store);
    }
    // Extends the day to its last second, so "20260105" becomes "20260105235959" and orders placed
    // during that day are still read.
    q.addBindValue(lastDay + QStringLiteral("235959"));
    if (!q.exec()) {
        qWarning("charts: %s", qPrintable(q.lastError().text()));
        return paid;
    }
    while (q.next()) {
        QJsonObject body = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        const QString day = body.value(QStringLiteral("payDate")).toString();
        // An order placed on the 4th and paid on the 5th passes the SQL for either day but counts
        // only for the 5th. A body without a pay date gives an empty text, which sorts before a
        // real day and is left out.
        if (day >= firstDay && day <= lastDay) {
            paid.append({q.value(0).toString(), day, std::move(body)});
        }
    }
    return paid;
}

// Adds up the order lines by dish name, so dishes of the same name from several stores or
// catalogue entries share one place in the ranking.
QJsonArray ServiceStore::hotGoods(const QStringList& stores, const QString& day, int limit) {
    struct Dish {
        QString name;
        double count = 0;
        qint64 cents = 0;
    };
    QHash<QString, Dish> dishes;
    for (const PaidOrder& order : paidOrders(stores, day, day)) {
        for (const QJsonValue& value : order.body.value(QStringLiteral("orderDetailList")).toArray()) {
            const QJsonObject line = value.toObject();
            if (line.value(QStringLiteral("payStatus")).toString() == QLatin1String("0005")) {
                continue;  // refunded
            }
            const QString name = line.value(QStringLiteral("goodsName")).toString();
            // A line without a readable quantity counts as one dish; without a readable price it
            // still counts towards the ranking but adds no money.
            const double count = values::money(line.value(QStringLiteral("goodsSum"))).value_or(1);
            const double price = values::money(line.value(QStringLiteral("goodsAmt"))).value_or(0);
            Dish& dish = dishes[name];
            dish.name = name;
            dish.count += count;
            // Rounded to cents line by line: half a portion at 12.50 adds 625.
            dish.cents += values::twoDecimalCents(price * count);
        }
    }
    QList<Dish> ranked = dishes.values();
    // The hash returns the dishes in no fixed order, so ties on the count are settled by amount
    // and then by name. Names are unique here, which keeps the list the same from one call to the
    // next.
    std::sort(ranked.begin(), ranked.end(), [](const Dish& a, const Dish& b) {
        if (a.count != b.count) {
            return a.count > b.count;
        }
        return a.cents != b.cents ? a.cents > b.cents : a.name < b.name;
    });
    QJsonArray list;
    for (const Dish& dish : ranked.mid(0, limit)) {
        // The best seller is the measure for the ratio: with 8 sold at the top, a dish sold 6
        // times gets 0.75. The ratio uses the unrounded count, while "sellCount" is rounded, so
        // 2.5 portions show as 3.
        const double top = ranked.first().count;
        list.append(QJsonObject{{QStringLiteral("goodsName"), dish.name},
                                {QStringLiteral("sellCount"), qRound64(dish.count)},
                                {QStringLiteral("sellAmt"), amountOf(dish.cents)},
                                {QStringLiteral("ratio"), top > 0 ? dish.count / top : 0.0}});
    }
    return list;
}

// The map keeps the hours ascending. Hours without sales are absent from the answer, unlike the
// empty days in salesByDay.
QJsonArray ServiceStore::salesByHour(const QStringList& stores, const QString& day) {
    std::map<int, std::pair<int, qint64>> hours;
    for (const PaidOrder& order : paidOrders(stores, day, day)) {
        // "184500" gives 18. A missing or unreadable time turns into 0 and a number outside the
        // day is moved to the nearest hour, so each paid order is counted somewhere and the bars
        // add up to the day's total.
        const int hour = order.body.value(QStringLiteral("payTime")).toString().left(2).toInt();
        auto& [count, cents] = hours[std::clamp(hour, 0, 23)];
        ++count;
        cents += centsOf(order.body.value(QStringLiteral("orderAmt")));
    }
    QJsonArray list;
    for (const auto& [hour, sales] : hours) {
        list.append(QJsonObject{{QStringLiteral("hour"), hour},
                                {QStringLiteral("count"), sales.first},
                                {QStringLiteral("amt"), amountOf(sales.second)}});
    }
    return list;
}

// Combines three separate reads: paid orders of both days in one pass, refunded orders, and the
// merchant's members. A read that fails leaves its figures at 0 and the others still stand.
QJsonObject ServiceStore::dayTotals(const QStringList& stores, const QString& merCd, const QDate& today) {
    const QString day = today.toString(kDay);
    const QString yesterday = today.addDays(-1).toString(kDay);
    int counts[2] = {0, 0};
    qint64 cents[2] = {0, 0};
    for (const PaidOrder& order : paidOrders(stores, yesterday, day)) {
        // The range asked for holds just these two days, so an order not paid today was paid
        // yesterday.
        const int which = order.payDay == day ? 0 : 1;
        ++counts[which];
        cents[which] += centsOf(order.body.value(QStringLiteral("orderAmt")));
    }
    // Refunded orders count on the day of their last refund; older ones without that time on their pay day.
    int refundCount = 0;
    qint64 refundCents = 0;
    QSqlQuery q(db());
    if (!stores.isEmpty()) {
        // SUM over no rows is NULL, not 0; that is how an order without refund records is told
        // apart further down.
        q.prepare(
            QStringLiteral("SELECT o.body, o.refund_sta, (SELECT SUM(r.amount_cents) FROM refunds r WHERE"
                           " r.store_cd = o.store_cd AND r.mer_order_no = o.mer_order_no) FROM orders o"
                           " WHERE o.store_cd IN (%1) AND o.refund_sta IN ('0005', '0010')")
                .arg(placeholders(stores.size())));
        for (const QString& store : stores) {
            q.addBindValue(store);
        }
        if (q.exec()) {
            while (q.next()) {
                const QJsonObject body = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
                const QString updated = dayOf(body.value(QStringLiteral("updatedTime")).toString());
                if ((updated.isEmpty() ? body.value(QStringLiteral("payDate")).toString() : updated) != day) {
                    continue;
                }
                ++refundCount;
                const bool whole = q.value(1).toString() == QLatin1String("0005");
                // Recorded refunds decide the amount. Without records, a wholly refunded order
                // ("0005") counts with its full amount; a partly refunded one adds 0, since its
                // share is unknown, but is still in the count.
                refundCents += !q.value(2).isNull() ? q.value(2).toLongLong()
                               : whole              ? centsOf(body.value(QStringLiteral("orderAmt")))
                                                    : 0;
            }
        }
    }
    int members = 0;
    int newMembers = 0;
    // Members belong to the merchant, not to a store, so they are counted even when the store list
    // is empty. One without a readable creation time counts in the total but not as new.
    q.prepare(QStringLiteral("SELECT body FROM members WHERE mer_cd = ?"));
    q.addBindValue(merCd);
    if (q.exec()) {
        while (q.next()) {
            ++members;
            const QJsonObject body = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
            newMembers += dayOf(body.value(QStringLiteral("createdTime")).toString()) == day ? 1 : 0;
        }
    }
    return {{QStringLiteral("newMemberCount"), newMembers},
            {QStringLiteral("refundOrderCount"), refundCount},
            {QStringLiteral("refundAmt"), amountOf(refundCents)},
            {QStringLiteral("todaySuccessOrderCount"), counts[0]},
            {QStringLiteral("todaySuccessOrderAmt"), amountOf(cents[0])},
            {QStringLiteral("yesterdaySuccessOrderCount"), counts[1]},
            {QStringLiteral("yesterdaySuccessOrderAmt"), amountOf(cents[1])},
            {QStringLiteral("totalMemberCount"), members}};
}

QJsonArray ServiceStore::salesByDay(const QStringList& stores, const QDate& lastDay, int days) {
    // Both ends belong to the range: 7 days up to 10 January start on 4 January. With days at 0
    // the start falls after lastDay and the list stays empty.
    const QDate firstDay = lastDay.addDays(1 - days);
    struct Sales {
        int count = 0;
        qint64 cents = 0;
    };
    // By day, then by product line ("" for all of them).
    QHash<QString, QHash<QString, Sales>> byDay;
    for (const PaidOrder& order : paidOrders(stores, firstDay.toString(kDay), lastDay.toString(kDay))) {
        const qint64 cents = centsOf(order.body.value(QStringLiteral("orderAmt")));
        // Each order is added under the empty key as well as its own product, so the totals also
        // include products that have no columns below.
        for (const QString& key : {QString(), order.proId}) {
            Sales& sales = byDay[order.payDay][key];
            ++sales.count;
            sales.cents += cents;
        }
    }
    QJsonArray list;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        // Lookups with value() fall back to zeros, which is how a day or product without sales
        // still gets its entry.
        const QHash<QString, Sales> sales = byDay.value(day.toString(kDay));
        const auto of = [&sales](const QString& key) { return sales.value(key); };
        list.append(QJsonObject{{QStringLiteral("date"), day.toString(kDay)},
                                {QStringLiteral("totalCount"), of(QString()).count},
                                {QStringLiteral("totalAmt"), amountOf(of(QString()).cents)},
                                {QStringLiteral("hy1005Count"), of(QStringLiteral("HY1005")).count},
                                {QStringLiteral("hy1005Amt"), amountOf(of(QStringLiteral("HY1005")).cents)},
                                {QStringLiteral("hy1004Count"), of(QStringLiteral("HY1004")).count},
                                {QStringLiteral("hy1004Amt"), amountOf(of(QStringLiteral("HY1004")).cents)},
                                {QStringLiteral("hy1003Count"), of(QStringLiteral("HY1003")).count},
                                {QStringLiteral("hy1003Amt"), amountOf(of(QStringLiteral("HY1003")).cents)}});
    }
    return list;
}

// For S1001, 5 January 2026 and sale 2 this gives "99982026010500010002". Only the last two
// characters of the store code go in, so the stores seeded this way must differ in those.
QString ServiceStore::chartDemoNumber(const QString& storeCd, const QDate& day, int which) {
    // Never a placed order's (those begin with the year), nor a refund demo's ("9999…").
    return QStringLiteral("9998") + day.toString(kDay) + QStringLiteral("00") + storeCd.right(2) +
           QStringLiteral("%1").arg(which, 4, 10, QLatin1Char('0'));
}

// Can be run again: days that already have a paid order are left alone, and so are numbers already
// taken. Each store has its own transaction, so a failure in the second store leaves the first
// one's sales in place.
bool ServiceStore::seedChartDemo(const QDateTime& now) {
    struct Sale {
        int lines;
        QTime at;
        bool refunded;
    };
    const Sale sales[] = {{2, QTime(11, 40), false}, {3, QTime(12, 25), false}, {1, QTime(18, 50), true}};
    QSqlDatabase database = db();
    for (const char* store : {"S1001", "S1002"}) {
        const QString storeCd = QString::fromLatin1(store);
        QSqlQuery q(database);
        q.prepare(QStringLiteral("SELECT mer_cd FROM stores WHERE store_cd = ?"));
        q.addBindValue(storeCd);
        // A demo store that is not in the database is passed over, not treated as a failure.
        if (!q.exec() || !q.next()) {
            continue;
        }
        const QString merCd = q.value(0).toString();
        std::set<QString> sold;
        // Read before the transaction opens, because paidOrders also settles due payments, and a
        // rollback of the seeding must not undo those.
        for (const PaidOrder& order :
             paidOrders({storeCd}, now.date().addDays(-6).toString(kDay), now.date().toString(kDay))) {
            sold.insert(order.payDay);
        }
        if (!database.transaction()) {
            return false;
        }
        for (int back = 6; back >= 0; --back) {
            const QDate day = now.date().addDays(-back);
            if (sold.count(day.toString(kDay)) > 0) {
                continue;
            }
            for (int which = 1; which <= int(std::size(sales)); ++which) {
                const Sale& sale = sales[which - 1];
                const QString number = chartDemoNumber(storeCd, day, which);
                // Today's before now, also when seeded early in the morning.
                const QDateTime placed =
                    std::max(std::min(QDateTime(day, sale.at), now.addSecs(-600 + which)),
                             QDateTime(day, QTime(0, 0, which)));
                // Seeded at 09:00, today's first sale is placed at 08:50:01 and paid at 08:52:01.
                // At 00:01 it is placed at 00:00:01 and paid at 00:01:00, capped by now. The inner
                // max keeps the payment from preceding the order when now is earlier than the
                // placing.
                const QDateTime paidAt = std::min(placed.addSecs(120), std::max(now, placed));
                if (orderNumberTaken(number)) {
                    continue;
                }
                const QString created = placed.toString(QStringLiteral("yyyyMMddHHmmss"));
                QJsonObject order =
                    DemoData::order(merCd, storeCd, number, created, sale.lines, QJsonObject());
                order.insert(QStringLiteral("ext3"), QString::number(8000 + which));
                const qint64 cents = centsOf(order.value(QStringLiteral("orderAmt")));
                // The payment comes first because its number is written into the order's body by
                // markedPaid.
                const QString payOrderNo =
                    insertPayment(storeCd, number, QStringLiteral("TX4558"), cents, paidAt);
                // The steps depend on this order: the refund names an order and a payment that
                // must already be stored. It covers the full amount without naming a line, and
                // goes through applyRefund because the transaction is already held here. An empty
                // text from applyRefund means success, one from insertPayment means failure.
                if (payOrderNo.isEmpty() ||
                    !addOrder(storeCd, number, created,
                              markedPaid(order, QStringLiteral("TX4558"), payOrderNo, paidAt), sale.lines) ||
                    (sale.refunded &&
                     !applyRefund(storeCd, {number, payOrderNo, false, std::nullopt, cents}, paidAt)
                          .isEmpty())) {
                    qWarning("chart demo: %s", qPrintable(number));
                    // Takes back the sales added to this store in this run, so no payment stays
                    // behind without its order.
                    database.rollback();
                    return false;
                }
            }
        }
        if (!database.commit()) {
            database.rollback();
            return false;
        }
    }
    return true;
}
