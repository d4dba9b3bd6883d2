// The stand-in's tables, the orders they hold, dishes taken back and receipts printed again (orders are in
// ServiceStoreOrders.cpp).
#include "ServiceStore.h"
#include "ServiceValues.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The status a table keeps when nothing else marks it. It says nothing about whether the table
// holds an order: setTableOrder writes it when attaching one too, and floor shows another status
// then.
const QString kEmpty = QStringLiteral("EMPTY");

// Missing fields read as 0 or empty text. The status goes through a variant so that a body holding
// the number 1 and one holding the text "1" both read as "1".
ServiceStore::DiningTable tableFrom(const QJsonObject& body) {
    ServiceStore::DiningTable table;
    table.tableInd = body.value(QStringLiteral("tableInd")).toInteger();
    table.tableName = body.value(QStringLiteral("tableName")).toString();
    table.areaInd = body.value(QStringLiteral("areaInd")).toInteger();
    table.status = body.value(QStringLiteral("tableStatus")).toVariant().toString();
    table.merOrderNo = body.value(QStringLiteral("merOrderNo")).toString();
    const QJsonValue guests = body.value(QStringLiteral("userNum"));
    // A null or missing count leaves userNum unset, which stays distinct from 0 guests.
    if (guests.isDouble()) {
        table.userNum = guests.toInteger();
    }
    return table;
}

// The reverse of tableFrom. Only these six fields are written, so anything else a stored body had
// is dropped the first time the table is rewritten.
QJsonObject bodyOf(const ServiceStore::DiningTable& table) {
    return {{QStringLiteral("tableInd"), table.tableInd},
            {QStringLiteral("tableName"), table.tableName},
            {QStringLiteral("areaInd"), table.areaInd},
            {QStringLiteral("tableStatus"), table.status},
            {QStringLiteral("merOrderNo"), table.merOrderNo.isEmpty() ? QJsonValue() : table.merOrderNo},
            {QStringLiteral("userNum"), table.userNum ? QJsonValue(*table.userNum) : QJsonValue()}};
}

// One value as JSON text.
QByteArray jsonText(const QJsonValue& value) {
    // QJsonDocument takes only an object or an array at the top, so the value travels in an array
    // of one and the outer brackets are cut off: 5 becomes [5], then 5 again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QString stamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

}  // namespace

// A failed query gives an empty list, the same as a store without tables.
QList<ServiceStore::DiningTable> ServiceStore::tables(const QString& storeCd) {
    QList<DiningTable> list;
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT body FROM dining_tables WHERE store_cd = ? ORDER BY table_ind"));
    q.addBindValue(storeCd);
    if (q.exec()) {
        while (q.next()) {
            list.append(tableFrom(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object()));
        }
    }
    return list;
}

// Nothing is returned both for an unknown table and for a failed query; callers can't tell the two
// apart.
std::optional<ServiceStore::DiningTable> ServiceStore::table(const QString& storeCd, qint64 tableInd) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT body FROM dining_tables WHERE store_cd = ? AND table_ind = ?"));
    q.addBindValue(storeCd);
    q.addBindValue(tableInd);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return tableFrom(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object());
}

