/*
 * Sends a cashier's requests over HTTP to an order service running in the test process and
 * compares the JSON answers with what later reads return. A Dish becomes a cart line in detail(),
 * the lines become a request in orderBody(), send() posts it, and order() reads the result back.
 * Nearly all tests share one service and one database, so orders pile up: tests measure against a
 * count taken beforehand, and init puts back the payment delay and the dish's price. The upgrade
 * test runs servers of its own on a second database file.
 */
#include "ServiceFixture.h"
#include "models/OrderInf.h"
#include "models/OrderInfFull.h"
#include "models/OrderPaging.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// The dish these tests sell: two variants (12, member 10; 15, member 13) and two extras (2.5 and 0).
constexpr qint64 kDish = 701;
// These ids must agree with catalogueDish, which numbers a dish's variants ind * 10 and ind * 10 +
// 1: 701 gives 7010 and 7011.
constexpr qint64 kSmall = 7010;
constexpr qint64 kLarge = 7011;
constexpr qint64 kEgg = 9011;
constexpr qint64 kMild = 9012;
// A dish only the table store sells.
constexpr qint64 kTableDish = 702;

QJsonObject variant(qint64 ind, const QString& name, double sell, double member, bool isDefault) {
    return {{"ind", ind},        {"skuName", name},       {"stockNum", 99},
            {"sellPrice", sell}, {"memberPrice", member}, {"defFlag", isDefault}};
}

// The small variant appears twice, as defaultSku and as the first of skuList, so a test that
// changes its price has to change both. Variant ids follow from the dish's id, while the extras
// keep the same ids whatever the dish.
QJsonObject catalogueDish(qint64 ind) {
    const QJsonObject small = variant(ind * 10, "小份", 12, 10, true);
    const QJsonArray extras{
        QJsonObject{{"valueName", "加蛋"}, {"valuePrice", 2.5}, {"id", kEgg}, {"isDefault", false}},
        QJsonObject{{"valueName", "微辣"}, {"valuePrice", 0}, {"id", kMild}, {"isDefault", true}}};
    return {{"ind", ind},
            {"goodsName", "测试面"},
            {"goodsUnit", "份"},
            {"defaultSku", small},
            {"skuList", QJsonArray{small, variant(ind * 10 + 1, "大份", 15, 13, false)}},
            {"categorys", QJsonArray{"c1"}},
            {"category", "c1"},
            {"goodsAttrInfo",
             QJsonArray{QJsonObject{
                 {"groupName", "加料"}, {"groupId", "g1"}, {"attrType", "2"}, {"valueList", extras}}}},
            {"needWeight", false},
            {"limitBought", false},
            {"limitNum", false},
            {"recommendFlag", false}};
}

// One line as the cashier's cart sends it (its record type, the variant and choices as JSON texts).
struct Dish {
    // The defaults make one small portion at the sell price, which the service accepts as it
    // stands, so a test names just what differs. Designated initializers have to follow the order
    // of these fields, and pricesAreTheCatalogues fills them by position, so the order must not
    // change.
    qint64 goodsInd = kDish;
    qint64 skuId = kSmall;
    // Both prices are for one unit and include the extras: the large variant with an egg is 15 +
    // 2.5 = "17.5". They are texts, so a test can also send forms such as "12.0".
    std::string orgPrice = "12";
    std::string amount = "12";
    double quantity = 1;
    QList<qlonglong> choices = {};
    // 0 marks a new line; another value names a line the order already has, which then keeps its
    // id and its price.
    int64_t ind = 0;
};

OrderDetail detail(const Dish& dish) {
    OrderDetail line;
    line.goodsInd = dish.goodsInd;
    line.goodsName = "测试面";
    line.goodsUnit = "";
    // The variant id follows the dish, but the name and the prices stay those of the small one. A
    // large portion sent at 15 is still accepted, so the service finds the price by the id and not
    // by these figures.
    line.goodsSuk = GoodsSku{dish.skuId, "小份", Num::ofInt(12), Num::ofInt(10)};
    std::vector<GoodsAttr> attrs;
    for (const qlonglong id : dish.choices) {
        // An id other than the egg's is sent with price 0, an unknown one included, so a row with
        // an unknown extra differs from a good one by the id alone.
        attrs.push_back(GoodsAttr{"加料", id == kEgg ? Num::ofReal(2.5) : Num::ofInt(0), id, false});
    }
    line.goodsAttrs = attrs;
    line.goodsOrgPrice = dish.orgPrice;
    line.goodsAmt = dish.amount;
    line.goodsTruePrice = dish.amount;
    line.goodsSum = dish.quantity;
    line.goodsSumAmt = 0.01;  // not trusted
    line.ind = dish.ind;
    line.ext1 = 1;
    // The texts repeat goodsSuk and the extras as JSON, so they have to be made after both are
    // filled in.
    line.goodsSukVO = toJsonValue(line.goodsSuk).dump();
    line.goodsAttrsVO = toJsonValue(attrs).dump();
    return line;
}

