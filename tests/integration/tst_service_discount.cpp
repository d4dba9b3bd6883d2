/*
 * Drives a running service over HTTP and checks how it handles a manual discount on an order.
 * Setup starts the service on a temporary directory, logs in two users and stocks the same dish in
 * both stores, and the tests rely on all three. A test that needs an order creates a new one
 * through the routes, so no data row depends on another. It then acts by HTTP and reads the order
 * back by HTTP to compare it. Payments are the exception: they are also counted directly in the
 * service's database file.
 */
#include "ServiceFixture.h"

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The dish these tests sell in both demo stores: 50 (member 45); two of them make an order of 100.
constexpr qint64 kDish = 901;
constexpr qint64 kVariant = 9010;

// The one variant serves as both the default and the only entry of the list, so the two can't
// disagree. Its id must match the one that line() puts into goodsSukVO.
QJsonObject catalogueDish() {
    const QJsonObject variant{{"ind", kVariant}, {"skuName", "标准"}, {"stockNum", 99},
                              {"sellPrice", 50}, {"memberPrice", 45}, {"defFlag", true}};
    return {{"ind", kDish},
            {"goodsName", "测试锅"},
            {"goodsUnit", "份"},
            {"defaultSku", variant},
            {"skuList", QJsonArray{variant}},
            {"categorys", QJsonArray{"c1"}},
            {"category", "c1"},
            {"goodsAttrInfo", QJsonArray()},
            {"needWeight", false},
            {"limitBought", false},
            {"limitNum", false},
            {"recommendFlag", false}};
}

// One line as the cashier sends it, at the sell or the member price.
QJsonObject line(double quantity, const QString& amount = "50") {
    // Prices go as text and the quantity as a number. goodsSukVO is text that itself holds JSON,
    // here {"goodsSkuId":9010}, not a nested object. The line sum of 0.01 is wrong for the
    // quantities used here, so a total built from it would show up in the tests.
    return {{"goodsInd", kDish},
            {"goodsName", "测试锅"},
            {"goodsSum", quantity},
            {"goodsOrgPrice", "50"},
            {"goodsAmt", amount},
            {"goodsSumAmt", 0.01},  // not trusted
            {"goodsSukVO", QString(R"({"goodsSkuId":%1})").arg(kVariant)},
            {"goodsAttrsVO", "[]"},
            {"ext1", 0}};
}

// The whole order record as the cashier sends it; the service trusts only what the route reads.
QJsonObject orderRecord(const QJsonArray& lines, const QString& number = {}) {
    QJsonObject order{{"orderDetailList", lines},
                      {"orderDesc", ""},
                      {"orderSumAmt", 0.0},
                      {"discountAmt", 0.0},
                      {"orderAmt", 0.0},
                      {"discountInfo", QJsonValue()},
                      {"payType", "TX4558"},
                      {"payStatus", "0003"},
                      {"memberCd", QJsonValue()},
                      {"erid", ""},
                      {"ext2", "1"},
                      {"ext5", "cashier"},
                      {"orderWindDesc", "-1"}};
    // A new order carries an explicit null as its number; routes that change an existing order get
    // its number here.
    order.insert("merOrderNo", number.isEmpty() ? QJsonValue() : QJsonValue(number));
    return order;
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Rounds instead of truncating, because a decimal such as 19.9 has no exact double and its product
// with 100 may land just below 1990. A null, missing or text amount reads as 0, so a comparison
// with 0 doesn't prove that the field was there.
qint64 cents(const QJsonValue& amount) {
    return qRound64(amount.toDouble() * 100);
}

// Keeps just the raw body and parses it again on each call. A body that is no JSON object gives an
// empty envelope and thus code -1, which differs from both the 0 and the 500 the tests expect.
// When "data" is absent, data() is undefined, not null.
struct Answer {
    QByteArray body;
    QJsonObject envelope() const { return QJsonDocument::fromJson(body).object(); }
    int code() const { return envelope().value("code").toInt(-1); }
    QString message() const { return envelope().value("message").toString(); }
    QJsonValue data() const { return envelope().value("data"); }
};

}  // namespace