// Updates an existing row and never adds one: for an unknown store or table no row is affected and
// the result is false.
bool ServiceStore::writeTable(const QString& storeCd, const DiningTable& table) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE dining_tables SET body = ? WHERE store_cd = ? AND table_ind = ?"));
    q.addBindValue(QString::fromUtf8(QJsonDocument(bodyOf(table)).toJson(QJsonDocument::Compact)));
    q.addBindValue(storeCd);
    q.addBindValue(table.tableInd);
    if (!q.exec()) {
        qWarning("dining_tables: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return q.numRowsAffected() == 1;
}

// The JSON is put together by hand to keep the fields in the order listed below; a QJsonObject
// would sort them by key. A store without tables gives "[]".
QByteArray ServiceStore::floor(const QString& storeCd) {
    // Must come before the orders are read, so that the payStatus shown includes payments that
    // have fallen due.
    settleDuePayments();
    QByteArray text = "[";
    for (const DiningTable& table : tables(storeCd)) {
        const auto order = table.merOrderNo.isEmpty() ? std::nullopt : storedOrder(storeCd, table.merOrderNo);
        // Without a stored order the table's own status is shown and the four values below stay
        // null, even if the table names an order number that isn't found.
        QJsonValue status = table.status;
        QJsonValue created;
        QJsonValue number;
        QJsonValue guests;
        QJsonValue payStatus;
        if (order) {
            // A table holding an order is waiting for dishes or eating, paid or not, until it is freed.
            const bool hasLines = !order->value(QStringLiteral("orderDetailList")).toArray().isEmpty();
            // An order opened without dishes shows WAIT_ORDER, and its first line turns that into
            // USING. This is worked out on each read; the table's stored status is left alone.
            status = hasLines ? QStringLiteral("USING") : QStringLiteral("WAIT_ORDER");
            if (const auto time = values::digits(order->value(QStringLiteral("createdTime")).toString())) {
                created = *time;
            }
            number = table.merOrderNo;
            const auto sentGuests = values::digits(order->value(QStringLiteral("ext2")).toString());
            // The order's count wins over the table's, as later changes of the guests are written
            // to the order only: "4" in ext2 and 2 on the table gives 4. The test is for presence,
            // so a count of 0 is shown as well.
            if (const auto count = sentGuests ? sentGuests : table.userNum) {
                guests = *count;
            }
            payStatus = order->value(QStringLiteral("payStatus"));
        }
        const std::pair<const char*, QJsonValue> fields[] = {
            {"tableInd", table.tableInd}, {"tableName", table.tableName}, {"areaInd", table.areaInd},
            {"tableStatus", status},      {"orderCreateTime", created},   {"merOrderNo", number},
            {"userNum", guests},          {"payStatus", payStatus}};
        // The text is longer than the opening "[" once a table has been written, so only later
        // tables get a comma.
        text += text.size() > 1 ? ",{" : "{";
        for (const auto& [key, value] : fields) {
            // Only the first key follows a bare "{". A table name ending in "{" does no harm,
            // since its closing quote comes after it.
            text += (text.endsWith('{') ? "\"" : ",\"") + QByteArray(key) + "\":" + jsonText(value);
        }
        text += '}';
    }
    return text + ']';
}

// Attaches an order to a table, or frees the table when merOrderNo is empty. Cancelling the order
// held before and rewriting the table share one transaction, so neither happens without the other.
bool ServiceStore::setTableOrder(const QString& storeCd, qint64 tableInd, const QString& merOrderNo,
                                 std::optional<qint64> userNum) {
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return false;
    }
    auto table = this->table(storeCd, tableInd);
    if (!table) {
        database.rollback();
        return false;
    }
    // Attaching the same order again doesn't cancel it, and a paid order ("0000") keeps its status
    // when the table is freed. Any other order pushed off the table becomes "0004", which finality
    // reports as cancelled.
    if (!table->merOrderNo.isEmpty() && table->merOrderNo != merOrderNo) {
        auto held = storedOrder(storeCd, table->merOrderNo);
        if (held && held->value(QStringLiteral("payStatus")).toString() != QLatin1String("0000")) {
            held->insert(QStringLiteral("payStatus"), QStringLiteral("0004"));
            if (!writeOrderBody(storeCd, table->merOrderNo, *held)) {
                database.rollback();
                return false;
            }
        }
    }
    table->merOrderNo = merOrderNo;
    // Freeing a table drops the guests, even if the caller passed a count.
    table->userNum = merOrderNo.isEmpty() ? std::nullopt : userNum;
    // This also wipes a mark such as NEED_CLEAN, whether the table is being taken or freed.
    table->status = kEmpty;
    if (!writeTable(storeCd, *table)) {
        database.rollback();
        return false;
    }
    return database.commit();
}

// Leaves the order and the guests as they are. While a stored order is held, floor shows the
// status derived from it instead, and freeing the table resets this one; a mark meant to last has
// to be set after the table is freed.
bool ServiceStore::setTableStatus(const QString& storeCd, qint64 tableInd, const QString& status) {
    auto table = this->table(storeCd, tableInd);
    if (!table) {
        return false;
    }
    table->status = status;
    return writeTable(storeCd, *table);
}