// The cart as an order; its totals are nonsense, the service makes its own.
QByteArray orderBody(const QList<Dish>& dishes, const QString& table = "-1", const QString& number = {}) {
    OrderInf order;
    std::vector<OrderDetail> lines;
    for (const Dish& dish : dishes) {
        lines.push_back(detail(dish));
    }
    order.orderDetailList = lines;
    // A new order is sent without the field; with a number, the same body replaces the lines of
    // that order or adds to them, depending on the request it goes with.
    if (!number.isEmpty()) {
        order.merOrderNo = number.toStdString();
    }
    order.orderDesc = "";
    order.orderSumAmt = Num::ofReal(0.01);
    order.discountAmt = Num::ofReal(99);
    order.orderAmt = Num::ofReal(0.01);
    order.payType = "TX4558";
    order.erid = "";
    order.ext2 = "1";
    order.ext5 = "cashier";
    order.orderWindDesc = table.toStdString();
    return QByteArray::fromStdString(order.toJson().dump());
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One reply: the HTTP status and the JSON envelope in its body. Refusals come with status 200 and
// code 500 in the envelope, so the status alone does not tell whether an action was done.
struct Answer {
    int status = 0;
    QByteArray body;
    QJsonObject envelope() const { return QJsonDocument::fromJson(body).object(); }
    // A body that is empty or not JSON gives -1, so it cannot pass for the 0 of a success.
    int code() const { return envelope().value("code").toInt(-1); }
    QString message() const { return envelope().value("message").toString(); }
    QJsonValue data() const { return envelope().value("data"); }
};

QString today() {
    return QDate::currentDate().toString("yyyyMMdd");
}

// Ids come in the order the lines are stored, so comparing the lists checks the sequence as well
// as the ids.
QList<qint64> lineIds(const QJsonObject& order) {
    QList<qint64> ids;
    for (const QJsonValue& line : order.value("orderDetailList").toArray()) {
        ids.append(line["ind"].toInteger());
    }
    return ids;
}

}  // namespace

