// The stand-in's orders (users, stores and tokens are in ServiceStore.cpp, tables in ServiceStoreTables.cpp).
#include "ServiceStore.h"

#include <sodium.h>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {

// A text field of the body as a column keeps it: absent or not a text is "" (never NULL).
QString field(const QJsonObject& order, const char* key) {
    // Qt binds a null QString as SQL NULL, and a comparison such as pay_type <> 'TX6666' in
    // orders() is never true for NULL. An order without a payType would then drop out of that
    // filter, so null is turned into an empty text here.
    const QJsonValue value = order.value(QLatin1String(key));
    const QString text = value.isString() ? value.toString() : QString();
    return text.isNull() ? QStringLiteral("") : text;
}

// Both writers of orders.body go through this, and storedOrder() parses the same text back.
QString compact(const QJsonObject& order) {
    return QString::fromUtf8(QJsonDocument(order).toJson(QJsonDocument::Compact));
}

}  // namespace

// Counts up per store and day: the first call of a day inserts 1, a later one adds one to the
// stored number, which is then read back. The four digits are a minimum width, so 7 gives "0007"
// and 10000 gives "10000". A null QString means that no number could be drawn.
QString ServiceStore::nextOrderSerial(const QString& storeCd, const QString& day) {
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("INSERT INTO order_serials (store_cd, day, last) VALUES (?, ?, 1)"
                       " ON CONFLICT (store_cd, day) DO UPDATE SET last = last + 1"));
    q.addBindValue(storeCd);
    q.addBindValue(day);
    const bool counted = q.exec();
    q.prepare(QStringLiteral("SELECT last FROM order_serials WHERE store_cd = ? AND day = ?"));
    q.addBindValue(storeCd);
    q.addBindValue(day);
    if (!counted || !q.exec() || !q.next()) {
        qWarning("order_serials: %s", qPrintable(q.lastError().text()));
        return QString();
    }
    return QStringLiteral("%1").arg(q.value(0).toLongLong(), 4, 10, QLatin1Char('0'));
}

