// The stand-in's orders (users, stores and tokens are in ServiceStore.cpp, tables in ServiceStoreTables.cpp).
#include "ServiceStore.h"

#include <sodium.h>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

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

bool ServiceStore::addOrder(const QString& storeCd, const QString& merOrderNo, const QString& created,
                            const QJsonObject& order, std::optional<qint64> lastLine) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral(
        "INSERT INTO orders (mer_order_no, store_cd, pro_id, created_at, body, last_line)"
        " VALUES (?, ?, ?, ?, ?, COALESCE(?, 0)) ON CONFLICT (mer_order_no) DO UPDATE SET"
        " store_cd = excluded.store_cd, pro_id = excluded.pro_id, created_at = excluded.created_at,"
        " body = excluded.body, last_line = MAX(last_line, excluded.last_line)"));
    q.addBindValue(merOrderNo);
    q.addBindValue(storeCd);
    q.addBindValue(QStringLiteral("HY1003"));
    q.addBindValue(created);
    q.addBindValue(QString::fromUtf8(QJsonDocument(order).toJson(QJsonDocument::Compact)));
    q.addBindValue(lastLine ? QVariant(*lastLine) : QVariant(QMetaType(QMetaType::LongLong)));
    if (!q.exec()) {
        qWarning("orders: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

std::optional<QJsonObject> ServiceStore::order(const QString& storeCd, const QString& merOrderNo) {
    settleDuePayments();
    return storedOrder(storeCd, merOrderNo);
}

std::optional<QJsonObject> ServiceStore::storedOrder(const QString& storeCd, const QString& merOrderNo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT body FROM orders WHERE store_cd = ? AND mer_order_no = ?"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
}

bool ServiceStore::writeOrderBody(const QString& storeCd, const QString& merOrderNo,
                                  const QJsonObject& order) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE orders SET body = ? WHERE store_cd = ? AND mer_order_no = ?"));
    q.addBindValue(QString::fromUtf8(QJsonDocument(order).toJson(QJsonDocument::Compact)));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    return q.exec() && q.numRowsAffected() == 1;
}

bool ServiceStore::orderNumberTaken(const QString& merOrderNo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT 1 FROM orders WHERE mer_order_no = ?"));
    q.addBindValue(merOrderNo);
    return !q.exec() || q.next();
}

qint64 ServiceStore::lastLine(const QString& storeCd, const QString& merOrderNo) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT last_line FROM orders WHERE store_cd = ? AND mer_order_no = ?"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
}

ServiceStore::OrderPage ServiceStore::orders(const QString& storeCd, const QString& proId,
                                             const QString& start, const QString& end, int pageNum,
                                             int pageSize) {
    settleDuePayments();
    OrderPage page;
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("SELECT COUNT(*) FROM orders WHERE store_cd = ? AND pro_id = ? AND created_at "
                       "BETWEEN ? AND ?"));
    for (const QString& value : {storeCd, proId, start, end}) {
        q.addBindValue(value);
    }
    if (q.exec() && q.next()) {
        page.total = q.value(0).toLongLong();
    }
    q.prepare(
        QStringLiteral("SELECT body FROM orders WHERE store_cd = ? AND pro_id = ? AND created_at BETWEEN ? "
                       "AND ? ORDER BY created_at DESC, mer_order_no DESC LIMIT ? OFFSET ?"));
    for (const QString& value : {storeCd, proId, start, end}) {
        q.addBindValue(value);
    }
    q.addBindValue(pageSize);
    q.addBindValue(qint64(pageNum - 1) * pageSize);
    if (q.exec()) {
        while (q.next()) {
            page.list.append(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object());
        }
    }
    return page;
}