// The stand-in service's orders over loopback: final once paid, numbered payments and days, prices the
// catalogue's, totals its own, a retried action done once.
class ServiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and before m_client: members are destroyed in reverse, so the client
    // goes first, then the service, then the directory it works in.
    std::unique_ptr<testing::ServiceFixture> m_service;
    QNetworkAccessManager m_client;
    QHash<QString, QString> m_tokens;
    // Kept across data rows, so that a payment number given twice in different rows is noticed.
    QSet<QString> m_payNumbers;

    // Goes straight to the stored data, past HTTP. It serves to set up the catalogue and to look
    // at an order without a request that might itself bring the order up to date.
    ServiceStore& store() { return m_service->server->store(); }

    // Sends one request as the given user and waits for the reply in a local event loop, so the
    // tests can be written as plain steps. A user without a token from initTestCase would send an
    // empty one. If no HTTP answer comes, the status is 0.
    Answer send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                const QString& user = "snake", const QByteArray& requestId = {}) {
        QNetworkRequest request(QUrl(m_service->base() + "/prod-api" + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
        request.setRawHeader("authorization", "Bearer " + m_tokens.value(user).toLatin1());
        // Sent just when a test gives an id; without the header, two equal requests are two
        // actions.
        if (!requestId.isEmpty()) {
            request.setRawHeader("x-request-id", requestId);
        }
        QNetworkReply* reply = m_client.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        reply->deleteLater();
        return answer;
    }

    // Gives the new order's number, or an empty string when the service refused the cart.
    QString create(const QList<Dish>& dishes, const QString& user = "snake", const QString& table = "-1") {
        const Answer created = send("POST", "/order/v2", orderBody(dishes, table), user);
        return created.data()["merOrderNo"].toString();
    }
    QJsonObject order(const QString& number, const QString& user = "snake") {
        return send("GET", "/order/" + number, {}, user).data().toObject();
    }
    // Today's orders of the user's store, newest first.
    QJsonArray todaysOrders(const QString& user = "snake") {
        // Tests compare the size of this list before and after an action, so a single page has to
        // hold all the day's orders. Past 1000 the size would stop growing and the comparisons
        // would fail.
        const QString day = today();
        const QString query = "/order/list?pageSize=1000&pageNum=1&proId='HY1003'&startTime=" + day +
                              "000000&endTime=" + day + "235959";
        return send("GET", query, {}, user).data()["list"].toArray();
    }
    // The order is read first, so the amount sent is the one the service worked out: lines of 12
    // and 15 give "27". In these tests a code starting with 10 is paid at once (bizCode 000000),
    // while one starting with 13 waits for the customer (100000) until the pay delay has passed.
    // The request id goes with the payment, not with the read before it.
    Answer payByCode(const QString& number, const QString& code, const QByteArray& requestId = {}) {
        const QJsonObject paid = order(number);
        return send("POST", "/payment",
                    json({{"merOrderNo", number},
                          {"qrCode", code},
                          {"payType", "TX4558"},
                          {"amount", QString::number(paid.value("orderAmt").toDouble())}}),
                    "snake", requestId);
    }
    Answer attachMember(const QString& number, const QString& memberCd) {
        return send("POST", "/order/updateMemberCd/" + number, json({{"memberCd", memberCd}}));
    }
    // The order needs a member first, so the tests call attachMember before this. The request
    // names no member; the money is taken from the one on the order.
    Answer payByBalance(const QString& number, const QByteArray& requestId = {}) {
        return send("POST", "/payment",
                    json({{"merOrderNo", number},
                          {"payType", "TX7700"},
                          {"amount", QString::number(order(number).value("orderAmt").toDouble())}}),
                    "snake", requestId);
    }
    double balance(const QString& memberCd) {
        return send("GET", "/member/basic?memberCd=" + memberCd).data()["moneyBalance"].toDouble();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        for (const QString user : {"snake", "table"}) {
            m_tokens.insert(user, m_service->login(user));
            QVERIFY(!m_tokens.value(user).isEmpty());
        }
        // Both stores sell kDish, but kTableDish goes to S1002 alone: the price test counts on
        // S1001, the store of snake, not having it.
        QVERIFY(store().putProduct("S1001", catalogueDish(kDish)));
        QVERIFY(store().putProduct("S1002", catalogueDish(kDish)));
        QVERIFY(store().putProduct("S1002", catalogueDish(kTableDish)));
    }

    void init() {
        // A minute is longer than a test takes, so a payment waiting for the customer stays
        // waiting. Tests that need it confirmed set a short delay themselves; this line undoes
        // that for the next row.
        m_service->server->setPayDelayMs(60000);
        QVERIFY(store().putProduct("S1001", catalogueDish(kDish)));  // a test may have changed its price
    }

    void aPaidOrderIsFinal_data() {
        QTest::addColumn<QString>("code");  // how it was paid, or is being paid
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        for (const QString change : {"lines", "dishes", "guests", "member", "cash"}) {
            QTest::addRow("paid, %s", qPrintable(change)) << "1000000000000001" << change << "订单已支付";
        }
        // While the customer may still confirm, neither the lines nor the money change.
        for (const QString change : {"lines", "dishes", "cash"}) {
            QTest::addRow("paying, %s", qPrintable(change)) << "1300000000000001" << change << "订单支付中";
        }
    }
    void aPaidOrderIsFinal() {
        QFETCH(QString, code);
        QFETCH(QString, change);
        QFETCH(QString, message);
        const QString number = create({Dish{}, Dish{.skuId = kLarge, .orgPrice = "15", .amount = "15"}});
        QVERIFY(!number.isEmpty());
        QCOMPARE(payByCode(number, code).data()["bizCode"].toString(),
                 QString(code.startsWith("10") ? "000000" : "100000"));
        // Taken after the payment has begun, so the comparison at the end covers the payment
        // fields too, and a change that was refused but half applied would show.
        const QJsonObject before = order(number);
        Answer refused;
        if (change == "lines") {
            refused = send("PUT", "/order/v2", orderBody({Dish{.quantity = 3}}, "-1", number));
        } else if (change == "dishes") {
            refused = send("POST", "/order/addGoods", orderBody({Dish{}}, "-1", number));
        } else if (change == "guests") {
            refused = send("PUT", "/order/userNum/" + number + "/6");
        } else if (change == "member") {
            refused = attachMember(number, "10000001");
        } else {
            refused = send("POST", "/order/payOutLine", json({{"merOrderNo", number}}));
        }
        // The request itself was understood, so the HTTP status stays 200 and the refusal stands
        // in the envelope.
        QCOMPARE(refused.status, 200);
        QCOMPARE(refused.code(), 500);
        QCOMPARE(refused.message(), message);
        QCOMPARE(order(number), before);
    }

    void everyPaymentIsNumberedAndDated_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("payType");
        QTest::newRow("code") << "1000000000000002"
                              << "TX4558";
        QTest::newRow("code, confirmed on the phone") << "1300000000000002"
                                                      << "TX4558";
        QTest::newRow("cash") << "cash"
                              << "TX6666";
        QTest::newRow("balance") << "balance"
                                 << "TX7700";
    }
    void everyPaymentIsNumberedAndDated() {
        QFETCH(QString, way);
        QFETCH(QString, payType);
        // Short enough for the wait of 400 ms below to outlast it, so the code that needs a
        // confirmation is paid by the time the order is read.
        m_service->server->setPayDelayMs(200);
        const QString number = create({Dish{}});
        // The payment's time must lie between this stamp and the one taken after the read. All
        // three are fourteen digits from year to second, so comparing them as text compares them
        // as times, and equal seconds are allowed.
        const QString from = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
        if (way == "cash") {
            QCOMPARE(send("POST", "/order/payOutLine", json({{"merOrderNo", number}})).code(), 0);
        } else if (way == "balance") {
            QCOMPARE(attachMember(number, "10000001").code(), 0);
            QCOMPARE(payByBalance(number).data()["bizCode"].toString(), QString("000000"));
        } else {
            QCOMPARE(payByCode(number, way).data()["bizCode"].toString(),
                     QString(way.startsWith("10") ? "000000" : "100000"));
            QTest::qWait(400);
        }
        const QJsonObject paid = order(number);
        const QString to = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
        QCOMPARE(paid.value("payStatus").toString(), QString("0000"));
        QCOMPARE(paid.value("payType").toString(), payType);
        QVERIFY(QRegularExpression("^\\d{8}$").match(paid.value("payDate").toString()).hasMatch());
        QVERIFY(QRegularExpression("^\\d{6}$").match(paid.value("payTime").toString()).hasMatch());
        const QString at = paid.value("payDate").toString() + paid.value("payTime").toString();
        QVERIFY2(from <= at && at <= to, qPrintable(at));
        const QString payOrderNo = paid.value("payOrderNo").toString();
        QVERIFY(!payOrderNo.isEmpty());
        // Numbers from earlier rows are in the set as well, so this checks uniqueness across the
        // ways of paying and not just within one.
        QVERIFY(!m_payNumbers.contains(payOrderNo));
        m_payNumbers.insert(payOrderNo);
        for (const QJsonValue& line : paid.value("orderDetailList").toArray()) {
            QCOMPARE(line["payStatus"].toString(), QString("0000"));
        }
        // Were the number or the time made up while reading, a second read would differ.
        QCOMPARE(order(number), paid);  // the same on every read
    }

    // The day's serial counts per store; a refused order takes none.
    void newOrdersAreCountedPerStoreAndDay() {
        // The shared database already holds orders of today, so the expected serials start from
        // their count. With 7 at the counter, the first new order gets 0008 and the second 0009,
        // although a refused order and one in the other store come in between.
        const qsizetype counter = todaysOrders("snake").size();
        const qsizetype tables = todaysOrders("table").size();
        const auto serial = [](qsizetype n) { return QString("%1").arg(n, 4, 10, QLatin1Char('0')); };
        const QString first = create({Dish{}});
        QCOMPARE(order(first).value("ext3").toString(), serial(counter + 1));
        // The catalogue's price is 12, so 11 is refused; had the refusal used up a serial, the
        // second order would be one too high.
        QCOMPARE(send("POST", "/order/v2", orderBody({Dish{.orgPrice = "11"}})).message(),
                 QString("商品价格已变更"));
        const QString atTable = create({Dish{}}, "table", "101");
        QCOMPARE(order(atTable, "table").value("ext3").toString(), serial(tables + 1));
        const QString second = create({Dish{}});
        QCOMPARE(order(second).value("ext3").toString(), serial(counter + 2));
        QCOMPARE(todaysOrders("snake").first()["ext3"].toString(), serial(counter + 2));
    }

    void theTableOrNone_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QJsonValue>("tableName");
        // The client writes -1 for no table, and the service keeps an empty text in its place. The
        // null here stands for a tableName that must be missing altogether.
        QTest::newRow("at the counter") << "snake"
                                        << "-1"
                                        << "" << QJsonValue();
        QTest::newRow("at a table") << "table"
                                    << "102"
                                    << "102" << QJsonValue("B1");
    }
    void theTableOrNone() {
        QFETCH(QString, user);
        QFETCH(QString, sent);
        QFETCH(QString, kept);
        QFETCH(QJsonValue, tableName);
        const QString number = create({Dish{}}, user, sent);
        QCOMPARE(order(number, user).value("orderWindDesc"), QJsonValue(kept));
        // A key that is missing reads as undefined, which is not equal to null, so the null of the
        // data row is translated before comparing.
        QCOMPARE(order(number, user).value("tableName"),
                 tableName.isNull() ? QJsonValue(QJsonValue::Undefined) : tableName);
        // A replacement sends the table again, so the -1 has to be turned into an empty text on
        // this path too, not just when the order is created.
        QCOMPARE(send("PUT", "/order/v2", orderBody({Dish{.quantity = 2}}, sent, number), user).code(), 0);
        QCOMPARE(order(number, user).value("orderWindDesc"), QJsonValue(kept));
        QCOMPARE(todaysOrders(user).first()["orderWindDesc"], QJsonValue(kept));
    }

    // The cashier reads one order in two shapes: the working one and the order history's.
    void anOrderReadsInBothShapes_data() {
        QTest::addColumn<bool>("pay");
        QTest::newRow("open") << false;
        QTest::newRow("paid") << true;
    }
    void anOrderReadsInBothShapes() {
        QFETCH(bool, pay);
        // Two small at the member price: 2 * 12 = 24 before and 2 * 10 = 20 after the discount.
        // One large with both extras: 15 + 2.5 + 0 = 17.5 in both sums. So orderSumAmt is 41.5,
        // orderAmt 37.5 and the discount 4.
        const QString number =
            create({Dish{.amount = "10", .quantity = 2},
                    Dish{.skuId = kLarge, .orgPrice = "17.5", .amount = "17.5", .choices = {kEgg, kMild}}});
        if (pay) {
            QCOMPARE(payByCode(number, "1000000000000003").data()["bizCode"].toString(), QString("000000"));
        }
        const std::string text = send("GET", "/order/" + number).body.toStdString();
        // The parsed element points into the parser's memory, so the parser has to outlive both
        // records made from it.
        simdjson::dom::parser parser;
        JsonElement data;
        QVERIFY(parseJsonText(parser, text, "answer")["data"].get(data) == simdjson::SUCCESS);
        // fromJson throws when a field does not fit the record; catching it here puts its message
        // into the test's failure.
        try {
            const OrderInf working = OrderInf::fromJson(data);
            const OrderInfFull full = OrderInfFull::fromJson(data);
            QCOMPARE(working.orderDetailList->size(), size_t(2));
            // The same JSON number is read as text by the working record and as a number by the
            // full one, so a change in how the price is written has to suit both.
            QCOMPARE(working.orderDetailList->at(0).goodsOrgPrice, std::string("12"));
            QCOMPARE(working.orderDetailList->at(0).goodsAmt, std::string("10"));
            QCOMPARE(working.orderDetailList->at(1).goodsAttrs->size(), size_t(2));
            QCOMPARE(working.orderDetailList->at(1).goodsSuk->goodsSkuId, kLarge);
            QVERIFY(full.orderDetailList->at(0).goodsOrgPrice == Num::ofInt(12));
            QVERIFY(full.orderDetailList->at(1).goodsOrgPrice == Num::ofReal(17.5));
            QCOMPARE(full.orderDetailList->at(0).goodsSumAmt->toDouble(), 20.0);
            QCOMPARE(working.orderSumAmt->toDouble(), 41.5);
            QCOMPARE(working.orderAmt->toDouble(), 37.5);
            QCOMPARE(full.discountAmt, std::string("4"));
            QCOMPARE(working.ext3, full.ext3);
            // Payment fields are absent from an open order rather than empty, and present once it
            // is paid.
            QCOMPARE(full.payOrderNo.has_value(), pay);
            QCOMPARE(working.payDate.has_value(), pay);
        } catch (const RecordError& error) {
            QFAIL(error.what());
        }
    }

    // The demo orders are paid the ways the cashier knows, numbered and dated like any other.
    void theDemoOrdersAreLikeAnyOther_data() {
        QTest::addColumn<QString>("user");
        QTest::newRow("counter store") << "snake";
        QTest::newRow("table store") << "table";
    }
    void theDemoOrdersAreLikeAnyOther() {
        QFETCH(QString, user);
        const QString end = QDate::currentDate().toString("yyyyMMdd") + "235959";
        const QString start = QDate::currentDate().addDays(-7).toString("yyyyMMdd") + "000000";
        // The page holds 100 orders, and the orders of earlier tests come before the demo ones in
        // it. Tests above that create many more would push demo orders off the page.
        const Answer page =
            send("GET",
                 QString("/order/list?pageSize=100&pageNum=1&proId='HY1003'&startTime=%1&endTime=%2")
                     .arg(start, end),
                 {}, user);
        const std::string text = page.body.toStdString();
        simdjson::dom::parser parser;
        JsonElement data;
        QVERIFY(parseJsonText(parser, text, "answer")["data"].get(data) == simdjson::SUCCESS);
        try {
            // Reads the whole page as the cashier does, so one order that does not fit the record
            // fails the test.
            QVERIFY(!OrderPaging::fromJson(data).list.empty());
        } catch (const RecordError& error) {
            QFAIL(error.what());
        }
        QSet<QString> payTypes;
        QSet<QString> payNumbers;
        int demos = 0;
        const QJsonArray tables = send("GET", "/table/list/status", {}, user).data().toArray();
        for (const QJsonValue& demo : page.data()["list"].toArray()) {
            // Demo numbers have 18 characters. Numbers of new orders are longer, as the upgrade
            // test builds them: a stamp of 14 digits and 6 more.
            if (demo["merOrderNo"].toString().size() != 18) {
                continue;  // an order of another test
            }
            ++demos;
            payTypes.insert(demo["payType"].toString());
            payNumbers.insert(demo["payOrderNo"].toString());
            // Demo orders are paid in the second they are created, so date and time joined
            // together must equal createdTime.
            QCOMPARE(demo["payDate"].toString() + demo["payTime"].toString(), demo["createdTime"].toString());
            QVERIFY(QRegularExpression("^\\d{4}$").match(demo["ext3"].toString()).hasMatch());
            if (user == "snake") {
                QCOMPARE(demo["orderWindDesc"].toString(), QString());
                continue;
            }
            // The order keeps the table's id as text while the table list has it as a number, so
            // the id is converted before matching. The name on the order must then be the one in
            // that list.
            const auto table = std::find_if(tables.begin(), tables.end(), [&](const QJsonValue& t) {
                return QString::number(t["tableInd"].toInteger()) == demo["orderWindDesc"].toString();
            });
            QVERIFY(table != tables.end());
            QCOMPARE(table->toObject().value("tableName"), demo["tableName"]);
        }
        QCOMPARE(payTypes, (QSet<QString>{"TX4558", "TX6666", "TX7700"}));
        // A set drops duplicates, so its size equals the count of demo orders just when no two
        // share a number. The next check rules out an order without one, which would have put an
        // empty text in the set.
        QCOMPARE(payNumbers.size(), demos);  // one number each
        QVERIFY(!payNumbers.contains(QString()));
    }

    // Dropped lines' ids are not given again, neither by a new set of lines nor by added dishes.
    void lineIdsAreGivenOnce() {
        const QString number = create({Dish{}, Dish{.skuId = kLarge, .orgPrice = "15", .amount = "15"},
                                       Dish{.orgPrice = "14.5", .amount = "14.5", .choices = {kEgg}}});
        QCOMPARE(lineIds(order(number)), (QList<qint64>{1, 2, 3}));
        QCOMPARE(send("PUT", "/order/v2",
                      orderBody(
                          {Dish{.ind = 1}, Dish{.skuId = kLarge, .orgPrice = "15", .amount = "15", .ind = 2}},
                          "-1", number))
                     .code(),
                 0);
        QCOMPARE(lineIds(order(number)), (QList<qint64>{1, 2}));
        // The highest id left is 2, yet the added line gets 4: the service remembers the last id
        // given, not the highest one present.
        QCOMPARE(send("POST", "/order/addGoods", orderBody({Dish{.amount = "10"}}, "-1", number)).code(), 0);
        QCOMPARE(lineIds(order(number)), (QList<qint64>{1, 2, 4}));
        QCOMPARE(send("PUT", "/order/v2", orderBody({Dish{.ind = 4}, Dish{.ind = 1}, Dish{}}, "-1", number))
                     .code(),
                 0);
        QCOMPARE(lineIds(order(number)), (QList<qint64>{4, 1, 5}));
        QCOMPARE(order(number).value("orderAmt").toDouble(), 36.0);
    }

    // Once the customer has confirmed, whoever reads first sees the order paid.
    void aConfirmedPaymentIsPaidForEveryReader_data() {
        QTest::addColumn<QString>("firstReader");
        QTest::newRow("the order list") << "list";
        QTest::newRow("the order") << "order";
        QTest::newRow("a cash payment") << "cash";
    }
    void aConfirmedPaymentIsPaidForEveryReader() {
        QFETCH(QString, firstReader);
        m_service->server->setPayDelayMs(300);
        const QString number = create({Dish{}});
        QCOMPARE(payByCode(number, "1300000000000004").data()["bizCode"].toString(), QString("100000"));
        // Looks into the store, because a read through the service would already be the first
        // reader. The payment is still waiting here, so the row does test the change from unpaid
        // to paid.
        QCOMPARE(store().order("S1001", number)->value("payStatus").toString(), QString("0003"));
        // Longer than the delay of 300 ms, so the payment is confirmed before the first reader
        // comes.
        QTest::qWait(500);
        QJsonObject seen;
        if (firstReader == "list") {
            const QJsonArray list = todaysOrders();
            const auto it = std::find_if(list.begin(), list.end(), [&](const QJsonValue& o) {
                return o["merOrderNo"].toString() == number;
            });
            QVERIFY(it != list.end());
            seen = it->toObject();
        } else if (firstReader == "order") {
            seen = order(number);
        } else {
            // The confirmed payment is noticed before cash is taken, so this is refused as already
            // paid, and the checks below still find the payment by code.
            QCOMPARE(send("POST", "/order/payOutLine", json({{"merOrderNo", number}})).message(),
                     QString("订单已支付"));
            seen = order(number);
        }
        QCOMPARE(seen.value("payStatus").toString(), QString("0000"));
        QCOMPARE(seen.value("payType").toString(), QString("TX4558"));
        QVERIFY(!seen.value("payOrderNo").toString().isEmpty());
        QCOMPARE(order(number), seen);
    }

    // Every line's prices are the catalogue's (the member price allowed for the amount); one line that is
    // not refuses the whole request. The totals are always the service's own.
    void pricesAreTheCatalogues_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qlonglong>("goodsInd");
        QTest::addColumn<qlonglong>("skuId");
        QTest::addColumn<QString>("orgPrice");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QList<qlonglong>>("choices");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("keptOrgPrice");
        QTest::addColumn<QString>("keptAmount");
        const QList<qlonglong> none;
        const auto ok = [](double org, const QString& amount) { return std::make_tuple(true, org, amount); };
        // The same rows run for a new order, a replaced set of lines and added dishes, since all
        // three take prices from the client.
        for (const QString how : {"create", "replace", "append"}) {
            // A refused row leaves kept at its default; the test returns before it would look at
            // those values.
            const auto row = [&](const char* name, qlonglong goodsInd, qlonglong skuId, const QString& org,
                                 const QString& amount, const QList<qlonglong>& choices,
                                 std::tuple<bool, double, QString> kept = {false, 0, ""}) {
                QTest::addRow("%s: %s", qPrintable(how), name)
                    << how << goodsInd << skuId << org << amount << choices << std::get<0>(kept)
                    << std::get<1>(kept) << std::get<2>(kept);
            };
            row("sell price", kDish, kSmall, "12", "12", none, ok(12, "12"));
            // The amount may be the member price, and what is kept is the catalogue's own form:
            // "10.0" is stored as "10".
            row("member price", kDish, kSmall, "12.0", "10.0", none, ok(12, "10"));
            row("another variant", kDish, kLarge, "15", "13", none, ok(15, "13"));
            row("extras", kDish, kLarge, "17.5", "17.5", {kEgg, kMild}, ok(17.5, "17.5"));
            // The extra counts in both prices: 12 + 2.5 = 14.5 before and 10 + 2.5 = 12.5 after
            // the member discount.
            row("member price and extras", kDish, kSmall, "14.5", "12.5", {kEgg}, ok(14.5, "12.5"));
            // Both prices are 0.004 away from 12, which is accepted, but 12 is stored and not the
            // number sent. The next row is off by 0.01 and is refused.
            row("less than a cent off", kDish, kSmall, "12.004", "11.996", none, ok(12, "12"));
            row("a cent off", kDish, kSmall, "12.01", "12.01", none);
            row("amount below the member price", kDish, kSmall, "12", "9", none);
            // The member price is allowed as the amount but not as the original price, which has
            // to be the sell price.
            row("the member price as the price", kDish, kSmall, "10", "10", none);
            row("an extra left out of the price", kDish, kSmall, "12", "12", {kEgg});
            // The extra is sent at price 0 and the sums fit without it, so the unknown id alone is
            // the reason to refuse.
            row("an unknown extra", kDish, kSmall, "12", "12", {4242});
            row("an unknown variant", kDish, 7099, "12", "12", none);
            row("an unknown dish", 99999, kSmall, "12", "12", none);
            // At 12 this dish is priced as S1002 sells it; the row is refused because snake orders
            // for S1001.
            row("another store's dish", kTableDish, kTableDish * 10, "12", "12", none);
        }
    }
    void pricesAreTheCatalogues() {
        QFETCH(QString, how);
        QFETCH(qlonglong, goodsInd);
        QFETCH(qlonglong, skuId);
        QFETCH(QString, orgPrice);
        QFETCH(QString, amount);
        QFETCH(QList<qlonglong>, choices);
        QFETCH(bool, accepted);
        QFETCH(double, keptOrgPrice);
        QFETCH(QString, keptAmount);
        const Dish good;
        // The quantity is 2, so a total that forgot to multiply would not match.
        const Dish tried{goodsInd, skuId, orgPrice.toStdString(), amount.toStdString(), 2, choices};
        QString number;
        QJsonObject before;
        Answer answer;
        const qsizetype orders = todaysOrders().size();
        if (how == "create") {
            answer = send("POST", "/order/v2", orderBody({good, tried}));
            number = answer.data()["merOrderNo"].toString();
        } else {
            number = create({good});
            before = order(number);
            // Adding sends just the tried line, since the good one is in the order already; either
            // way two lines result, with the tried one last.
            answer = how == "replace" ? send("PUT", "/order/v2", orderBody({good, tried}, "-1", number))
                                      : send("POST", "/order/addGoods", orderBody({tried}, "-1", number));
        }
        if (!accepted) {
            QCOMPARE(answer.code(), 500);
            QCOMPARE(answer.message(), QString("商品价格已变更"));
            // A refused creation leaves the count as it was. In the other two ways the order made
            // at the start accounts for the one more.
            QCOMPARE(todaysOrders().size(), how == "create" ? orders : orders + 1);
            if (how != "create") {
                QCOMPARE(order(number), before);
            }
            return;
        }
        QCOMPARE(answer.code(), 0);
        const QJsonObject stored = order(number);
        const QJsonArray lines = stored.value("orderDetailList").toArray();
        QCOMPARE(lines.size(), 2);
        const QJsonObject line = lines.last().toObject();
        // Comparing JSON values compares their types too: the original price has to be stored as a
        // number and the amount as text.
        QCOMPARE(line.value("goodsOrgPrice"), QJsonValue(keptOrgPrice));  // a number
        QCOMPARE(line.value("goodsAmt"), QJsonValue(keptAmount));
        QCOMPARE(line.value("goodsSumAmt").toDouble(), keptAmount.toDouble() * 2);
        // The good line adds 12 to both sums. With the member price and the egg, the tried line
        // makes them 12 + 29 = 41 and 12 + 25 = 37, and the discount is (14.5 - 12.5) * 2 = 4.
        QCOMPARE(stored.value("orderSumAmt").toDouble(), 12 + keptOrgPrice * 2);
        QCOMPARE(stored.value("orderAmt").toDouble(), 12 + keptAmount.toDouble() * 2);
        QCOMPARE(stored.value("discountAmt").toDouble(), (keptOrgPrice - keptAmount.toDouble()) * 2);
        if (how == "create") {
            QCOMPARE(answer.data()["orderAmt"].toDouble(), 12 + keptAmount.toDouble() * 2);
        }
    }

    // A line the order has keeps its price when the catalogue's changes; a new line gets the new one.
    void aPriceChangeLeavesOrderedLinesAlone() {
        const QString number = create({Dish{}});
        QJsonObject dearer = catalogueDish(kDish);
        QJsonArray variants = dearer.value("skuList").toArray();
        // The first entry is the small variant, going from 12 and 10 to 13 and 11. The same object
        // then replaces defaultSku, so the dish does not carry two prices for it.
        variants[0] = variant(kSmall, "小份", 13, 11, true);
        dearer.insert("skuList", variants);
        dearer.insert("defaultSku", variants[0]);
        QVERIFY(store().putProduct("S1001", dearer));
        const QJsonObject kept = order(number).value("orderDetailList")[0].toObject();
        QCOMPARE(send("PUT", "/order/v2", orderBody({Dish{.ind = 1}, Dish{.quantity = 2}}, "-1", number))
                     .message(),
                 QString("商品价格已变更"));
        QCOMPARE(send("PUT", "/order/v2",
                      orderBody({Dish{.quantity = 3, .ind = 1}, Dish{.orgPrice = "13", .amount = "11"}}, "-1",
                                number))
                     .code(),
                 0);
        const QJsonObject changed = order(number);
        QCOMPARE(changed.value("orderDetailList")[0]["goodsOrgPrice"], kept.value("goodsOrgPrice"));
        // The old line keeps 12 even with its quantity raised to 3, and the new one is sold at the
        // new member price: 36 + 11 = 47.
        QCOMPARE(changed.value("orderAmt").toDouble(), 12 * 3 + 11.0);
    }

    // The cashier sends one "x-request-id" per action and repeats it when retrying: the retry gets the
    // first answer, and the order is created, the dishes added, the money taken once.
    void aRepeatedRequestActsOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("new order") << "create";
        QTest::newRow("dishes added") << "append";
        QTest::newRow("payment by code") << "code";
        QTest::newRow("payment from the balance") << "balance";
    }
    void aRepeatedRequestActsOnce() {
        QFETCH(QString, action);
        // A new id for each row; one used before could be answered from the earlier row without
        // acting.
        const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        const qsizetype orders = todaysOrders().size();
        // The other actions need an order to work on, which is why their count also rises by one
        // in the check further down.
        const QString number = action == "create" ? QString() : create({Dish{}});
        if (action == "balance") {
            QCOMPARE(attachMember(number, "10000001").code(), 0);
        }
        const double balanceBefore = balance("10000001");
        // Called with the same id for the retry and with a new one for a new action; the request
        // is otherwise the same.
        const auto act = [&](const QByteArray& requestId) {
            if (action == "create") {
                return send("POST", "/order/v2", orderBody({Dish{}}), "snake", requestId);
            }
            if (action == "append") {
                return send("POST", "/order/addGoods", orderBody({Dish{}}, "-1", number), "snake", requestId);
            }
            return action == "code" ? payByCode(number, "1000000000000005", requestId)
                                    : payByBalance(number, requestId);
        };
        const Answer first = act(id);
        QCOMPARE(first.code(), 0);
        const QJsonObject afterFirst = action == "create" ? QJsonObject() : order(number);
        const Answer again = act(id);
        QCOMPARE(again.status, first.status);
        // The bodies are compared byte for byte, so for a new order the retry has to name the same
        // order number.
        QCOMPARE(again.body, first.body);
        if (action == "create") {
            QCOMPARE(todaysOrders().size(), orders + 1);
            // Another cashier's id is his own.
            const Answer other = send("POST", "/order/v2", orderBody({Dish{}}, "101"), "table", id);
            QVERIFY(other.data()["merOrderNo"].toString() != first.data()["merOrderNo"].toString());
            return;
        }
        QCOMPARE(todaysOrders().size(), orders + 1);
        QCOMPARE(order(number), afterFirst);
        // The order costs 12, so the member's balance falls by 12 and not by 24. The other actions
        // leave it alone.
        QCOMPARE(balance("10000001"), balanceBefore - (action == "balance" ? 12 : 0));
        // A new action is one: paying again is refused, dishes are added again.
        const Answer next = act(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        if (action == "append") {
            // One line from the start, one from the first request with its retry, and one from the
            // new action.
            QCOMPARE(order(number).value("orderDetailList").toArray().size(), 3);
        } else {
            // A payment that is refused says so in bizMsg inside the data, not in the envelope's
            // message.
            QCOMPARE(next.data()["bizMsg"].toString(), QString("订单已支付"));
        }
    }

    // A database of the version before: its orders read like today's once the service has started on it.
    void anOlderDatabaseIsBroughtUpToDate() {
        // The old database is made in two steps: a current server fills the file and some orders
        // are rewritten in the older form, then plain SQL takes the schema back. Starting a server
        // on the same file has to undo both.
        ServiceOptions options;
        options.databaseFile = m_dir.filePath("older.db");
        options.demoPassword = testing::kDemoPassword;
        QString error;
        QString number;
        {
            // The inner scope ends this server before the file is opened by other means below.
            ServiceServer older(options);
            QVERIFY2(older.start(&error), qPrintable(error));
            // The bounds "0" and "9" take in any date stamp compared as text, and the page is
            // limited to one order.
            QJsonObject order =
                older.store().orders("S1001", "HY1003", "0", "9", 1, 1).list.first().toObject();
            number = order.value("merOrderNo").toString();
            QJsonArray lines = order.value("orderDetailList").toArray();
            // The loop variable is a reference object of Qt, so assigning to it changes the array
            // even though it is taken by value. The price goes from a number to text, the form the
            // upgrade has to turn back.
            for (QJsonValueRef line : lines) {
                QJsonObject written = line.toObject();
                written.insert("goodsOrgPrice", QString::number(written.value("goodsOrgPrice").toDouble()));
                line = written;
            }
            order.insert("orderDetailList", lines);
            // Each of these three changes has its check after the upgrade: CASH has to become
            // TX6666, -1 an empty text, and the missing payment number has to be filled in.
            order.insert("payType", "CASH");
            order.insert("orderWindDesc", "-1");
            order.remove("payOrderNo");
            QVERIFY(older.store().addOrder("S1001", number, order.value("createdTime").toString(), order));
            // Numbers the first new order of the day could get in the coming seconds.
            const QDateTime now = QDateTime::currentDateTime();
            for (int second = 0; second < 10; ++second) {
                const QString stamp = now.addSecs(second).toString("yyyyMMddHHmmss");
                QVERIFY(older.store().addOrder("S1001", stamp + "010001", stamp, order));
            }
        }
        {
            // Qt wants a connection removed after the last object using it is gone, so the
            // database and the query live in this scope and removeDatabase follows it.
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "older");
            database.setDatabaseName(options.databaseFile);
            QVERIFY(database.open());
            QSqlQuery q(database);
            // The version is set back so that the upgrade runs, and the column and tables it
            // should find missing are taken away.
            for (const char* statement :
                 {"UPDATE schema_version SET version = 3", "ALTER TABLE orders DROP COLUMN last_line",
                  "DROP TABLE payments", "DROP TABLE order_serials", "DROP TABLE request_answers"}) {
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase("older");

        ServiceServer current(options);
        QVERIFY2(current.start(&error), qPrintable(error));
        QCOMPARE(current.store().schemaVersion(), ServiceStore::kSchemaVersion);
        const QJsonObject upgraded = *current.store().order("S1001", number);
        QCOMPARE(upgraded.value("payType").toString(), QString("TX6666"));
        QVERIFY(!upgraded.value("payOrderNo").toString().isEmpty());
        QCOMPARE(upgraded.value("orderWindDesc").toString(), QString());
        QVERIFY(upgraded.value("orderDetailList")[0]["goodsOrgPrice"].isDouble());
        // The column was dropped, so its value has to be worked out from the lines. Were it left
        // at 0, a line added later could get an id that is already in use.
        QCOMPARE(current.store().lastLine("S1001", number),
                 qint64(upgraded.value("orderDetailList").toArray().size()));

        // A new order takes a number no older order has.
        const quint16 port = current.listen(QHostAddress::LocalHost, 0);
        QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1/prod-api/order/v2").arg(port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // m_tokens belongs to the fixture's service and its database, so this server needs a token
        // from its own store.
        const auto snake = current.store().verifyPassword("snake", testing::kDemoPassword);
        request.setRawHeader("authorization",
                             "Bearer " + current.store().issueToken(snake->id, 60).toLatin1());
        QNetworkReply* reply =
            m_client.post(request, orderBody({Dish{1001, 10010, "8", "8"}}));  // a demo dish
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait());
        const QString created =
            QJsonDocument::fromJson(reply->readAll()).object().value("data")["merOrderNo"].toString();
        reply->deleteLater();
        QVERIFY(!created.isEmpty());
        // The stamped orders hold the numbers ending in 0001 for ten seconds from when they were
        // made, so the new order has to move on to another serial.
        QVERIFY(!created.endsWith("0001"));
        // The serial shown to people is the end of the order number, so skipping a taken number
        // moves both: one ending in 0002 has ext3 0002.
        QCOMPARE(current.store().order("S1001", created)->value("ext3").toString(), created.right(4));
        // Eight demo orders, the ten stamped ones and the new one. The rewritten demo order was
        // stored under its own number, so it counts once.
        QCOMPARE(current.store().orders("S1001", "HY1003", "0", "9", 1, 100).total, qint64(8 + 10 + 1));
    }
};

PLATTIX_TEST_MAIN(ServiceTest)
#include "tst_service.moc"
