/*
 * Posts refund requests to a running service and checks three things against each other: the
 * answer's envelope, the refund records read back over HTTP, and the order as it stands in the
 * store. Test orders are put straight into the store, so refunds can be tried without a payment
 * step first. Qt Test runs initTestCase before the tests, and the rest relies on the service and
 * login tokens it sets up. The tests share one store and one order counter, so orders left by one
 * test are still there for the next. The last test uses its own database file and two servers run
 * one after the other.
 */
#include "ServiceFixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace {

// The raw answer, parsed again on each access. The HTTP status is not kept, so tests judge an
// answer by the code inside its JSON.
struct Answer {
    QByteArray body;
    QJsonObject envelope() const { return QJsonDocument::fromJson(body).object(); }
    // A body that is not a JSON object, or has no numeric code, gives -1, which matches neither
    // the 0 of success nor the 500 of a refusal.
    int code() const { return envelope().value("code").toInt(-1); }
    QString message() const { return envelope().value("message").toString(); }
    // Undefined when the key is missing and null when the service sent null; isNull() is true just
    // for the second.
    QJsonValue data() const { return envelope().value("data"); }
};

// A stored line: its price (number or text) and count (none when null).
QJsonObject line(const QJsonValue& price, const QJsonValue& count = 1) {
    // The payStatus of a line starts as "0000" and becomes "0005" once the line is refunded; the
    // tests read it to see which dishes were taken back.
    QJsonObject stored{{"goodsName", "测试菜"}, {"goodsAmt", price}, {"payStatus", "0000"}};
    if (!count.isNull()) {
        stored.insert("goodsSum", count);
        stored.insert("goodsSumAmt", qRound64(price.toVariant().toDouble() * count.toDouble() * 100) / 100.0);
    }
    return stored;
}

// The bodies as the cashier sends them, keys in his order.
QByteArray wholeBody(const QString& payOrderNo, const QString& refundMoney, const QString& merOrderNo) {
    // refundMoney goes in without quotes, so the caller passes a JSON literal: 18 for a number,
    // "18" with its quotes for text, or null.
    return QString(R"({"payOrderNo":"%1","refundMoney":%2,"merOrderNo":"%3"})")
        .arg(payOrderNo, refundMoney, merOrderNo)
        .toUtf8();
}
// Unlike the whole-order body, the amount is sent as text here, and detailInd names the line by
// its number, counted from 1.
QByteArray dishBody(const QString& merOrderNo, const QString& payOrderNo, const QString& refundMoney,
                    qint64 detailInd) {
    // The call with three strings fills %1 to %3 in one pass and leaves %4 for the line number.
    return QString(R"({"merOrderNo":"%1","payOrderNo":"%2","refundMoney":"%3","detailInd":%4})")
        .arg(merOrderNo, payOrderNo, refundMoney)
        .arg(detailInd)
        .toUtf8();
}

// Amounts are compared as whole cents, so 11.25 becomes 1125 and no comparison hangs on a double's
// last bits. A value that is not a JSON number counts as 0.
qint64 cents(const QJsonValue& amount) {
    return qRound64(amount.toDouble() * 100);
}

}  // namespace