// Must run just once over the same rows: a converted table has the status "EMPTY" and no longer
// "1", so a second run would clear the order it holds.
bool ServiceStore::upgradeTables() {
    // Before version 5 a table was "0" (free) or "1" (holding an order) and kept what the cashier reads;
    // now it keeps its own status and the order, and the rest is read from the order.
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return false;
    }
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SELECT store_cd, body FROM dining_tables"))) {
        database.rollback();
        return false;
    }
    // The rows are all read before the first write, so the query isn't still walking the table
    // while its rows are updated.
    QList<std::pair<QString, DiningTable>> rows;
    while (q.next()) {
        rows.append({q.value(0).toString(),
                     tableFrom(QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object())});
    }
    for (auto& [storeCd, table] : rows) {
        // Taken before the status is changed below. "1" with an order becomes EMPTY and keeps the
        // order and guests; "0" becomes EMPTY without them; NEED_CLEAN stays as it is, but without
        // an order.
        const bool kept = table.status == QLatin1String("NEED_CLEAN") ||
                          table.status == QLatin1String("DEACTIVATE") || table.status == kEmpty;
        if (table.status != QLatin1String("1")) {
            table.merOrderNo.clear();
            table.userNum.reset();
        }
        if (!kept) {
            table.status = kEmpty;
        }
        if (!writeTable(storeCd, table)) {
            database.rollback();
            return false;
        }
    }
    return database.commit();
}

// The order passed in is the whole body as it should stand after the return; nothing is taken off
// it here. The record of the return and the new body are saved together or not at all.
bool ServiceStore::returnDish(const QString& storeCd, const QString& merOrderNo, const QJsonObject& order,
                              qint64 lineInd, const QString& goodsName, double count) {
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return false;
    }
    QSqlQuery q(database);
    q.prepare(
        QStringLiteral("INSERT INTO dish_returns (store_cd, mer_order_no, line_ind, goods_name, count, at)"
                       " VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    q.addBindValue(lineInd);
    // A null QString would be bound as SQL NULL; this stores empty text instead.
    q.addBindValue(goodsName.isNull() ? QStringLiteral("") : goodsName);
    q.addBindValue(count);
    q.addBindValue(stamp());
    // The body is written only once the insert has succeeded; if either fails, the rollback undoes
    // both.
    if (!q.exec() || !writeOrderBody(storeCd, merOrderNo, order)) {
        qWarning("dish_returns: %s", qPrintable(q.lastError().text()));
        database.rollback();
        return false;
    }
    return database.commit();
}

QList<ServiceStore::DishReturn> ServiceStore::dishReturns(const QString& storeCd, const QString& merOrderNo) {
    QList<DishReturn> list;
    QSqlQuery q(db());
    // Sorted by id, since the times have whole seconds only and two returns can share one.
    q.prepare(
        QStringLiteral("SELECT line_ind, goods_name, count, at FROM dish_returns WHERE store_cd = ? AND"
                       " mer_order_no = ? ORDER BY id"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    if (q.exec()) {
        while (q.next()) {
            list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                         q.value(3).toString()});
        }
    }
    return list;
}

// Each reprint adds a row of its own, so the number of rows for an order is the number of times
// its receipt was recorded as printed again.
bool ServiceStore::addReprint(const QString& storeCd, const QString& merOrderNo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT INTO reprints (store_cd, mer_order_no, at) VALUES (?, ?, ?)"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    q.addBindValue(stamp());
    if (!q.exec()) {
        qWarning("reprints: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Gives the times of the reprints, with equal times kept, so the list's length serves as the
// count. A failed query looks like no reprints.
QStringList ServiceStore::reprints(const QString& storeCd, const QString& merOrderNo) {
    QStringList list;
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT at FROM reprints WHERE store_cd = ? AND mer_order_no = ? ORDER BY id"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    if (q.exec()) {
        while (q.next()) {
            list.append(q.value(0).toString());
        }
    }
    return list;
}
