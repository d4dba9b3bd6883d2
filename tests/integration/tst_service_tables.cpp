/*
 * Sends requests to a service over loopback HTTP, one at a time, and checks both the answer's
 * envelope and the floor or order read back afterwards. The login used for a request selects the
 * store: "snake" works in S1001 and "table" in S1002. Where the HTTP side cannot set up or show
 * something, the tests go straight to the service's store. All tests but the last share one
 * service and its data, and Qt Test runs them in declaration order, so a table changed by one test
 * stays changed for the next. The last test builds its own database file, turns it back into an
 * older layout and starts a second service on it.
 */
#include "ServiceFixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The dish these tests sell, in both demo stores: one variant at 12 (member 10).
constexpr qint64 kDish = 801;
constexpr qint64 kVariant = 8010;

// The single variant stands both as the default and as the only entry of the list. The dish goes
// into both stores under the same number, so a test row that switches user changes the store and
// not the dish.
QJsonObject catalogueDish() {
    const QJsonObject variant{{"ind", kVariant}, {"skuName", "标准"}, {"stockNum", 99},
                              {"sellPrice", 12}, {"memberPrice", 10}, {"defFlag", true}};
    return {{"ind", kDish},
            {"goodsName", "测试饭"},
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

// One line as the cashier sends it.
QJsonObject line(double quantity) {
    // The unit price stays 12 whatever the quantity, so a line is expected to come to 12 ×
    // quantity: line(2) gives 24. The variant travels as JSON text inside the JSON, not as a
    // nested object.
    return {{"goodsInd", kDish},
            {"goodsName", "测试饭"},
            {"goodsSum", quantity},
            {"goodsOrgPrice", "12"},
            {"goodsAmt", "12"},
            {"goodsSumAmt", 0.01},  // not trusted
            {"goodsSukVO", QString(R"({"goodsSkuId":%1})").arg(kVariant)},
            {"goodsAttrsVO", "[]"},
            {"ext1", 0}};
}

// An order as the cashier sends it: at a table ("101") or not ("-1"), guests in "ext2".
QByteArray orderBody(const QJsonArray& lines, const QString& table, const QString& guests = "3",
                     const QString& number = {}) {
    // The totals are sent as zero on purpose. The tests expect amounts worked out from the lines,
    // for example 24 for two portions, so a total copied from the request would show up at once.
    QJsonObject order{{"orderDesc", ""},         {"orderSumAmt", 0.0},  {"discountAmt", 0.0},
                      {"orderAmt", 0.0},         {"payType", "TX4558"}, {"erid", ""},
                      {"ext2", guests},          {"ext5", "cashier"},   {"orderWindDesc", table},
                      {"orderDetailList", lines}};
    // The key is present either way: null asks for a new order, a number addresses an existing
    // one, as the PUT and addGoods requests do.
    order.insert("merOrderNo", number.isEmpty() ? QJsonValue() : QJsonValue(number));
    // A default-built QJsonValue is null, so these keys are sent as explicit nulls and not left
    // out.
    for (const char* key : {"discountInfo", "payStatus", "memberCd", "createdTime", "ext1", "ext3", "ext4"}) {
        order.insert(key, QJsonValue());
    }
    return QJsonDocument(order).toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Keeps the raw bytes because theDemoFloor needs the order of the keys as sent, which a
// QJsonObject does not preserve. Each accessor parses the body again.
struct Answer {
    QByteArray body;
    QJsonObject envelope() const { return QJsonDocument::fromJson(body).object(); }
    // A body that is not JSON, or has no numeric code, reads as -1 and so cannot pass for the 0
    // that means success.
    int code() const { return envelope().value("code").toInt(-1); }
    QString message() const { return envelope().value("message").toString(); }
    QJsonValue data() const { return envelope().value("data"); }
};

// Keeps the order of the lines, so a comparison covers both which lines remain and how they are
// arranged.
QList<qint64> lineIds(const QJsonObject& order) {
    QList<qint64> ids;
    for (const QJsonValue& line : order.value("orderDetailList").toArray()) {
        ids.append(line["ind"].toInteger());
    }
    return ids;
}

// An unknown name yields an empty object, whose values are undefined. They convert to empty text
// or 0, but isNull() is false for them, so the null checks in the tests still fail on a missing
// table.
QJsonObject named(const QJsonArray& floor, const QString& name) {
    for (const QJsonValue& table : floor) {
        if (table["tableName"].toString() == name) {
            return table.toObject();
        }
    }
    return {};
}

// The order matters: theDemoFloor compares it with the keys as they appear in the answer's text.
// The upgrade test uses only the count.
const QStringList kTableKeys{"tableInd",        "tableName",  "areaInd", "tableStatus",
                             "orderCreateTime", "merOrderNo", "userNum", "payStatus"};

}  // namespace

// The stand-in service's table store over loopback: the floor, opening and freeing tables, dishes taken
// back, receipts printed again. The demo tables A1, B1, C1, A2, … are numbered 101, 102, 103, 104, ….
class ServiceTablesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the service, declared after the directory it
    // works in, is gone before the directory is removed.
    std::unique_ptr<testing::ServiceFixture> m_service;
    QNetworkAccessManager m_client;
    // Keyed by login name and filled in initTestCase. A name that never logged in gives an empty
    // token.
    QHash<QString, QString> m_tokens;

    // Direct access past the HTTP side, used to put a table into a given state and to read dish
    // returns and reprints. Valid only once initTestCase has created the service.
    ServiceStore& store() { return m_service->server->store(); }

    // Turns the asynchronous client into a blocking call. The HTTP status is not looked at:
    // finished is also emitted for error replies, and the tests judge the envelope in the body.
    Answer send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                const QString& user = "table") {
        QNetworkRequest request(QUrl(m_service->base() + "/prod-api" + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
        request.setRawHeader("authorization", "Bearer " + m_tokens.value(user).toLatin1());
        QNetworkReply* reply = m_client.sendCustomRequest(request, method, body);
        // The reply signals through the event loop, so connecting after the request was sent loses
        // nothing. The local loop runs until the reply has finished, and only then is the whole
        // body there to read.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer{reply->readAll()};
        // The body has been copied into the answer by now. The reply belongs to the caller of the
        // access manager, so it has to be released here.
        reply->deleteLater();
        return answer;
    }

    QJsonArray floor(const QString& user = "table") {
        return send("GET", "/table/list/status", {}, user).data().toArray();
    }
    // Looks at the "table" user's floor whichever user a test row acts as. Rows about another
    // store's table depend on this: they get the real number of a table in S1002 and send it as
    // "snake".
    QJsonObject table(const QString& name) { return named(floor(), name); }
    // As text, because an order carries its table number as text. A name not on the floor gives
    // "0".
    QString indOf(const QString& name) { return QString::number(table(name).value("tableInd").toInteger()); }
    QJsonObject order(const QString& number, const QString& user = "table") {
        return send("GET", "/order/" + number, {}, user).data().toObject();
    }
    // Opens the named table of the table store with these lines; the new order's number.
    QString open(const QString& name, const QJsonArray& lines, const QString& guests = "3") {
        // A refused request has no order number in its data, so the result is then empty. Callers
        // check for that before going on.
        return send("POST", "/order/v2", orderBody(lines, indOf(name), guests))
            .data()["merOrderNo"]
            .toString();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        // Each user needs a token and the test dish before any test method runs. Qt Test calls
        // this slot once, ahead of all the others.
        for (const QString user : {"snake", "table"}) {
            m_tokens.insert(user, m_service->login(user));
            QVERIFY(!m_tokens.value(user).isEmpty());
            QVERIFY(store().putProduct(user == "snake" ? "S1001" : "S1002", catalogueDish()));
        }
    }

    // First, while the floor is as seeded.
    void theDemoFloor() {
        const Answer answer = send("GET", "/table/list/status");
        // The keys are read from the text and not from the parsed JSON, because QJsonObject sorts
        // its keys and would hide the order in which they were sent.
        const QString text = QString::fromUtf8(answer.body);
        QStringList keys;
        static const QRegularExpression key("\"(\\w+)\":");
        // Scanning starts 7 characters after the start of "data":, the length of that piece of
        // text, so envelope keys in front of it are not counted.
        for (auto match = key.globalMatch(text.mid(text.indexOf("\"data\":") + 7)); match.hasNext();) {
            keys.append(match.next().captured(1));
        }
        // 12 tables with 8 keys each make 96. A key left out because its value is null, or an
        // additional one, changes this count.
        QCOMPARE(keys.size(), 12 * kTableKeys.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // The remainder restarts the expected list at each table: the key at index 9 is
            // compared with entry 1, "tableName", of the second table.
            QCOMPARE(keys[i], kTableKeys[i % kTableKeys.size()]);
        }
        const QJsonArray tables = answer.data().toArray();
        // Only the tables that differ are listed; the lookup below falls back to "EMPTY" for the
        // others.
        const QHash<QString, QString> busy{{"A2", "USING"},
                                           {"B2", "USING"},
                                           {"C2", "WAIT_ORDER"},
                                           {"A3", "NEED_CLEAN"},
                                           {"B3", "DEACTIVATE"}};
        for (const QJsonValue& table : tables) {
            const QString name = table["tableName"].toString();
            // Both numbers must arrive as JSON numbers; a number sent as text fails here.
            QVERIFY(table["tableInd"].isDouble() && table["areaInd"].isDouble());
            QCOMPARE(table["tableStatus"].toString(), busy.value(name, "EMPTY"));
            // A status other than "EMPTY" does not imply an order: A3 and B3 are listed above but
            // hold none, so their four order fields must be null as well.
            const bool holds = name == "A2" || name == "B2" || name == "C2";
            for (const char* held : {"orderCreateTime", "merOrderNo", "userNum", "payStatus"}) {
                QCOMPARE(table[held].isNull(), !holds);
            }
        }

        const QJsonObject a2 = named(tables, "A2");
        // There are no quotes around the 14 digits, so the floor must send the time as a number.
        // The order's createdTime is then expected to be the same digits as text.
        const QRegularExpression created(
            R"("tableName":"A2","areaInd":\d+,"tableStatus":"USING","orderCreateTime":(\d{14}),)");
        const auto match = created.match(text);
        QVERIFY(match.hasMatch());
        QCOMPARE(a2.value("userNum"), QJsonValue(4));
        QCOMPARE(a2.value("payStatus").toString(), QString("0003"));
        const QJsonObject eating = order(a2.value("merOrderNo").toString());
        QCOMPARE(eating.value("createdTime").toString(), match.captured(1));
        // The order stores the table's number as text in this field and gives the readable name
        // separately.
        QCOMPARE(eating.value("orderWindDesc").toString(), QString::number(a2.value("tableInd").toInteger()));
        QCOMPARE(eating.value("tableName").toString(), QString("A2"));
        QVERIFY(QRegularExpression("^\\d{4}$").match(eating.value("ext3").toString()).hasMatch());
        QList<qint64> rounds;
        double quantities = 0;
        double amount = 0;
        bool chosen = false;
        for (const QJsonValue& dish : eating.value("orderDetailList").toArray()) {
            rounds.append(dish["ext1"].toInteger());
            const auto sold = store().product("S1002", dish["goodsInd"].toInteger());
            // Each seeded line must refer to a dish that store S1002 really has, at the price of
            // its default variant.
            QVERIFY(sold);
            QCOMPARE(dish["goodsOrgPrice"].toDouble(), sold->value("defaultSku")["sellPrice"].toDouble());
            quantities += dish["goodsSum"].toDouble();
            amount += dish["goodsSumAmt"].toDouble();
            // The attributes are JSON text inside the line. An empty list gives an undefined first
            // element, so the flag turns true only if at least one line carries a chosen value.
            chosen = chosen || QJsonDocument::fromJson(dish["goodsAttrs"].toString().toUtf8())
                                   .array()
                                   .at(0)["valueName"]
                                   .isString();
        }
        // Three lines, the last with a different value from the first two. Their quantities add up
        // to 4, so one of the three lines stands for more than one portion.
        QCOMPARE(rounds, (QList<qint64>{0, 0, 1}));
        QCOMPARE(quantities, 4.0);  // one dish twice
        QVERIFY(chosen);
        QCOMPARE(eating.value("orderAmt").toDouble(), amount);

        // B2 is paid and still "USING": paying alone does not free a table. aTableIsFreed relies
        // on this order later.
        const QJsonObject b2 = named(tables, "B2");
        QCOMPARE(b2.value("payStatus").toString(), QString("0000"));
        const QJsonObject paid = order(b2.value("merOrderNo").toString());
        QCOMPARE(paid.value("payType").toString(), QString("TX6666"));
        QVERIFY(!paid.value("payOrderNo").toString().isEmpty());

        // C2 holds an order without any lines, which is what sets "WAIT_ORDER" apart from "USING".
        const QJsonObject c2 = named(tables, "C2");
        QCOMPARE(c2.value("userNum"), QJsonValue(2));
        QCOMPARE(order(c2.value("merOrderNo").toString()).value("orderDetailList").toArray().size(), 0);
    }

    void anEmptyTableIsOpenedAndFilled() {
        // No lines are sent, which is allowed at a table. The guests go out as the text "3" and
        // are expected back as the number 3.
        const Answer opened = send("POST", "/order/v2", orderBody({}, indOf("C1")));
        QCOMPARE(opened.code(), 0);
        const QString number = opened.data()["merOrderNo"].toString();
        QVERIFY(!number.isEmpty());
        QCOMPARE(opened.data()["orderAmt"].toDouble(), 0.0);
        QJsonObject c1 = table("C1");
        QCOMPARE(c1.value("tableStatus").toString(), QString("WAIT_ORDER"));
        QCOMPARE(c1.value("merOrderNo").toString(), number);
        QCOMPARE(c1.value("userNum"), QJsonValue(3));
        QCOMPARE(c1.value("payStatus").toString(), QString("0003"));
        QCOMPARE(order(number).value("tableName").toString(), QString("C1"));

        // The number obtained by opening is sent along, so the lines go into the same order. The
        // table keeps that order while its status moves from "WAIT_ORDER" to "USING".
        QCOMPARE(send("PUT", "/order/v2", orderBody({line(2)}, indOf("C1"), "3", number)).code(), 0);
        c1 = table("C1");
        QCOMPARE(c1.value("tableStatus").toString(), QString("USING"));
        QCOMPARE(c1.value("merOrderNo").toString(), number);
        // 2 portions at 12, although the request said 0.01 for the line and 0 for the order.
        QCOMPARE(order(number).value("orderAmt").toDouble(), 24.0);
    }

    // A table left without dishes is opened anew, its empty order cancelled; one with dishes is not.
    void aWaitingTableIsOpenedAnew() {
        // Needs C2 to hold its seeded order without dishes, so no earlier test may use that table.
        const QString waiting = table("C2").value("merOrderNo").toString();
        // Empty guests are sent here, and the table must then show null, not 0, as its number of
        // guests.
        const QString again = open("C2", {}, "");
        QVERIFY(!again.isEmpty());
        QCOMPARE(order(waiting).value("payStatus").toString(), QString("0004"));
        // A cancelled order takes no more dishes, and the attempt must not pull the table back to
        // it: the next check still finds the newer order there.
        QCOMPARE(send("PUT", "/order/v2", orderBody({line(1)}, indOf("C2"), "2", waiting)).message(),
                 QString("订单已取消"));
        QCOMPARE(table("C2").value("merOrderNo").toString(), again);
        QVERIFY(table("C2").value("userNum").isNull());

        // The second reopening brings a dish, so the table goes straight to "USING". From then on
        // a further opening is refused, as the last check shows.
        const QString eating = open("C2", {line(1)});
        QCOMPARE(order(again).value("payStatus").toString(), QString("0004"));
        QCOMPARE(table("C2").value("tableStatus").toString(), QString("USING"));
        QCOMPARE(table("C2").value("merOrderNo").toString(), eating);
        QCOMPARE(send("POST", "/order/v2", orderBody({}, indOf("C2"))).message(), QString("餐桌不可开台"));
    }

    void aTableOrderIsRefused_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("table");  // a demo table's name, or what is sent
        QTest::addColumn<bool>("dishes");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, const char* user, const char* table, bool dishes,
                            const char* message) {
            QTest::newRow(name) << QString(user) << QString(table) << dishes << QString(message);
        };
        row("eating", "table", "A2", true, "餐桌不可开台");
        row("eating, no dishes", "table", "A2", false, "餐桌不可开台");
        row("to be cleaned", "table", "A3", false, "餐桌不可开台");
        row("closed", "table", "B3", true, "餐桌不可开台");
        // A1 is not used by any other test and is free in S1002, so the refusal comes from the
        // store and not from the table's status.
        row("another store's table", "snake", "A1", false, "餐桌不存在");
        row("an unknown table", "table", "999", true, "餐桌不存在");
        // "-1" stands for no table. An order without dishes may wait at a table, as in
        // anEmptyTableIsOpenedAndFilled, but is refused at the counter.
        row("no dishes at the counter", "snake", "-1", false, "订单商品不能为空");
    }
    void aTableOrderIsRefused() {
        QFETCH(QString, user);
        QFETCH(QString, table);
        QFETCH(bool, dishes);
        QFETCH(QString, message);
        // Demo table names begin with a letter and are translated to their number. "999" and "-1"
        // do not and are sent as they stand.
        const QString sent = table.front().isLetter() ? indOf(table) : table;
        const QJsonArray before = floor();
        const auto orders = [this](const QString& storeCd) {
            return store().orders(storeCd, "HY1003", "0", "9", 1, 1).total;
        };
        // Counted over both stores, so an order left behind under the wrong store is noticed too.
        const qint64 counted = orders("S1001") + orders("S1002");
        const Answer refused =
            send("POST", "/order/v2", orderBody(dishes ? QJsonArray{line(1)} : QJsonArray(), sent), user);
        QCOMPARE(refused.code(), 500);
        QCOMPARE(refused.message(), message);
        QCOMPARE(floor(), before);
        QCOMPARE(orders("S1001") + orders("S1002"), counted);
    }

    void aTableIsFreed_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("body");  // "record", "text" (number and order as texts), "bare", "other"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("payStatus");  // the held order's afterwards
        const auto row = [](const char* name, const char* user, const char* table, const char* body,
                            const char* message, const char* payStatus) {
            QTest::newRow(name) << QString(user) << QString(table) << QString(body) << QString(message)
                                << QString(payStatus);
        };
        // An empty payStatus says that the table holds no order. The paid order keeps "0000" after
        // its table is freed, while unpaid ones become "0004".
        row("its record", "table", "B1", "record", "", "0004");
        row("its number and order as texts", "table", "A4", "text", "", "0004");
        row("paid", "table", "B2", "record", "", "0000");
        row("holding nothing", "table", "C4", "bare", "", "");
        // The "0003" is never compared, since a refused row returns early. It only makes the test
        // open an order on B4, so that A2's number, sent in its place, is a mismatch.
        row("another order", "table", "B4", "other", "订单与餐桌不符", "0003");
        row("another store's table", "snake", "C3", "bare", "餐桌不存在", "");
    }
    void aTableIsFreed() {
        QFETCH(QString, user);
        QFETCH(QString, table);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(QString, payStatus);
        QString held = this->table(table).value("merOrderNo").toString();
        // Rows that expect an order but find the table free open one first. B2 still has its
        // seeded order and skips this.
        if (held.isEmpty() && !payStatus.isEmpty()) {
            held = open(table, {line(1)});
            QVERIFY(!held.isEmpty());
        } else if (held.isEmpty() && message.isEmpty()) {
            // Whatever its own status, a table holding nothing is freed.
            QVERIFY(store().setTableStatus("S1002", indOf(table).toLongLong(), "DEACTIVATE"));
        }
        // Read after the preparation above, so the "record" row sends back exactly what the floor
        // shows, with the table number as a number. The other rows send it as text.
        const QJsonObject record = this->table(table);
        QJsonObject sent{{"tableInd", indOf(table)}};
        if (body == "record") {
            sent = record;
        } else if (body == "text") {
            sent.insert("merOrderNo", held);
        } else if (body == "other") {
            sent.insert("merOrderNo", this->table("A2").value("merOrderNo"));
        }
        const QJsonArray before = floor();
        const Answer answer = send("PUT", "/table/off", json(sent), user);
        if (!message.isEmpty()) {
            QCOMPARE(answer.message(), message);
            QCOMPARE(floor(), before);
            return;
        }
        QCOMPARE(answer.code(), 0);
        QCOMPARE(answer.message(), QString("操作成功"));
        QVERIFY(answer.data().isNull());
        const QJsonObject freed = this->table(table);
        QCOMPARE(freed.value("tableStatus").toString(), QString("EMPTY"));
        for (const char* gone : {"orderCreateTime", "merOrderNo", "userNum", "payStatus"}) {
            QVERIFY(freed.value(gone).isNull());
        }
        if (!held.isEmpty()) {
            // Freeing the table clears only the table's own fields. The order can still be read by
            // its number and shows whether it was cancelled.
            QCOMPARE(order(held).value("payStatus").toString(), payStatus);
        }
    }

    void aTableIsClosedOrOpened_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("before");  // set in the store first
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, const char* user, const char* table, const char* before,
                            const char* status, const char* message) {
            QTest::newRow(name) << QString(user) << QString(table) << QString(before) << QString(status)
                                << QString(message);
        };
        // Each of the first two rows sets its own starting status, so the second does not depend
        // on the first having run. An empty "before" leaves the table as it is.
        row("closed", "table", "C3", "EMPTY", "DEACTIVATE", "");
        row("opened", "table", "C3", "DEACTIVATE", "EMPTY", "");
        row("not a status of its own", "table", "C3", "", "USING", "参数错误");
        // A2 must still hold its seeded order here, which is why the earlier tests only try it in
        // ways that are refused.
        row("holding an order", "table", "A2", "", "DEACTIVATE", "餐桌使用中");
        row("another store's table", "snake", "C3", "", "DEACTIVATE", "餐桌不存在");
    }
    void aTableIsClosedOrOpened() {
        QFETCH(QString, user);
        QFETCH(QString, table);
        QFETCH(QString, before);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const qint64 ind = indOf(table).toLongLong();
        if (!before.isEmpty()) {
            QVERIFY(store().setTableStatus("S1002", ind, before));
        }
        // Taken after the starting status is set, so the comparison covers the effect of the
        // request alone.
        const QJsonArray floorBefore = floor();
        const Answer answer = send("POST", "/table/updateTableStatus",
                                   json({{"tableInd", ind}, {"tableStatus", status}}), user);
        if (!message.isEmpty()) {
            QCOMPARE(answer.message(), message);
            QCOMPARE(floor(), floorBefore);
            return;
        }
        QCOMPARE(answer.code(), 0);
        QCOMPARE(this->table(table).value("tableStatus").toString(), status);
    }

    void dishesAreTakenBack_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<qint64>("lineInd");
        QTest::addColumn<double>("count");
        QTest::addColumn<bool>("lying");  // the request's quantity and prices are not the stored ones
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("left");  // of the first line (2 at 12; the second is 1 at 12)
        const auto row = [](const char* name, const char* user, bool paid, qint64 lineInd, double count,
                            bool lying, const char* message, double left) {
            QTest::newRow(name) << QString(user) << paid << lineInd << count << lying << QString(message)
                                << left;
        };
        // Each row works on a new order, so the line numbers are known: 1 for the two portions and
        // 2 for the single one.
        row("one of two", "snake", false, 1, 1, false, "", 1);
        row("half a portion", "snake", false, 1, 0.5, false, "", 1.5);
        row("the whole line", "snake", false, 1, 2, false, "", 0);
        // The request claims 10 portions at a price of 1. The result must equal that of "one of
        // two", worked out from the stored line.
        row("the request's numbers", "snake", false, 1, 1, true, "", 1);
        row("none", "snake", false, 1, 0, false, "退菜数量无效", 2);
        row("more than ordered", "snake", false, 1, 3, false, "退菜数量无效", 2);
        row("an unknown line", "snake", false, 9, 1, false, "订单明细不存在", 2);
        row("paid", "snake", true, 1, 1, false, "订单已支付", 2);
        row("another store's order", "table", false, 1, 1, false, "订单不存在", 2);
    }
    void dishesAreTakenBack() {
        QFETCH(QString, user);
        QFETCH(bool, paid);
        QFETCH(qint64, lineInd);
        QFETCH(double, count);
        QFETCH(bool, lying);
        QFETCH(QString, message);
        QFETCH(double, left);
        // A counter order of 2 and 1 portions, so it starts at 36. It belongs to S1001 even in the
        // row where the "table" user sends the request.
        const QString number = send("POST", "/order/v2", orderBody({line(2), line(1)}, "-1"), "snake")
                                   .data()["merOrderNo"]
                                   .toString();
        QVERIFY(!number.isEmpty());
        if (paid) {
            QCOMPARE(send("POST", "/order/payOutLine", json({{"merOrderNo", number}}), "snake").code(), 0);
        }
        const QJsonObject before = order(number, "snake");
        // Starts from the line as stored and then changes single fields, so each row differs from
        // a valid request only in what it tests.
        QJsonObject sent = before.value("orderDetailList")[0].toObject();
        sent.insert("ind", lineInd);
        sent.insert("minusGoodsSum", count);
        if (lying) {
            sent.insert("goodsSum", 10.0);
            sent.insert("goodsAmt", "1");
            sent.insert("goodsOrgPrice", "1");
            sent.insert("goodsSumAmt", 0.01);
        }
        const Answer answer = send("POST", "/order/" + number + "/minus", json(sent), user);
        const QList<ServiceStore::DishReturn> returns = store().dishReturns("S1001", number);
        if (!message.isEmpty()) {
            QCOMPARE(answer.message(), message);
            // The whole order is compared, not just its amounts, and no return may be recorded for
            // a refused request.
            QCOMPARE(order(number, "snake"), before);
            QVERIFY(returns.isEmpty());
            return;
        }
        QCOMPARE(answer.code(), 0);
        QVERIFY(answer.data().isNull());
        QCOMPARE(returns.size(), 1);
        QCOMPARE(returns[0].lineInd, qint64(1));
        QCOMPARE(returns[0].goodsName, QString("测试饭"));
        QCOMPARE(returns[0].count, count);
        const QJsonObject after = order(number, "snake");
        // The 1 added is the untouched second line. After half a portion is returned, 1.5 + 1
        // portions remain and the order comes to 30.
        QCOMPARE(after.value("orderSumAmt").toDouble(), 12 * (left + 1));
        QCOMPARE(after.value("orderAmt").toDouble(), 12 * (left + 1));
        QCOMPARE(after.value("discountAmt").toDouble(), 0.0);
        if (left > 0) {
            const QJsonObject first = after.value("orderDetailList")[0].toObject();
            QCOMPARE(first.value("goodsSum").toDouble(), left);
            QCOMPARE(first.value("goodsSumAmt").toDouble(), 12 * left);
            QCOMPARE(first.value("goodsAmt").toString(), QString("12"));
            return;
        }
        // A line with nothing left disappears and does not stay with quantity 0. The remaining
        // line keeps its number 2.
        QCOMPARE(lineIds(after), QList<qint64>{2});
        QCOMPARE(send("POST", "/order/addGoods", orderBody({line(1)}, "-1", "1", number), "snake").code(), 0);
        // The new line gets 3, not the freed 1, and not 2, which counting the remaining lines
        // would give and which is taken.
        QCOMPARE(lineIds(order(number, "snake")), (QList<qint64>{2, 3}));
    }

    void aReceiptIsPrintedAgain_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::newRow("its own") << QString("table") << QString("操作成功");
        QTest::newRow("another store's") << QString("snake") << QString("订单不存在");
    }
    void aReceiptIsPrintedAgain() {
        QFETCH(QString, user);
        QFETCH(QString, message);
        const QString number = table("A2").value("merOrderNo").toString();
        // Both rows print the same order of A2, and the first one adds an entry, so the count is
        // compared with the one before the request and not with a fixed number.
        const qsizetype printed = store().reprints("S1002", number).size();
        const Answer answer = send("POST", "/order/reprint/" + number, {}, user);
        QCOMPARE(answer.message(), message);
        QCOMPARE(store().reprints("S1002", number).size(), printed + (message == "操作成功" ? 1 : 0));
    }

    // A database of the version before: its tables, "0" free and "1" holding an order, read like today's.
    void anOlderDatabaseIsBroughtUpToDate() {
        // Its own file beside the running service's data, so nothing done here reaches the tables
        // the other tests use.
        ServiceOptions options;
        options.databaseFile = m_dir.filePath("older.db");
        options.demoPassword = testing::kDemoPassword;
        QString error;
        {
            // Lets a current service create and seed the file. The inner scope ends it before the
            // file is edited through a separate connection.
            ServiceServer older(options);
            QVERIFY2(older.start(&error), qPrintable(error));
        }
        {
            // The connection and its query live in this block so that both are gone before
            // removeDatabase, which Qt requires to release a connection cleanly.
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "older");
            database.setDatabaseName(options.databaseFile);
            QVERIFY(database.open());
            QSqlQuery q(database);
            QVERIFY(q.exec("SELECT table_ind, body FROM dining_tables"));
            QList<std::pair<qint64, QJsonObject>> rows;
            // All rows are read before the first update, because the same query object is prepared
            // again for the updates and would lose its result.
            while (q.next()) {
                rows.append(
                    {q.value(0).toLongLong(), QJsonDocument::fromJson(q.value(1).toByteArray()).object()});
            }
            for (auto& [ind, table] : rows) {
                const bool holds = !table.value("merOrderNo").isNull();
                // The old layout knows only two statuses. A3 and B3, which hold no order, become
                // "0" too and are therefore expected as "EMPTY" after the upgrade.
                table.insert("tableStatus", holds ? "1" : "0");
                table.insert("orderCreateTime", holds ? QJsonValue(qint64(1767225600000)) : QJsonValue());
                // B2 gets "0003" as well, although its order is paid. The check for "0000" below
                // therefore fails if the upgrade simply keeps the table's own value.
                table.insert("payStatus", holds ? QJsonValue("0003") : QJsonValue());
                q.prepare("UPDATE dining_tables SET body = ? WHERE table_ind = ?");
                q.addBindValue(QString::fromUtf8(json(table)));
                q.addBindValue(ind);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            // Setting the version back makes the next start treat the file as old. The two tables
            // are dropped so that the upgrade has to create what it needs.
            for (const char* statement : {"UPDATE schema_version SET version = 4", "DROP TABLE dish_returns",
                                          "DROP TABLE reprints"}) {
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase("older");

        ServiceServer current(options);
        QVERIFY2(current.start(&error), qPrintable(error));
        QCOMPARE(current.store().schemaVersion(), ServiceStore::kSchemaVersion);
        const QJsonArray tables = QJsonDocument::fromJson(current.store().floor("S1002")).array();
        QCOMPARE(tables.size(), 12);
        // A2 and C2 were both stored as "1" but must come out differently, so the upgrade has to
        // look at whether the held order has any lines.
        const QHash<QString, QString> held{{"A2", "USING"}, {"B2", "USING"}, {"C2", "WAIT_ORDER"}};
        for (const QJsonValue& table : tables) {
            QCOMPARE(table.toObject().keys().size(), kTableKeys.size());
            QCOMPARE(table["tableStatus"].toString(), held.value(table["tableName"].toString(), "EMPTY"));
        }
        QCOMPARE(named(tables, "A2").value("userNum"), QJsonValue(4));
        QCOMPARE(named(tables, "A2").value("payStatus").toString(), QString("0003"));
        QCOMPARE(named(tables, "B2").value("payStatus").toString(), QString("0000"));
        // The stored time had 13 digits and must now have 14, the form the floor sends, so a value
        // carried over unchanged fails.
        QVERIFY(QString::number(named(tables, "A2").value("orderCreateTime").toInteger()).size() == 14);
        const QString number = named(tables, "A2").value("merOrderNo").toString();
        // Writing a reprint and reading it back shows that the dropped table exists again and can
        // be used.
        QVERIFY(current.store().addReprint("S1002", number));
        QCOMPARE(current.store().reprints("S1002", number).size(), 1);
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
PLATTIX_TEST_MAIN(ServiceTablesTest)
#include "tst_service_tables.moc"