// Refunds at the stand-in service over loopback: the whole order or one dish for its share of what was
// paid, each once, with records the cashier reads back.
class ServiceRefundTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before it and the service is gone by the time its
    // directory is removed.
    std::unique_ptr<testing::ServiceFixture> m_service;
    QNetworkAccessManager m_client;
    // Login tokens by user name, filled in initTestCase.
    QHash<QString, QString> m_tokens;
    // Counts the orders made by paidOrder across all tests and data rows, which keeps their
    // numbers distinct in the shared store.
    int m_orders = 0;

    ServiceStore& store() { return m_service->server->store(); }

    // Posts and waits in a local event loop until the reply has finished, so tests read as
    // straight-line code. The user picks the token and with it the store whose orders the service
    // will look at.
    Answer send(const QString& path, const QByteArray& body, const QString& user = "snake") {
        QNetworkRequest request(QUrl(m_service->base() + "/prod-api" + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
        request.setRawHeader("authorization", "Bearer " + m_tokens.value(user).toLatin1());
        QNetworkReply* reply = m_client.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer{reply->readAll()};
        // Deleted through the event loop rather than at once; the body has already been read out
        // by then.
        reply->deleteLater();
        return answer;
    }
    Answer refund(const QByteArray& body, const QString& user = "snake") {
        return send("/order/refund/refundTblOrderInfPartlyV2", body, user);
    }
    // The request key is oriMerOrderNo, but the value it takes is the payment's number, "P" and
    // the order's, not the order's own. An answer whose data is not an array comes back as an
    // empty list.
    QJsonArray records(const QString& payOrderNo, const QString& user = "snake") {
        return send("/order/refund/list", QJsonDocument(QJsonObject{{"oriMerOrderNo", payOrderNo}}).toJson(),
                    user)
            .data()
            .toArray();
    }
    // Keeps the order in which the service lists the records, so comparing with a list also checks
    // their sequence.
    QList<qint64> recordCents(const QString& payOrderNo, const QString& user = "snake") {
        QList<qint64> amounts;
        for (const QJsonValue& record : records(payOrderNo, user)) {
            amounts.append(cents(record["refundAmt"]));
        }
        return amounts;
    }

    // A paid order of the store (its payment's number is "P" and its own); lines numbered from 1.
    QString paidOrder(const QJsonArray& lines, double paid, const QString& payType = "TX4558",
                      const QString& storeCd = "S1001", const QString& payStatus = "0000") {
        // A fixed time of 14 digits, the last two characters of the store code and a four-digit
        // counter: the first order of S1001 is 20310501120000010001. The first 14 digits serve
        // again as createdTime.
        const QString number =
            QString("20310501120000%1%2").arg(storeCd.right(2)).arg(++m_orders, 4, 10, QChar('0'));
        QJsonArray numbered;
        for (const QJsonValue& each : lines) {
            QJsonObject stored = each.toObject();
            // Taken before the append, so the first line gets 1. This is the number that detailInd
            // refers to.
            stored.insert("ind", numbered.size() + 1);
            stored.insert("merOrderNo", number);
            numbered.append(stored);
        }
        QJsonObject order{{"merOrderNo", number},
                          {"createdTime", number.left(14)},
                          {"orderDetailList", numbered},
                          {"orderAmt", paid},
                          {"payType", payType},
                          {"payStatus", payStatus},
                          {"refundSta", "0"},
                          {"orderWindDesc", ""}};
        // An unpaid order gets no payment number, date or time at all, rather than empty ones.
        if (payStatus == "0000") {
            order.insert("payOrderNo", "P" + number);
            order.insert("payDate", "20310501");
            order.insert("payTime", "120500");
        }
        // An empty string tells the caller that the store did not take the order.
        return store().addOrder(storeCd, number, number.left(14), order) ? number : QString();
    }
    // An order the store does not find gives an empty object, so the checks on its fields fail
    // instead of the test crashing.
    QJsonObject order(const QString& number, const QString& storeCd = "S1001") {
        return store().order(storeCd, number).value_or(QJsonObject());
    }
    // Looks in S1001, the default store of order().
    QStringList linePayStatuses(const QString& number) {
        QStringList statuses;
        for (const QJsonValue& stored : order(number).value("orderDetailList").toArray()) {
            statuses.append(stored["payStatus"].toString());
        }
        return statuses;
    }

    // A refunded order as the cashier finds it: records that explain its state and its lines, and a further
    // refund that takes only what is left. Refunded in full afterwards.
    void refundsOnlyWhatIsLeft(const QJsonObject& refunded, const QString& user) {
        // Everything about the order is read from the snapshot passed in; the store is changed
        // further down, so the caller's object is out of date afterwards.
        const QString number = refunded.value("merOrderNo").toString();
        const QString payOrderNo = refunded.value("payOrderNo").toString();
        const qint64 paid = cents(refunded.value("orderAmt"));
        QStringList lines;
        for (const QJsonValue& stored : refunded.value("orderDetailList").toArray()) {
            lines.append(stored["payStatus"].toString());
        }
        const QList<qint64> before = recordCents(payOrderNo, user);
        const qint64 taken = std::accumulate(before.begin(), before.end(), qint64(0));
        const bool whole = refunded.value("refundSta").toString() == "0005";
        QVERIFY2(!before.isEmpty(), qPrintable(number));
        // A whole refund's records must add up to exactly what was paid. A partial one must have
        // taken something but less than that: of 1800 cents, 1125 passes, while 0 or 1800 does
        // not.
        QVERIFY2(whole ? taken == paid : taken > 0 && taken < paid, qPrintable(number));
        // The lines must tell the same story: all "0005" for a whole refund, at least one of each
        // status for a partial one.
        QVERIFY2(whole ? lines.count(QString("0005")) == lines.size()
                       : lines.contains("0000") && lines.contains("0005"),
                 qPrintable(number));
        // The full paid amount is asked for even when part is already gone, as the service itself
        // works out what is left.
        const QByteArray all = wholeBody(payOrderNo, QString::number(paid / 100.0, 'f', 2), number);
        if (!whole) {
            QCOMPARE(refund(all, user).code(), 0);
            // The earlier records stay as they were and one is added for the remainder: with 1800
            // paid and 1125 taken, a record of 675.
            QCOMPARE(recordCents(payOrderNo, user), before + QList<qint64>{paid - taken});
        }
        // By now the order is refunded in full on either path, so the same body must be refused.
        QCOMPARE(refund(all, user).message(), QString("订单已全额退款"));
        QCOMPARE(refund(dishBody(number, payOrderNo, "1", 1), user).message(), QString("该菜品已退款"));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Made here and not in the constructor, so the directory is known to be valid first.
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        // In these tests "snake" is the cashier of store S1001 and "table" that of S1002. An empty
        // token would make later refusals look like refund rules, so it stops the run here.
        for (const QString user : {"snake", "table"}) {
            m_tokens.insert(user, m_service->login(user));
            QVERIFY(!m_tokens.value(user).isEmpty());
        }
    }

    // A dish's share is its price times count, divided by the sum over all lines, times what was
    // paid, rounded to a cent with halves going up. The amount sent must equal that share; the
    // rows vary the inputs to it and then the amount.
    void aDishBringsBackItsShare_data() {
        QTest::addColumn<QJsonArray>("lines");
        QTest::addColumn<double>("paid");
        QTest::addColumn<qint64>("detailInd");
        QTest::addColumn<QString>("refundMoney");
        QTest::addColumn<bool>("accepted");
        // The lines add up to 20, so with 18 paid the first is worth 12.5 / 20 * 18 = 11.25 and
        // the second 6.75.
        const QJsonArray halves{line(12.5), line(7.5)};
        const QJsonArray tenTwenty{line(10), line(20)};
        const QJsonArray eighth{line(1), line(7)};
        const QJsonArray belowHalf{line(2.23), line(1.77)};  // 2.23 / 4 * 2 is just below 1.115
        QTest::newRow("12.5 and 7.5 paid 18") << halves << 18.0 << qint64(1) << "11.25" << true;
        QTest::newRow("10 and 20 paid 25") << tenTwenty << 25.0 << qint64(1) << "8.33" << true;
        // Sent as "10.0" for a share of 10, so amounts have to be compared by value and not as
        // text.
        QTest::newRow("10 and 20 paid 30") << tenTwenty << 30.0 << qint64(1) << "10.0" << true;
        QTest::newRow("three of 10 and 10 paid 40")
            << QJsonArray{line(10, 3), line(10)} << 40.0 << qint64(2) << "10.0" << true;
        // Prices stored as text must give the same share as numbers: 7.5 / 20 * 18 = 6.75.
        QTest::newRow("prices as text")
            << QJsonArray{line("12.5"), line("7.5")} << 18.0 << qint64(2) << "6.75" << true;
        // The line without a count is worth 10 of 40, which at 20 paid makes 5.
        QTest::newRow("no count counts one")
            << QJsonArray{line(10, QJsonValue()), line(30)} << 20.0 << qint64(1) << "5" << true;
        // 1 / 8 of 1.00 is 0.125, which a double holds exactly, so this is a true half cent and
        // must become 0.13.
        QTest::newRow("a half cent goes up") << eighth << 1.0 << qint64(1) << "0.13" << true;
        QTest::newRow("just below a half cent goes down") << belowHalf << 2.0 << qint64(1) << "1.11" << true;
        // The share is 10 / 30 * 25 = 8.333..., which rounds to 8.33; even one cent more is
        // refused.
        QTest::newRow("a cent too much") << tenTwenty << 25.0 << qint64(1) << "8.34" << false;
        // Would round to the right 8.33, yet is refused: the amount sent is not rounded to make it
        // fit.
        QTest::newRow("finer than a cent") << tenTwenty << 25.0 << qint64(1) << "8.333" << false;
        QTest::newRow("not a number") << tenTwenty << 25.0 << qint64(1) << "8,33" << false;
        QTest::newRow("empty") << tenTwenty << 25.0 << qint64(1) << "" << false;
        QTest::newRow("the half rounded down") << eighth << 1.0 << qint64(1) << "0.12" << false;
        // Multiplying the share by 100 before rounding lands on 111.5 in double arithmetic and
        // would give 1.12. The share itself lies below the half, so 1.11 is the one accepted above
        // and 1.12 must be refused.
        QTest::newRow("100 times rounded") << belowHalf << 2.0 << qint64(1) << "1.12" << false;
        // The amount that would be right for the whole order is wrong for a single dish of it.
        QTest::newRow("the whole order's") << halves << 18.0 << qint64(1) << "18" << false;
    }
    void aDishBringsBackItsShare() {
        QFETCH(QJsonArray, lines);
        QFETCH(double, paid);
        QFETCH(qint64, detailInd);
        QFETCH(QString, refundMoney);
        QFETCH(bool, accepted);
        const QString number = paidOrder(lines, paid);
        QVERIFY(!number.isEmpty());
        // Snapshot for the refused rows: a refusal must leave the stored order exactly as it was
        // and add no record.
        const QJsonObject before = order(number);

        const Answer answer = refund(dishBody(number, "P" + number, refundMoney, detailInd));
        if (!accepted) {
            QCOMPARE(answer.code(), 500);
            QCOMPARE(answer.message(), QString("退款金额有误"));
            QCOMPARE(order(number), before);
            QCOMPARE(records("P" + number), QJsonArray());
            return;
        }
        QCOMPARE(answer.code(), 0);
        QCOMPARE(answer.message(), QString("操作成功"));
        QVERIFY(answer.envelope().contains("data"));
        // A success carries data as an explicit null; a missing key would fail here as well.
        QVERIFY(answer.data().isNull());
        QCOMPARE(recordCents("P" + number), QList<qint64>{qRound64(refundMoney.toDouble() * 100)});
        const QJsonObject after = order(number);
        // A refund does not touch the order's payStatus. It shows in refundSta, "0010" for a part
        // and "0005" for the whole, and in the statuses of the lines.
        QCOMPARE(after.value("payStatus").toString(), QString("0000"));
        QCOMPARE(after.value("refundSta").toString(), QString("0010"));
        QStringList expected(lines.size(), "0000");
        // Line numbers start at 1 and list positions at 0. The other lines must keep "0000".
        expected[detailInd - 1] = "0005";
        QCOMPARE(linePayStatuses(number), expected);
    }

    // The values are JSON literals placed in the body as they stand, so "18" with quotes tests
    // text and null tests a missing amount.
    void theWholeOrderIsRefundedOnce_data() {
        QTest::addColumn<QString>("refundMoney");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("its amount") << "18" << true;
        QTest::newRow("with decimals") << "18.00" << true;
        QTest::newRow("a cent less") << "17.99" << false;
        // Right for the first dish, but this body names no dish, so the amount is measured against
        // the whole order.
        QTest::newRow("a dish's share") << "11.25" << false;
        QTest::newRow("as text") << "\"18\"" << true;
        QTest::newRow("none") << "null" << false;
    }
    void theWholeOrderIsRefundedOnce() {
        QFETCH(QString, refundMoney);
        QFETCH(bool, accepted);
        const QString number = paidOrder({line(12.5), line(7.5)}, 18);
        const QJsonObject before = order(number);
        const QByteArray body = wholeBody("P" + number, refundMoney, number);
        const Answer answer = refund(body);
        if (!accepted) {
            QCOMPARE(answer.code(), 500);
            QCOMPARE(answer.message(), QString("退款金额有误"));
            QCOMPARE(order(number), before);
            QCOMPARE(records("P" + number), QJsonArray());
            return;
        }
        QCOMPARE(answer.code(), 0);
        QVERIFY(answer.data().isNull());
        const QJsonObject after = order(number);
        QCOMPARE(after.value("payStatus").toString(), QString("0000"));
        QCOMPARE(after.value("refundSta").toString(), QString("0005"));
        // One whole-order request marks all the lines, which is why a dish of it is refused below
        // as already refunded.
        QCOMPARE(linePayStatuses(number), (QStringList{"0005", "0005"}));

        // Again, whole or a dish: refused, and nothing changes.
        const Answer again = refund(body);
        QCOMPARE(again.code(), 500);
        QCOMPARE(again.message(), QString("订单已全额退款"));
        const Answer dish = refund(dishBody(number, "P" + number, "11.25", 1));
        QCOMPARE(dish.code(), 500);
        QCOMPARE(dish.message(), QString("该菜品已退款"));
        QCOMPARE(order(number), after);
        // A single record of 18.00 for the whole order, not one for each line, and none from the
        // two refused attempts.
        QCOMPARE(recordCents("P" + number), QList<qint64>{1800});
    }

    // The records come back oldest first; the whole order after a dish brings back the rest.
    void theWholeOrderAfterADishIsTheRest() {
        const QString number = paidOrder({line(12.5), line(7.5)}, 18);
        const QString payOrderNo = "P" + number;
        QCOMPARE(refund(dishBody(number, payOrderNo, "11.25", 1)).code(), 0);
        const QJsonObject afterDish = order(number);
        // The very same request a second time: the dish is already marked "0005", so no second
        // record of 1125 may appear.
        const Answer repeated = refund(dishBody(number, payOrderNo, "11.25", 1));
        QCOMPARE(repeated.code(), 500);
        QCOMPARE(repeated.message(), QString("该菜品已退款"));
        QCOMPARE(order(number), afterDish);
        QCOMPARE(recordCents(payOrderNo), QList<qint64>{1125});

        // Asks for 18 although 11.25 is already gone. The amount is checked against what was paid,
        // and the record made is for the remaining 6.75.
        QCOMPARE(refund(wholeBody(payOrderNo, "18", number)).code(), 0);
        QCOMPARE(order(number).value("refundSta").toString(), QString("0005"));
        QCOMPARE(linePayStatuses(number), (QStringList{"0005", "0005"}));
        const QJsonArray list = records(payOrderNo);
        QCOMPARE(list.size(), 2);
        static const QRegularExpression date("^\\d{8}$");
        static const QRegularExpression time("^\\d{6}$");
        QString previous;
        for (const QJsonValue& record : list) {
            QVERIFY(date.match(record["refundDate"].toString()).hasMatch());
            QVERIFY(time.match(record["refundTime"].toString()).hasMatch());
            // The amount comes back as a JSON number, not as text.
            QVERIFY(record["refundAmt"].isDouble());
            // Both parts have a fixed number of digits, so comparing the joined strings as text
            // compares the times.
            const QString at = record["refundDate"].toString() + record["refundTime"].toString();
            // Equal times are allowed, since both refunds may fall within the same second. The
            // amounts checked below then show which came first.
            QVERIFY(at >= previous);
            previous = at;
        }
        QCOMPARE(list[0]["refundAmt"].toDouble(), 11.25);
        QCOMPARE(list[1]["refundAmt"].toDouble(), 6.75);
        // Another store's cashier sees none of them.
        QCOMPARE(records(payOrderNo, "table"), QJsonArray());
        QCOMPARE(records("P0"), QJsonArray());
    }

    void theLastDishGetsTheRemainder() {
        // Three equal dishes with 20 paid: each share is 20 / 3, rounded to 6.67, and three of
        // those make 20.01, a cent more than was paid.
        const QString number = paidOrder({line(10), line(10), line(10)}, 20);
        const QString payOrderNo = "P" + number;
        // The order counts as refunded in full as soon as its last line is, without a whole-order
        // request.
        const QStringList refundSta{"0010", "0010", "0005"};
        for (int ind = 1; ind <= 3; ++ind) {
            // The last dish is asked for at 6.67 like the others and accepted, but its record
            // holds just the 6.66 that is left.
            QCOMPARE(refund(dishBody(number, payOrderNo, "6.67", ind)).code(), 0);
            QCOMPARE(order(number).value("refundSta").toString(), refundSta[ind - 1]);
        }
        QCOMPARE(recordCents(payOrderNo), (QList<qint64>{667, 667, 666}));
        const Answer whole = refund(wholeBody(payOrderNo, "20", number));
        QCOMPARE(whole.code(), 500);
        QCOMPARE(whole.message(), QString("订单已全额退款"));
        QCOMPARE(recordCents(payOrderNo).size(), 3);
    }

    // The state names the one thing that differs from a refundable order; the test builds the
    // order and the request from it. Most states are tried with both bodies, as each must meet the
    // same refusal.
    void onlyAPaidOrderOfTheStoreIsRefunded_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dish");
        QTest::addColumn<QString>("message");
        for (const bool dish : {false, true}) {
            const char* kind = dish ? "dish" : "whole";
            QTest::addRow("%s: another store's", kind) << "table" << dish << "订单不存在";
            QTest::addRow("%s: unknown", kind) << "unknown" << dish << "订单不存在";
            QTest::addRow("%s: another payment", kind) << "payment" << dish << "订单不存在";
            QTest::addRow("%s: unpaid", kind) << "unpaid" << dish << "订单未支付";
            QTest::addRow("%s: from a balance", kind) << "balance" << dish << "余额支付不支持退款";
            QTest::addRow("%s: a refund's record", kind) << "refundRecord" << dish << "退款订单不支持退款";
        }
        // These two concern the line number, which the whole-order body does not have.
        QTest::newRow("dish: no such line") << "line" << true << "菜品不存在";
        QTest::newRow("dish: no line named") << "noline" << true << "菜品不存在";
    }
    void onlyAPaidOrderOfTheStoreIsRefunded() {
        QFETCH(QString, state);
        QFETCH(bool, dish);
        QFETCH(QString, message);
        // The refund below is sent as "snake", whose store is S1001, so an order placed in S1002
        // is another store's. The answer must be the same as for an unknown number.
        const QString storeCd = state == "table" ? "S1002" : "S1001";
        const QString number = paidOrder({line(12.5), line(7.5)}, 18,
                                         state == "balance"        ? "TX7700"
                                         : state == "refundRecord" ? "TX9600"
                                                                   : "TX4558",
                                         storeCd, state == "unpaid" ? "0003" : "0000");
        QVERIFY(!number.isEmpty());
        const QJsonObject before = order(number, storeCd);
        // The unpaid order was stored without a payment number, so the request carries an empty
        // one.
        QString payOrderNo = state == "unpaid" ? "" : "P" + number;
        QString named = number;
        if (state == "unknown") {
            // A digit longer than the number stored, so it belongs to no order made by paidOrder.
            // The payment number is altered in the same way while the order's own number stays
            // right.
            named += "9";
        } else if (state == "payment") {
            payOrderNo += "9";
        }
        // The order has two lines, so number 3 names none.
        QByteArray body = dish ? dishBody(named, payOrderNo, "11.25", state == "line" ? 3 : 1)
                               : wholeBody(payOrderNo, "18", named);
        if (state == "noline") {
            body.replace(R"("detailInd":1)", R"("detailInd":null)");
        }
        const Answer answer = refund(body);
        QCOMPARE(answer.code(), 500);
        QCOMPARE(answer.message(), message);
        // Order and records are looked up under the real number and as the owning store's user, so
        // a refund booked there by mistake would show.
        QCOMPARE(order(number, storeCd), before);
        QCOMPARE(records("P" + number, state == "table" ? "table" : "snake"), QJsonArray());
    }

    // Orders to try refunds on in the program's demo stores: once, each in the state it is named for.
    void theDemoStoresHaveOrdersToTry() {
        // The total alone is used, to measure how many orders the seeding adds.
        const auto count = [this](const QString& storeCd) {
            return store().orders(storeCd, "HY1003", "0", "9", 1, 1).total;
        };
        // Not in the tests' stores unless asked for: their orders are counted.
        QVERIFY(!store().orderNumberTaken(ServiceStore::refundDemoNumber("S1001", 1)));
        const qint64 counter = count("S1001");
        const qint64 tables = count("S1002");
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(store().seedRefundDemo(now));
        // A second seeding a day later must succeed and change nothing: the counts below grow by 5
        // and not 10, and the orders keep the first day's date.
        QVERIFY(store().seedRefundDemo(now.addDays(1)));
        QCOMPARE(count("S1001"), counter + 5);
        QCOMPARE(count("S1002"), tables + 5);
        for (const QString storeCd : {"S1001", "S1002"}) {
            const QString user = storeCd == "S1001" ? "snake" : "table";
            const auto demo = [&](int which) {
                return order(ServiceStore::refundDemoNumber(storeCd, which), storeCd);
            };
            for (int which = 1; which <= 5; ++which) {
                QVERIFY(demo(which).value("createdTime").toString().startsWith(now.toString("yyyyMMdd")));
            }
            const QJsonObject paid = demo(1);
            QCOMPARE(paid.value("payStatus").toString(), QString("0000"));
            QCOMPARE(paid.value("refundSta").toString(), QString("0"));
            QCOMPARE(paid.value("orderDetailList")[0]["goodsSum"].toInteger(), 1);
            QCOMPARE(paid.value("orderDetailList")[1]["goodsSum"].toInteger(), 2);
            QCOMPARE(records(paid.value("payOrderNo").toString(), user), QJsonArray());

            // Two dishes were already refunded one by one, so this order brings two records that
            // must add up to less than was paid.
            const QJsonObject partly = demo(2);
            QCOMPARE(partly.value("refundSta").toString(), QString("0010"));
            QCOMPARE(records(partly.value("payOrderNo").toString(), user).size(), 2);
            refundsOnlyWhatIsLeft(partly, user);

            const QJsonObject cash = demo(3);
            QCOMPARE(cash.value("payType").toString(), QString("TX6666"));
            QCOMPARE(cash.value("refundSta").toString(), QString("0005"));
            refundsOnlyWhatIsLeft(cash, user);
            // A failed check inside refundsOnlyWhatIsLeft returns from that helper alone. Without
            // this the loop would go on after a failure in either of the two calls above.
            if (QTest::currentTestFailed()) {
                return;
            }

            const QJsonObject balance = demo(4);
            QCOMPARE(balance.value("payType").toString(), QString("TX7700"));
            QCOMPARE(refund(wholeBody(balance.value("payOrderNo").toString(),
                                      QString::number(balance.value("orderAmt").toDouble()),
                                      balance.value("merOrderNo").toString()),
                            user)
                         .message(),
                     QString("余额支付不支持退款"));
            QCOMPARE(demo(5).value("payStatus").toString(), QString("0003"));
        }
    }

    // The history's refunded orders carry the refunds that explain them; as the service refunds neither
    // a balance payment nor a refund's own record, none of those is refunded there.
    void theHistorysRefundsAreOnRecord_data() {
        QTest::addColumn<QString>("storeCd");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("count");
        QTest::newRow("counter store") << "S1001"
                                       << "snake" << ServiceStore::kCounterHistory;
        QTest::newRow("table store") << "S1002"
                                     << "table" << ServiceStore::kTableHistory;
    }
    void theHistorysRefundsAreOnRecord() {
        QFETCH(QString, storeCd);
        QFETCH(QString, user);
        QFETCH(int, count);
        QVERIFY(store().seedOrderHistory(storeCd, count, QDate(2024, 3, 15)));
        // The time window runs from 16 January to 15 March 2024, 60 days that end on the day given
        // to the seeding.
        const QJsonArray paid =
            store()
                .orders(storeCd, "HY1003", "20240116000000", "20240315235959", 1, count, {{}, "0000", false})
                .list;
        QSet<QString> seen;
        for (const QJsonValue& value : paid) {
            const QJsonObject order = value.toObject();
            const QString payType = order.value("payType").toString();
            const QString refundSta = order.value("refundSta").toString();
            // The service refuses to refund these two kinds, so a seeded one that claimed a refund
            // could not be explained.
            if (payType == "TX7700" || payType == "TX9600") {
                QCOMPARE(refundSta, QString("0"));
            }
            // The refusal is tried on the first such order; seen is filled at the end of the loop
            // body, so later ones are skipped.
            if (payType == "TX9600" && !seen.contains(payType)) {
                const Answer refused = refund(wholeBody(order.value("payOrderNo").toString(),
                                                        QString::number(order.value("orderAmt").toDouble()),
                                                        order.value("merOrderNo").toString()),
                                              user);
                QCOMPARE(refused.message(), QString("退款订单不支持退款"));
            }
            if (refundSta != "0") {
                refundsOnlyWhatIsLeft(order, user);
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
            // A refund's own record goes in under its pay type and the others under their refund
            // state, so "0" here comes from an ordinary order.
            seen.insert(payType == "TX9600" ? payType : refundSta);
        }
        // Makes sure the loop met each kind; with a history lacking one of them, the checks above
        // would pass without having tested it.
        QCOMPARE(seen, (QSet<QString>{"0", "0005", "0010", "TX9600"}));
    }

    // A database whose history was seeded before its refunds were made: on start its refunded orders get
    // them as the history makes them now; what the service would not refund, or has refunded, stays.
    void anOlderHistoryGetsItsRefunds() {
        ServiceOptions options;
        options.databaseFile = m_dir.filePath("version7.db");
        options.demoPassword = testing::kDemoPassword;
        struct Row {
            const char* refundSta;  // as stored
            const char* payType;
            int dishes;              // of 10.00 each, paid in full
            bool throughTheService;  // its first dish refunded at the service before
            const char* refundStaAfter;
            const char* linesAfter;
            QList<qint64> recordsAfter;
        };
        // How the rows come out: a partial refund takes the first dish, 1000 of 2000 cents. With
        // one dish in the order that is everything, so "0010" turns into "0005". A whole refund of
        // three dishes gets one record of 3000. The balance payment keeps its state without
        // records, and an order never refunded stays untouched. The last one already has its
        // record from the service and must not get a second.
        const Row rows[] = {
            {"0010", "TX4558", 2, false, "0010", "0005 0000", {1000}},
            {"0010", "TX6666", 1, false, "0005", "0005", {1000}},
            {"0005", "TX4513", 3, false, "0005", "0005 0005 0005", {3000}},
            {"0010", "TX7700", 2, false, "0010", "0000 0000", {}},
            {"0", "TX4558", 2, false, "0", "0000 0000", {}},
            {"0", "TX4558", 2, true, "0010", "0005 0000", {1000}},
        };
        // Twenty digits, the first 14 being the created time, noon on 10 March 2024; i = 0 ends in
        // 0001.
        const auto numberOf = [](int i) {
            return QString("2024031012000001%1").arg(i + 1, 4, 10, QChar('0'));
        };
        QString error;
        {
            // Lives in its own block, so this server is gone before the file is opened directly
            // and before the next one starts on it.
            ServiceServer older(options);
            QVERIFY2(older.start(&error), qPrintable(error));
            // Stands for a history already seeded; its count of 6 matches the rows added below.
            QVERIFY(
                older.store().setDocument("S1001", "orderHistory", R"({"lastDay":"20240315","orders":6})"));
            for (int i = 0; i < int(std::size(rows)); ++i) {
                const QString number = numberOf(i);
                QJsonArray lines;
                for (int ind = 1; ind <= rows[i].dishes; ++ind) {
                    QJsonObject dish = line(10);
                    dish.insert("ind", ind);
                    lines.append(dish);
                }
                const QJsonObject order{{"merOrderNo", number},
                                        {"createdTime", number.left(14)},
                                        {"orderDetailList", lines},
                                        {"orderAmt", 10.0 * rows[i].dishes},
                                        {"payType", rows[i].payType},
                                        {"payStatus", "0000"},
                                        {"refundSta", rows[i].refundSta},
                                        {"orderWindDesc", ""},
                                        {"payOrderNo", "P" + number},
                                        {"payDate", "20240310"},
                                        {"payTime", "120500"}};
                QVERIFY(older.store().addOrder("S1001", number, number.left(14), order));
                if (rows[i].throughTheService) {
                    // An empty result means the refund was made. The values ask for dish 1 at 1000
                    // cents, its full 10.00.
                    QCOMPARE(older.store().refund("S1001", {number, "P" + number, true, 1, 1000}), QString());
                }
            }
        }
        {
            // In a block of its own because Qt wants no QSqlDatabase or query still using a
            // connection when removeDatabase is called.
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "version7");
            database.setDatabaseName(options.databaseFile);
            QVERIFY(database.open());
            QSqlQuery q(database);
            // The file was created at the current version. Setting it back to 7 makes the next
            // start run the upgrade that adds the refunds.
            QVERIFY2(q.exec("UPDATE schema_version SET version = 7"), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase("version7");
        ServiceServer current(options);
        QVERIFY2(current.start(&error), qPrintable(error));
        // Shows that the upgrade ran to its end before the rows are judged.
        QCOMPARE(current.store().schemaVersion(), ServiceStore::kSchemaVersion);
        for (int i = 0; i < int(std::size(rows)); ++i) {
            const QJsonObject order = current.store().order("S1001", numberOf(i)).value_or(QJsonObject());
            QStringList lines;
            for (const QJsonValue& stored : order.value("orderDetailList").toArray()) {
                lines.append(stored["payStatus"].toString());
            }
            QList<qint64> amounts;
            for (const ServiceStore::RefundRecord& record :
                 current.store().refunds("S1001", "P" + numberOf(i))) {
                amounts.append(record.amountCents);
                // The record made through the service is left out, as its date does not come from
                // the upgrade.
                if (!rows[i].throughTheService) {
                    QCOMPARE(record.date, QString("20240310"));  // the pay day, where the statistics count it
                }
            }
            QCOMPARE(order.value("refundSta").toString(), QString(rows[i].refundStaAfter));
            QCOMPARE(lines.join(' '), QString(rows[i].linesAfter));
            QCOMPARE(amounts, rows[i].recordsAfter);
        }
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file and not
// in a header.
PLATTIX_TEST_MAIN(ServiceRefundTest)
#include "tst_service_refund.moc"