// Adds the order or, when the number exists, overwrites it. The conflict is on mer_order_no alone,
// so adding a number under another store moves the row to that store. The bound values must follow
// the order of the placeholders, since they are matched by position.
bool ServiceStore::addOrder(const QString& storeCd, const QString& merOrderNo, const QString& created,
                            const QJsonObject& order, std::optional<qint64> lastLine) {
    // The pay columns repeat the body's fields for the order list's filters.
    QSqlQuery& q = prepared(QStringLiteral(
        "INSERT INTO orders (mer_order_no, store_cd, pro_id, created_at, body, last_line, pay_status,"
        " pay_type, refund_sta) VALUES (?, ?, ?, ?, ?, COALESCE(?, 0), ?, ?, ?) ON CONFLICT (mer_order_no)"
        " DO UPDATE SET store_cd = excluded.store_cd, pro_id = excluded.pro_id,"
        " created_at = excluded.created_at, body = excluded.body,"
        " last_line = MAX(last_line, excluded.last_line), pay_status = excluded.pay_status,"
        " pay_type = excluded.pay_type, refund_sta = excluded.refund_sta"));
    q.addBindValue(merOrderNo);
    q.addBindValue(storeCd);
    // orders() compares pro_id with what it is asked for, so orders added here are listed only
    // under this value.
    q.addBindValue(QStringLiteral("HY1003"));
    q.addBindValue(created);
    q.addBindValue(compact(order));
    // Without a lastLine this binds NULL, which the COALESCE turns into 0. On an existing order
    // MAX then keeps the stored number, so last_line never goes down: 5 stored and 3 or nothing
    // given stays 5, while 7 given makes it 7.
    q.addBindValue(lastLine ? QVariant(*lastLine) : QVariant(QMetaType(QMetaType::LongLong)));
    q.addBindValue(field(order, "payStatus"));
    q.addBindValue(field(order, "payType"));
    q.addBindValue(field(order, "refundSta"));
    if (!q.exec()) {
        qWarning("orders: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Due payments are settled first, so that the body returned already shows a payment whose time has
// come. That opens transactions of its own, so code already inside one uses storedOrder() instead.
std::optional<QJsonObject> ServiceStore::order(const QString& storeCd, const QString& merOrderNo) {
    settleDuePayments();
    return storedOrder(storeCd, merOrderNo);
}

// Reads the order as it stands, without settling. settleDuePayments() itself calls this, as do
// pay() and applyRefund() within a transaction. Both the store and the number must match; a failed
// query looks the same as a missing order.
std::optional<QJsonObject> ServiceStore::storedOrder(const QString& storeCd, const QString& merOrderNo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT body FROM orders WHERE store_cd = ? AND mer_order_no = ?"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    // A body that does not parse comes back as an empty object, not as nullopt.
    return QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
}

// Rewrites the body together with the three columns copied from it, so that the filters in
// orders() agree with what the body says. The creation time and last_line stay as they are.
bool ServiceStore::writeOrderBody(const QString& storeCd, const QString& merOrderNo,
                                  const QJsonObject& order) {
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("UPDATE orders SET body = ?, pay_status = ?, pay_type = ?, refund_sta = ?"
                       " WHERE store_cd = ? AND mer_order_no = ?"));
    q.addBindValue(compact(order));
    q.addBindValue(field(order, "payStatus"));
    q.addBindValue(field(order, "payType"));
    q.addBindValue(field(order, "refundSta"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    // An update that meets no row succeeds in SQL, so the row count is checked too. Callers roll
    // back on false, which keeps a payment or refund from being recorded without its order.
    return q.exec() && q.numRowsAffected() == 1;
}

// Looks across all stores, because addOrder() would overwrite another store's order of the same
// number. A failed query counts as taken for the same reason.
bool ServiceStore::orderNumberTaken(const QString& merOrderNo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT 1 FROM orders WHERE mer_order_no = ?"));
    q.addBindValue(merOrderNo);
    return !q.exec() || q.next();
}

// Gives 0 for an unknown order or a failed query, the same value addOrder() stores for a new order
// without a line number.
qint64 ServiceStore::lastLine(const QString& storeCd, const QString& merOrderNo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT last_line FROM orders WHERE store_cd = ? AND mer_order_no = ?"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

// Fills the pay columns of the stored orders from their bodies. It is one transaction, so a failed
// row leaves no order changed.
bool ServiceStore::upgradePayColumns() {
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return false;
    }
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SELECT mer_order_no, body FROM orders"))) {
        database.rollback();
        return false;
    }
    // The rows are all read before the first update, because q is prepared anew for the updates
    // and that ends its result set.
    QList<std::pair<QString, QJsonObject>> rows;
    while (q.next()) {
        rows.append(
            {q.value(0).toString(), QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object()});
    }
    q.prepare(QStringLiteral(
        "UPDATE orders SET pay_status = ?, pay_type = ?, refund_sta = ? WHERE mer_order_no = ?"));
    for (const auto& [number, order] : rows) {
        // After each exec() Qt starts again at the first placeholder, so the same prepared
        // statement serves every row.
        q.addBindValue(field(order, "payStatus"));
        q.addBindValue(field(order, "payType"));
        q.addBindValue(field(order, "refundSta"));
        q.addBindValue(number);
        if (!q.exec()) {
            database.rollback();
            return false;
        }
    }
    return database.commit();
}

ServiceStore::OrderPage ServiceStore::orders(const QString& storeCd, const QString& proId,
                                             const QString& start, const QString& end, int pageNum,
                                             int pageSize) {
    return orders(storeCd, proId, start, end, pageNum, pageSize, OrderFilter());
}

ServiceStore::OrderPage ServiceStore::orders(const QString& storeCd, const QString& proId,
                                             const QString& start, const QString& end, int pageNum,
                                             int pageSize, const OrderFilter& filter) {
    // Settled before the query, since pay_status and pay_type are columns that settling changes; a
    // filter on paid orders would otherwise miss a payment that has just fallen due.
    settleDuePayments();
    // Only placeholders are added for the filter; its values are bound.
    QString where = QStringLiteral("store_cd = ? AND pro_id = ? AND created_at BETWEEN ? AND ?");
    // The values stand in the order of the placeholders, and each condition added below must
    // append its own at the same time. BETWEEN includes both ends and compares texts, so start and
    // end need the format of created_at for the range to follow time.
    QVariantList values{storeCd, proId, start, end};
    // An empty list sets no limit. Two pay types give "pay_type IN (?, ?)" and append two values.
    if (!filter.payTypes.isEmpty()) {
        where +=
            QStringLiteral(" AND pay_type IN (%1)")
                .arg(QStringList(filter.payTypes.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        for (const QString& payType : filter.payTypes) {
            values.append(payType);
        }
    }
    if (!filter.payStatus.isEmpty()) {
        where += QStringLiteral(" AND pay_status = ?");
        values.append(filter.payStatus);
    }
    // These are the values applyRefund() writes to refundSta: 0005 when all is refunded, 0010 for
    // a part. They are spelled out here, so a change there has to be made here as well.
    if (filter.refunds) {
        // Cash goes back over the counter, not through the service: those are not its refunds.
        where += QStringLiteral(
            " AND (refund_sta IN ('0005', '0010') OR pay_status = '0005') AND pay_type <> 'TX6666'");
    }
    OrderPage page;
    QSqlQuery q(db());
    // Counted with the same conditions but without LIMIT, so total covers all pages.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM orders WHERE ") + where);
    for (const QVariant& value : values) {
        q.addBindValue(value);
    }
    if (q.exec() && q.next()) {
        page.total = q.value(0).toLongLong();
    }
    // Several orders can share one created_at; the order number as second key fixes their
    // sequence, so that page borders fall in the same place from one query to the next.
    q.prepare(QStringLiteral("SELECT body FROM orders WHERE ") + where +
              QStringLiteral(" ORDER BY created_at DESC, mer_order_no DESC LIMIT ? OFFSET ?"));
    for (const QVariant& value : values) {
        q.addBindValue(value);
    }
    q.addBindValue(pageSize);
    // Pages count from 1: page 3 with 20 a page skips 40 rows. The cast comes before the
    // multiplication, so the product is computed in 64 bits.
    q.addBindValue(qint64(pageNum - 1) * pageSize);
    if (q.exec()) {
        while (q.next()) {
            page.list.append(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object());
        }
    }
    return page;
}