// A manual discount at the stand-in service over loopback: checked against the stored lines, dropped by a
// later line change, and what a payment must bring.
class ServiceDiscountTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first and the service is gone before its directory
    // is removed.
    std::unique_ptr<testing::ServiceFixture> m_service;
    QNetworkAccessManager m_client;
    QHash<QString, QString> m_tokens;

    ServiceStore& store() { return m_service->server->store(); }

    // Turns the asynchronous request into a blocking call: a local event loop runs until the reply
    // has finished, which also happens on a network error. The body is then whatever arrived,
    // possibly empty, and the HTTP status is not looked at. A user without an entry in m_tokens is
    // sent with an empty token.
    Answer send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                const QString& user = "table") {
        QNetworkRequest request(QUrl(m_service->base() + "/prod-api" + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
        request.setRawHeader("authorization", "Bearer " + m_tokens.value(user).toLatin1());
        QNetworkReply* reply = m_client.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer{reply->readAll()};
        reply->deleteLater();
        return answer;
    }

    // A new order of 100 (two dishes at 50) without a table.
    QString create(const QString& user = "table") {
        // Gives an empty string if the answer holds no order number, so a failed creation has to
        // be caught by the caller.
        return send("POST", "/order/v2", json(orderRecord({line(2)})), user).data()["merOrderNo"].toString();
    }
    // Reads as "table", so an order of the other store must be fetched through send() with its own
    // user.
    QJsonObject order(const QString& number) { return send("GET", "/order/" + number).data().toObject(); }
    // The order as the cashier has it, with his discount, and lines and totals the service must ignore.
    Answer discount(const QString& number, const QJsonValue& discountAmt, const QJsonValue& orderAmt,
                    const QJsonValue& discountInfo, const QString& user = "table") {
        // Seven dishes, a list total of 999, a paid status and a member all differ from the stored
        // order of 100. If the service took over one of them, the comparison with the stored order
        // would fail.
        QJsonObject sent = orderRecord({line(7)}, number);
        sent.insert("orderSumAmt", 999);
        sent.insert("payStatus", "0000");
        sent.insert("memberCd", "10000001");
        sent.insert("discountAmt", discountAmt);
        sent.insert("orderAmt", orderAmt);
        sent.insert("discountInfo", discountInfo);
        return send("POST", "/order/discount", json(sent), user);
    }
    Answer discount20(const QString& number) { return discount(number, 20, 80, R"({"manualAmt":20})"); }
    // What the order's payments took, in cents, read from the service's own database.
    qint64 paidCents(const QString& number) {
        // The result tells the cases apart: the sum if there are paid rows, -1 if there are none,
        // -2 if the query fails and 0 if the database can't be opened.
        qint64 total = 0;
        {
            // The inner block destroys the query and the connection object before removeDatabase()
            // runs. Qt requires this, as removing a connection still in use leaves its queries
            // invalid.
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "discount-reader");
            database.setDatabaseName(m_dir.path() + "/service.db");
            if (database.open()) {
                QSqlQuery q(database);
                q.prepare(
                    "SELECT COALESCE(SUM(amount_cents), -1) FROM payments WHERE mer_order_no = ? AND "
                    "status = 'paid'");
                q.addBindValue(number);
                total = q.exec() && q.next() ? q.value(0).toLongLong() : -2;
            }
        }
        QSqlDatabase::removeDatabase("discount-reader");
        return total;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        // Set before the first payment. The "customer confirming" row needs its payment to stay
        // undecided while it reads the order, sends the discount and reads the order again.
        m_service->server->setPayDelayMs(60000);
        for (const QString user : {"snake", "table"}) {
            m_tokens.insert(user, m_service->login(user));
            QVERIFY(!m_tokens.value(user).isEmpty());
        }
        // Both stores get the same dish with the same ids, so create() can send an identical line
        // for either user.
        QVERIFY(store().putProduct("S1001", catalogueDish()));
        QVERIFY(store().putProduct("S1002", catalogueDish()));
    }

    void theDiscountMustAddUp_data() {
        // The columns hold JSON values instead of numbers so that rows can also send null or text
        // as an amount.
        QTest::addColumn<QJsonValue>("discountAmt");
        QTest::addColumn<QJsonValue>("orderAmt");
        QTest::addColumn<QJsonValue>("discountInfo");
        QTest::addColumn<bool>("accepted");
        // Inserts the amount without quotes, so manual("20") becomes the text {"manualAmt":20}
        // with a number inside. The breakdown travels as a string, not as an object.
        const auto manual = [](const char* amount) {
            return QJsonValue(QString(R"({"manualAmt":%1})").arg(amount));
        };
        QTest::newRow("20 off") << QJsonValue(20) << QJsonValue(80) << manual("20") << true;
        QTest::newRow("all but a cent") << QJsonValue(99.99) << QJsonValue(0.01) << manual("99.99") << true;
        // The one accepted row whose parts don't add up to 100: a full discount still leaves 0.01
        // to pay. The row "nothing left to pay" sends 0 for the same discount and is refused.
        QTest::newRow("all, a cent left to pay")
            << QJsonValue(100) << QJsonValue(0.01) << manual("100") << true;
        QTest::newRow("nothing off") << QJsonValue(0) << QJsonValue(100) << manual("0") << true;
        QTest::newRow("reals") << QJsonValue(19.9) << QJsonValue(80.1) << manual("19.9") << true;
        // In cents this is 1990 + 8010 = 10000, so the stray digits must not matter. The row "a
        // cent off" gives 2000 + 8001 = 10001 and must be refused.
        QTest::newRow("reals off by a rounding error")
            << QJsonValue(19.9) << QJsonValue(80.10000000000001) << manual("19.9") << true;
        // The parts make up the discount: 9.5 + 5 = 14.5, which leaves 85.5 of 100.
        QTest::newRow("manual and member-price amounts")
            << QJsonValue(14.5) << QJsonValue(85.5) << QJsonValue(R"({"manualAmt":9.5,"memberPrice":5})")
            << true;
        QTest::newRow("no breakdown") << QJsonValue(20) << QJsonValue(80) << QJsonValue() << true;
        QTest::newRow("more than the order") << QJsonValue(120) << QJsonValue(0.01) << manual("120") << false;
        QTest::newRow("a cent more than the order")
            << QJsonValue(100.01) << QJsonValue(0.01) << manual("100") << false;
        // These amounts do add up, -5 + 105 = 100, so checking the sum alone would let the row
        // through.
        QTest::newRow("negative") << QJsonValue(-5) << QJsonValue(105) << manual("0") << false;
        QTest::newRow("nothing left to pay") << QJsonValue(100) << QJsonValue(0) << manual("100") << false;
        QTest::newRow("inconsistent") << QJsonValue(20) << QJsonValue(70) << manual("20") << false;
        QTest::newRow("a cent off") << QJsonValue(20) << QJsonValue(80.01) << manual("20") << false;
        QTest::newRow("manual above the discount")
            << QJsonValue(20) << QJsonValue(80) << manual("30") << false;
        QTest::newRow("breakdown no JSON")
            << QJsonValue(20) << QJsonValue(80) << QJsonValue("not json") << false;
        QTest::newRow("breakdown negative") << QJsonValue(20) << QJsonValue(80) << manual("-1") << false;
        QTest::newRow("breakdown not a number")
            << QJsonValue(20) << QJsonValue(80) << QJsonValue(R"({"manualAmt":"20"})") << false;
        QTest::newRow("breakdown no object")
            << QJsonValue(20) << QJsonValue(80) << QJsonValue("[20]") << false;
        QTest::newRow("amount as text") << QJsonValue("20") << QJsonValue(80) << manual("20") << false;
        // Read as 0, the null would add up with 100; it has to be refused as a missing amount.
        QTest::newRow("no amount") << QJsonValue() << QJsonValue(100) << QJsonValue() << false;
    }
    void theDiscountMustAddUp() {
        QFETCH(QJsonValue, discountAmt);
        QFETCH(QJsonValue, orderAmt);
        QFETCH(QJsonValue, discountInfo);
        QFETCH(bool, accepted);
        const QString number = create();
        QVERIFY(!number.isEmpty());
        const QJsonObject before = order(number);
        // The rows are worked out for an undiscounted order of exactly 100, so this start value is
        // checked first.
        QCOMPARE(cents(before.value("orderAmt")), 10000);

        const Answer answer = discount(number, discountAmt, orderAmt, discountInfo);
        const QJsonObject after = order(number);
        if (!accepted) {
            QCOMPARE(answer.code(), 500);
            QCOMPARE(answer.message(), QString("优惠金额有误"));
            // Compares the whole order, so a refused discount may not leave a trace in any field
            // the route returns.
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(answer.code(), 0);
        QCOMPARE(answer.message(), QString("操作成功"));
        // Passes for an explicit null only; an answer without "data" would fail here.
        QVERIFY(answer.data().isNull());
        QCOMPARE(cents(after.value("discountAmt")), cents(discountAmt));
        QCOMPARE(cents(after.value("orderAmt")), cents(orderAmt));
        QCOMPARE(after.value("discountInfo"), discountInfo);
        // The sent lines, list total, pay status and member are not taken.
        QCOMPARE(cents(after.value("orderSumAmt")), 10000);
        QCOMPARE(after.value("orderDetailList"), before.value("orderDetailList"));
        QCOMPARE(after.value("payStatus").toString(), QString("0003"));
        QCOMPARE(after.value("memberCd"), before.value("memberCd"));
    }

    void onlyAnOpenOrderOfTheStoreIsDiscounted_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        // Another store's order gets the same message as an unknown number, so the answer doesn't
        // reveal that it exists.
        QTest::newRow("another store's") << "snake"
                                         << "订单不存在";
        QTest::newRow("unknown") << "unknown"
                                 << "订单不存在";
        QTest::newRow("paid by code") << "paid"
                                      << "订单已支付";
        QTest::newRow("paid in cash") << "cash"
                                      << "订单已支付";
        QTest::newRow("cancelled with its table") << "cancelled"
                                                  << "订单已取消";
        QTest::newRow("customer confirming") << "paying"
                                             << "订单支付中";
    }
    void onlyAnOpenOrderOfTheStoreIsDiscounted() {
        QFETCH(QString, state);
        QFETCH(QString, message);
        QString number = create(state == "snake" ? "snake" : "table");
        QVERIFY(!number.isEmpty());
        const auto payByCode = [&](const char* code) {
            // Pays the full 100, as no discount has been given yet. The code decides the outcome:
            // the "paid" row expects 000000, the "paying" row 100000.
            return send("POST", "/payment",
                        json({{"merOrderNo", number},
                              {"qrCode", code},
                              {"payType", "TX4558"},
                              {"amount", 100}}))
                .data()["bizCode"]
                .toString();
        };
        if (state == "unknown") {
            number += "9";
        } else if (state == "paid") {
            QCOMPARE(payByCode("1000000000000001"), QString("000000"));
        } else if (state == "paying") {
            QCOMPARE(payByCode("1300000000000001"), QString("100000"));
        } else if (state == "cash") {
            QCOMPARE(send("POST", "/order/payOutLine", json({{"merOrderNo", number}})).code(), 0);
        } else if (state == "cancelled") {
            // An order that held a table is cancelled when the table is freed.
            const QJsonArray floor = send("GET", "/table/list/status").data().toArray();
            // The table must be empty and also hold no order, since the new order is about to take
            // it.
            const auto free = std::find_if(floor.begin(), floor.end(), [](const QJsonValue& table) {
                return table["tableStatus"] == QJsonValue("EMPTY") && table["merOrderNo"].isNull();
            });
            QVERIFY(free != floor.end());
            const QString tableInd = QString::number(free->toObject().value("tableInd").toInteger());
            QJsonObject atTable = orderRecord({line(2)});
            // Replaces the "-1" that orderRecord() sends for an order without a table.
            atTable.insert("orderWindDesc", tableInd);
            // From here on the test follows this order; the one from create() is left open and
            // unused.
            number = send("POST", "/order/v2", json(atTable)).data()["merOrderNo"].toString();
            QVERIFY(!number.isEmpty());
            QCOMPARE(send("PUT", "/table/off", json({{"tableInd", tableInd}, {"merOrderNo", number}})).code(),
                     0);
        }
        // The order is read by the user who owns it. Read as "table", the other store's order
        // would not be visible, and comparing before with after would prove nothing.
        const QString owner = state == "snake" ? "snake" : "table";
        const QJsonObject before = send("GET", "/order/" + number, {}, owner).data().toObject();

        const Answer refused = discount20(number);
        QCOMPARE(refused.code(), 500);
        QCOMPARE(refused.message(), message);
        QCOMPARE(send("GET", "/order/" + number, {}, owner).data().toObject(), before);
    }

    void aLineChangeDropsTheManualDiscount_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("sumCents");       // from the lines afterwards
        QTest::addColumn<qint64>("discountCents");  // the member price's difference only
        // Each change starts from two dishes at 50. Replacing them gives 3 x 50 = 150, adding one
        // gives the same, and taking one back leaves 50. At the member price the list total stays
        // 100 and the discount is 2 x (50 - 45) = 10.
        QTest::newRow("lines replaced") << "replace" << qint64(15000) << qint64(0);
        QTest::newRow("lines replaced at the member price") << "member" << qint64(10000) << qint64(1000);
        QTest::newRow("a dish added") << "add" << qint64(15000) << qint64(0);
        QTest::newRow("a dish taken back") << "minus" << qint64(5000) << qint64(0);
    }
    void aLineChangeDropsTheManualDiscount() {
        QFETCH(QString, change);
        QFETCH(qint64, sumCents);
        QFETCH(qint64, discountCents);
        const QString number = create();
        QCOMPARE(discount20(number).code(), 0);
        // Makes sure the discount was in force before the change, or its absence afterwards would
        // mean nothing.
        QCOMPARE(cents(order(number).value("orderAmt")), 8000);

        Answer changed;
        if (change == "replace" || change == "member") {
            const QJsonArray lines{change == "member" ? line(2, "45") : line(3)};
            changed = send("PUT", "/order/v2", json(orderRecord(lines, number)));
        } else if (change == "add") {
            changed = send("POST", "/order/addGoods", json(orderRecord({line(1)}, number)));
        } else {
            // The service numbers the stored lines itself, so the line's id is read back first.
            // The order has a single line, hence index 0.
            const qint64 ind = order(number).value("orderDetailList")[0]["ind"].toInteger();
            changed = send("POST", "/order/" + number + "/minus", json({{"ind", ind}, {"minusGoodsSum", 1}}));
        }
        QCOMPARE(changed.code(), 0);
        const QJsonObject after = order(number);
        // The field must still be sent, with null as its value.
        QVERIFY(after.contains("discountInfo"));
        QVERIFY(after.value("discountInfo").isNull());
        QCOMPARE(cents(after.value("orderSumAmt")), sumCents);
        QCOMPARE(cents(after.value("discountAmt")), discountCents);
        QCOMPARE(cents(after.value("orderAmt")), sumCents - discountCents);
    }

    void aPaymentBringsTheDiscountedAmount_data() {
        QTest::addColumn<QString>("payType");
        QTest::newRow("by code") << "TX4558";
        QTest::newRow("from the balance") << "TX7700";
        QTest::newRow("in cash") << "TX6666";
    }
    void aPaymentBringsTheDiscountedAmount() {
        QFETCH(QString, payType);
        const QString number = create();
        QCOMPARE(discount20(number).code(), 0);
        const QString memberCd = "10000001";
        // Paying from the balance needs a member on the order. He is set after the discount, so
        // this row also shows that setting him keeps the 80 to pay.
        if (payType == "TX7700") {
            QCOMPARE(send("POST", "/order/updateMemberCd/" + number, json({{"memberCd", memberCd}})).code(),
                     0);
        }
        const auto balance = [&] {
            return cents(send("GET", "/member/basic?memberCd=" + memberCd).data()["moneyBalance"]);
        };
        const qint64 balanceBefore = balance();
        if (payType == "TX6666") {
            // The cash route is sent no amount, so the 8000 cents checked below must come from the
            // stored order.
            QCOMPARE(send("POST", "/order/payOutLine", json({{"merOrderNo", number}})).code(), 0);
        } else {
            const auto pay = [&](const QJsonValue& amount) {
                return send("POST", "/payment",
                            json({{"merOrderNo", number},
                                  {"payType", payType},
                                  {"qrCode", "1000000000000002"},
                                  {"amount", amount}}))
                    .data()["bizCode"]
                    .toString();
            };
            // The undiscounted total is refused first. The order must stay open with no paid row,
            // which paidCents() reports as -1, and can then be paid with the right amount.
            QCOMPARE(pay(100), QString("300001"));
            QCOMPARE(order(number).value("payStatus").toString(), QString("0003"));
            QCOMPARE(paidCents(number), -1);
            // The amount goes as text here and as a number above; the service has to accept
            // "80.00" as 80.
            QCOMPARE(pay("80.00"), QString("000000"));
        }
        QCOMPARE(order(number).value("payStatus").toString(), QString("0000"));
        QCOMPARE(paidCents(number), 8000);
        // Just the balance payment may lower the member's balance, and by 80 once; a deduction by
        // the refused attempt would show here.
        QCOMPARE(balance(), balanceBefore - (payType == "TX7700" ? 8000 : 0));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
PLATTIX_TEST_MAIN(ServiceDiscountTest)
#include "tst_service_discount.moc"
