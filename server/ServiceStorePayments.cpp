// The stand-in's members, payments and kept answers (users, stores and orders are in ServiceStore.cpp).
#include "ServiceStore.h"

#include <sodium.h>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {

// A payment's own number: when it was paid, then its row id (which makes it unique).
QString paymentNumber(const QString& paidAt, qint64 id) {
    // The time always has 14 digits, so the row id is what follows them: paid at 20250102030405
    // with id 42 gives 20250102030405000042. An id of more than six digits only makes the number
    // longer.
    return paidAt + QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'));
}

}  // namespace

// Stores a member, replacing a row with the same key whole, its balance included. An empty
// balanceCents is kept as NULL, which means no stored-value account and is not the same as a
// balance of 0.
bool ServiceStore::addMember(const QString& merCd, const QJsonObject& member,
                             std::optional<qint64> balanceCents) {
    QJsonObject body = member;
    // The balance lives in balance_cents alone, the column pay() lowers. A copy left in the body
    // would go stale with the first payment.
    body.remove(QStringLiteral("moneyBalance"));
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("INSERT OR REPLACE INTO members (member_cd, mer_cd, phone, balance_cents, body)"
                       " VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(member.value(QStringLiteral("memberCd")).toString());
    q.addBindValue(merCd);
    q.addBindValue(member.value(QStringLiteral("phone")).toString());
    q.addBindValue(balanceCents ? QVariant(*balanceCents) : QVariant(QMetaType(QMetaType::LongLong)));
    q.addBindValue(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    if (!q.exec()) {
        qWarning("members: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Finds a member of this merchant by phone or by memberCd, with key holding whichever byPhone
// says. No row and a failed query both give nullopt.
std::optional<QJsonObject> ServiceStore::member(const QString& merCd, const QString& key, bool byPhone) {
    QSqlQuery q(db());
    q.prepare(
        byPhone
            ? QStringLiteral("SELECT body, balance_cents FROM members WHERE mer_cd = ? AND phone = ?")
            : QStringLiteral("SELECT body, balance_cents FROM members WHERE mer_cd = ? AND member_cd = ?"));
    q.addBindValue(merCd);
    q.addBindValue(key);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    QJsonObject member = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
    // Puts back the balance that addMember() took out, now from the column: 12345 cents become
    // 123.45, and dividing by 100.0 rather than 100 is what keeps the cents. NULL becomes a JSON
    // null, so that no account can be told from an empty one.
    member.insert(QStringLiteral("moneyBalance"),
                  q.value(1).isNull() ? QJsonValue() : QJsonValue(q.value(1).toLongLong() / 100.0));
    return member;
}

// Works on its own copy and stores nothing; the caller writes the result with writeOrderBody() or
// addOrder(). The dishes are marked along with the order because applyRefund() looks at each
// line's payStatus to tell whether that dish was already refunded.
QJsonObject ServiceStore::markedPaid(QJsonObject order, const QString& payType, const QString& payOrderNo,
                                     const QDateTime& at) {
    order.insert(QStringLiteral("payStatus"), QStringLiteral("0000"));
    order.insert(QStringLiteral("payType"), payType);
    order.insert(QStringLiteral("payOrderNo"), payOrderNo);
    order.insert(QStringLiteral("payDate"), at.toString(QStringLiteral("yyyyMMdd")));
    order.insert(QStringLiteral("payTime"), at.toString(QStringLiteral("HHmmss")));
    QJsonArray lines = order.value(QStringLiteral("orderDetailList")).toArray();
    for (QJsonValueRef line : lines) {
        // toObject() gives a copy, so the changed line has to be assigned back through the
        // reference, and the array likewise put back into the order after the loop.
        QJsonObject changed = line.toObject();
        changed.insert(QStringLiteral("payStatus"), QStringLiteral("0000"));
        line = changed;
    }
    order.insert(QStringLiteral("orderDetailList"), lines);
    return order;
}

// Records a payment as made at the given time and returns its number, or an empty text on failure.
// It opens no transaction: pay() and seedRefundDemo() call it inside theirs, so that a row left
// without a number is rolled back with the rest.
QString ServiceStore::insertPayment(const QString& storeCd, const QString& merOrderNo, const QString& payType,
                                    qint64 amountCents, const QDateTime& at) {
    const QString paidAt = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    QSqlQuery& q = prepared(QStringLiteral(
        "INSERT INTO payments (store_cd, mer_order_no, pay_type, amount_cents, status, paid_at)"
        " VALUES (?, ?, ?, ?, 'paid', ?)"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    q.addBindValue(payType);
    q.addBindValue(amountCents);
    q.addBindValue(paidAt);
    if (!q.exec()) {
        qWarning("payments: %s", qPrintable(q.lastError().text()));
        return QString();
    }
    // The number contains the row id, which exists only after the insert, hence the second
    // statement that fills in pay_order_no.
    const qint64 id = q.lastInsertId().toLongLong();
    const QString number = paymentNumber(paidAt, id);
    QSqlQuery& numbered = prepared(QStringLiteral("UPDATE payments SET pay_order_no = ? WHERE id = ?"));
    numbered.addBindValue(number);
    numbered.addBindValue(id);
    return numbered.exec() ? number : QString();
}

// Pays an order at once and returns an empty text on success, otherwise the message saying why
// not. The member's balance, the payment row and the order change in one transaction, so either
// all three are written or none.
QString ServiceStore::pay(const QString& storeCd, const QString& merOrderNo, const QString& payType,
                          qint64 amountCents, const QString& merCd, const QString& memberCd) {
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return QStringLiteral("系统繁忙");
    }
    // Once the transaction is open each refusal has to leave through this, or it would stay open
    // on the connection and the next transaction() would fail.
    const auto fail = [&database](const QString& why) {
        database.rollback();
        return why;
    };
    // Not order(), which would settle due payments and try to begin a transaction inside this one.
    const auto order = storedOrder(storeCd, merOrderNo);
    if (!order) {
        return fail(QStringLiteral("订单不存在"));
    }
    // A refund leaves the order's payStatus at 0000 and records itself in refundSta, so a refunded
    // order is refused here too and cannot be paid a second time.
    if (order->value(QStringLiteral("payStatus")).toString() == QLatin1String("0000")) {
        return fail(QStringLiteral("订单已支付"));
    }
    if (order->value(QStringLiteral("payStatus")).toString() == QLatin1String("0004")) {
        return fail(QStringLiteral("订单已取消"));
    }
    QSqlQuery q(database);
    // Only a payment with a memberCd draws on a balance; with an empty one the members table is
    // not touched.
    if (!memberCd.isEmpty()) {
        q.prepare(QStringLiteral("SELECT balance_cents FROM members WHERE mer_cd = ? AND member_cd = ?"));
        q.addBindValue(merCd);
        q.addBindValue(memberCd);
        if (!q.exec() || !q.next()) {
            return fail(QStringLiteral("会员不存在"));
        }
        // No stored-value account counts as a balance of 0.
        if (q.value(0).toLongLong() < amountCents) {
            return fail(QStringLiteral("余额不足"));
        }
        // The condition on the balance is part of the update itself, so the amount is taken only
        // if it is still covered at that moment. With 5000 cents stored, a payment of 3000 leaves
        // 2000; a second one of 3000 changes no row and is refused. The amount is bound three
        // times, once for each place it appears.
        q.prepare(
            QStringLiteral("UPDATE members SET balance_cents = CASE WHEN ? = 0 THEN balance_cents"
                           " ELSE balance_cents - ? END WHERE mer_cd = ? AND member_cd = ?"
                           " AND COALESCE(balance_cents, 0) >= ?"));
        q.addBindValue(amountCents);
        q.addBindValue(amountCents);
        q.addBindValue(merCd);
        q.addBindValue(memberCd);
        q.addBindValue(amountCents);
        if (!q.exec() || q.numRowsAffected() != 1) {
            return fail(QStringLiteral("余额不足"));
        }
    }
    // One moment for both the payment and the order, so that the time inside the payment number
    // matches payDate and payTime.
    const QDateTime now = QDateTime::currentDateTime();
    const QString payOrderNo = insertPayment(storeCd, merOrderNo, payType, amountCents, now);
    // The payment goes first because its number is written into the order. If any of the three
    // steps fails, the rollback also gives the member the money back.
    if (payOrderNo.isEmpty() ||
        !writeOrderBody(storeCd, merOrderNo, markedPaid(*order, payType, payOrderNo, now)) ||
        !database.commit()) {
        return fail(QStringLiteral("系统繁忙"));
    }
    return QString();
}

// Records a payment that is to come through at dueAtMs, in milliseconds since the epoch, the unit
// settleDuePayments() compares with. The order is not touched, and the row has neither number nor
// paid_at until it is settled.
bool ServiceStore::addPendingPayment(const QString& storeCd, const QString& merOrderNo,
                                     const QString& payType, qint64 amountCents, qint64 dueAtMs) {
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("INSERT INTO payments (store_cd, mer_order_no, pay_type, amount_cents, status, due_at)"
                       " VALUES (?, ?, ?, ?, 'pending', ?)"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    q.addBindValue(payType);
    q.addBindValue(amountCents);
    q.addBindValue(dueAtMs);
    if (!q.exec()) {
        qWarning("payments: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Settling first means that a payment whose time has come is no longer reported as pending. False
// can also mean that the query failed, so it does not prove that the order is paid.
bool ServiceStore::paymentPending(const QString& storeCd, const QString& merOrderNo) {
    settleDuePayments();
    QSqlQuery q(db());
    q.prepare(QStringLiteral(
        "SELECT 1 FROM payments WHERE store_cd = ? AND mer_order_no = ? AND status = 'pending'"));
    q.addBindValue(storeCd);
    q.addBindValue(merOrderNo);
    return q.exec() && q.next();
}

// Turns pending payments whose time has come into paid or lapsed ones. It is run by the methods
// that need a current state, such as order(), orders() and refund(), before they read. It must not
// be called inside an open transaction, because it begins one for each payment.
void ServiceStore::settleDuePayments() {
    const QDateTime now = QDateTime::currentDateTime();
    QSqlDatabase database = db();
    QSqlQuery due(database);
    // The id order decides between two due payments of one order: the older one pays it, then the
    // younger one finds payStatus 0000 and lapses.
    due.prepare(QStringLiteral(
        "SELECT id, store_cd, mer_order_no, pay_type FROM payments WHERE status = 'pending' AND due_at <= ?"
        " ORDER BY id"));
    due.addBindValue(now.toMSecsSinceEpoch());
    if (!due.exec()) {
        return;
    }
    struct Due {
        qint64 id;
        QString storeCd;
        QString merOrderNo;
        QString payType;
    };
    // Copied out before anything is written, since the loop below changes the status this query
    // selects by and commits in between.
    QList<Due> list;
    while (due.next()) {
        list.append({due.value(0).toLongLong(), due.value(1).toString(), due.value(2).toString(),
                     due.value(3).toString()});
    }
    for (const Due& payment : list) {
        // One transaction per payment, so a failure undoes only the current one. Those settled
        // before it stay settled, and the rest remain pending for the next call.
        if (!database.transaction()) {
            return;
        }
        // An order paid otherwise or cancelled in the meantime (or gone) keeps what it has; the payment
        // lapses.
        const auto order = storedOrder(payment.storeCd, payment.merOrderNo);
        const QString payStatus = order ? order->value(QStringLiteral("payStatus")).toString() : QString();
        // storedOrder() is read inside the transaction, so this judges the order in the same unit
        // of work that then marks it paid.
        const bool open = order && payStatus != QLatin1String("0000") && payStatus != QLatin1String("0004");
        const QString paidAt = now.toString(QStringLiteral("yyyyMMddHHmmss"));
        const QString number = paymentNumber(paidAt, payment.id);
        QSqlQuery q(database);
        q.prepare(
            QStringLiteral("UPDATE payments SET status = ?, pay_order_no = ?, paid_at = ? WHERE id = ? AND "
                           "status = 'pending'"));
        // A lapsed payment gets NULL for its number and time, so the number made above goes
        // unused. The order is written only when the payment counts, with the same number and
        // moment as the payment row.
        q.addBindValue(open ? QStringLiteral("paid") : QStringLiteral("lapsed"));
        q.addBindValue(open ? QVariant(number) : QVariant(QMetaType(QMetaType::QString)));
        q.addBindValue(open ? QVariant(paidAt) : QVariant(QMetaType(QMetaType::QString)));
        q.addBindValue(payment.id);
        if (!q.exec() ||
            (open && !writeOrderBody(payment.storeCd, payment.merOrderNo,
                                     markedPaid(*order, payment.payType, number, now))) ||
            !database.commit()) {
            database.rollback();
            return;
        }
    }
}

// Gives back the answer kept for the same user, path and request id, if there is one. The age is
// checked here as well, because expired rows are deleted only when keepAnswer() next runs.
std::optional<ServiceStore::Answer> ServiceStore::answer(qint64 userId, const QString& path,
                                                         const QString& requestId) {
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("SELECT status, body, content_type FROM request_answers WHERE user_id = ? AND path = ?"
                       " AND request_id = ? AND created_at > ?"));
    q.addBindValue(userId);
    q.addBindValue(path);
    q.addBindValue(requestId);
    q.addBindValue(QDateTime::currentSecsSinceEpoch() - kAnswerTtlSeconds);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    // The content type is stored as text and turned back into Latin-1 bytes, the reverse of what
    // keepAnswer() does.
    return Answer{q.value(0).toInt(), q.value(1).toByteArray(), q.value(2).toString().toLatin1()};
}

// Keeps an answer for answer() to find. A second one under the same key replaces the first and
// starts its time anew. The caller gets no result: a failed insert is logged and the trimming
// skipped.
void ServiceStore::keepAnswer(qint64 userId, const QString& path, const QString& requestId,
                              const Answer& answer) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("INSERT OR REPLACE INTO request_answers (user_id, path, request_id, status, body,"
                       " content_type, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(userId);
    q.addBindValue(path);
    q.addBindValue(requestId);
    q.addBindValue(answer.status);
    q.addBindValue(answer.body);
    q.addBindValue(QString::fromLatin1(answer.contentType));
    q.addBindValue(now);
    if (!q.exec()) {
        qWarning("request_answers: %s", qPrintable(q.lastError().text()));
        return;
    }
    // Bounded: a day's answers, and no more than the newest kKeptAnswers.
    q.prepare(QStringLiteral("DELETE FROM request_answers WHERE created_at <= ?"));
    // The exact counterpart of the check in answer(): what is deleted here is already too old to
    // be returned there.
    q.addBindValue(now - kAnswerTtlSeconds);
    q.exec();
    // created_at has whole seconds, so several answers can share one; among them the higher rowid
    // counts as newer and is kept.
    q.prepare(
        QStringLiteral("DELETE FROM request_answers WHERE rowid NOT IN"
                       " (SELECT rowid FROM request_answers ORDER BY created_at DESC, rowid DESC LIMIT ?)"));
    q.addBindValue(kKeptAnswers);
    q.exec();
}
