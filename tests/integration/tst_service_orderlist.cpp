/*
 * Runs the service inside the test process and checks its order list over HTTP on loopback, along
 * with the store beneath it. Two servers are set up in initTestCase: the fixture's, filled with
 * the orders of kPlaced, and one seeded with demo history up to kHistoryEnd. Tests build a query
 * with listQuery, send it through get, and compare the order numbers in the answer with letters
 * that numbersOf turns into numbers. Both servers share one network client and one table of
 * tokens, so that setup has to succeed before a test can ask for a list.
 */
#include "ServiceFixture.h"
#include "models/OrderInfFull.h"
#include "models/OrderPaging.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// The raw body of an answer, parsed anew on each call. A body that is no JSON object gives an
// empty envelope, so the accessors return defaults instead of failing.
struct Answer {
    QByteArray body;
    QJsonObject envelope() const { return QJsonDocument::fromJson(body).object(); }
    // A missing or non-numeric code becomes -1, which keeps a broken or empty answer from passing
    // as the success code 0.
    int code() const { return envelope().value("code").toInt(-1); }
    QString message() const { return envelope().value("message").toString(); }
    QJsonObject data() const { return envelope().value("data").toObject(); }
};

// Orders of March 2031, which no demo history reaches; the two at 11:00 are listed by number.
struct Placed {
    const char* name;
    const char* storeCd;
    const char* created;
    const char* payType;
    const char* payStatus;
    const char* refundSta;
};
// The rows sit on the edges of the range kFrom to kTo: e is one second before it, a exactly on its
// start, c exactly on its end and d one second after. A row's position goes into its order number,
// so a row put in the middle renumbers those after it, and g must stay before h for h to be listed
// first.
const Placed kPlaced[] = {
    {"e", "S1001", "20310309235959", "TX4558", "0000", "0"},
    {"a", "S1001", "20310310000000", "TX4558", "0000", "0"},
    {"b", "S1001", "20310310090000", "TX6666", "0000", "0"},
    {"f", "S1001", "20310310100000", "TX4558", "0003", "0"},
    {"g", "S1001", "20310310110000", "TX4513", "0000", "0"},
    {"h", "S1001", "20310310110000", "TX4514", "0000", "0"},
    {"i", "S1001", "20310310120000", "TX4558", "0000", "0005"},
    {"j", "S1001", "20310310130000", "TX7700", "0000", "0010"},
    {"k", "S1001", "20310310140000", "TX4558", "0005", "0"},
    {"l", "S1001", "20310311080000", "TX6666", "0000", "0005"},
    {"m", "S1001", "20310311090000", "TX9600", "0000", "0"},
    {"n", "S1001", "20310311100000", "TX4558", "0004", "0"},
    {"c", "S1001", "20310311235959", "TX7700", "0000", "0"},
    {"d", "S1001", "20310312000000", "TX4558", "0000", "0"},
    {"t", "S1002", "20310310120000", "TX4558", "0000", "0"},
    {"u", "S1002", "20310311120000", "TX4514", "0000", "0010"},
    {"v", "S1002", "20310312000000", "TX6666", "0003", "0"},
};
const QString kFrom = "20310310000000";
const QString kTo = "20310311235959";

// Builds the order number from the creation time, the last two digits of the store and the row's
// position counted from 1, padded to four digits. Row g is the fifth, so it becomes
// 20310310110000, 01 and 0005, joined as 20310310110000010005.
QString numberOf(const QString& name) {
    for (int i = 0; i < int(std::size(kPlaced)); ++i) {
        if (name == QLatin1String(kPlaced[i].name)) {
            return QString(kPlaced[i].created) + QString(kPlaced[i].storeCd).right(2) +
                   QString("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        }
    }
    // An unknown letter gives an empty number, which matches no placed order and so makes the
    // comparison fail.
    return {};
}

// Each character stands for one row of kPlaced and the order is kept, so "cj" expects c's number
// first and then j's.
QStringList numbersOf(const QString& names) {
    QStringList numbers;
    for (const QChar name : names) {
        numbers.append(numberOf(name));
    }
    return numbers;
}

// Keeps the order of the answer, so comparing with numbersOf checks the sorting as well as the
// selection.
QStringList numbersIn(const QJsonObject& page) {
    QStringList numbers;
    for (const QJsonValue& order : page.value("list").toArray()) {
        numbers.append(order["merOrderNo"].toString());
    }
    return numbers;
}

// The list's query as the cashier writes it (the quotes of proId not encoded); "-" leaves a key out.
QString listQuery(const QList<std::pair<QString, QString>>& changed) {
    // These defaults form a valid query for all twelve S1001 orders in the range, so a test names
    // just the keys it changes.
    QList<std::pair<QString, QString>> items{{"payType", "all"},    {"pageSize", "100"},  {"pageNum", "1"},
                                             {"proId", "'HY1003'"}, {"startTime", kFrom}, {"endTime", kTo},
                                             {"payStatus", "all"}};
    for (const auto& [key, value] : changed) {
        // Only keys already among the defaults can be changed; a pair with another key has no
        // effect on the query.
        for (auto& item : items) {
            if (item.first == key) {
                item.second = value;
            }
        }
    }
    QStringList parts;
    for (const auto& [key, value] : items) {
        // The test is for exactly "-", so "-1" is still sent as a value, and an empty value is
        // sent as "key=", which differs from leaving the key out.
        if (value != "-") {
            parts.append(key + "=" + value);
        }
    }
    return "/order/list?" + parts.join('&');
}

// Both ends count towards the 60 days: 16 in January, 29 in February of a leap year and 15 in
// March.
const QDate kHistoryEnd(2024, 3, 15);
const QString kHistoryFrom = "20240116000000";  // 60 days up to kHistoryEnd
const QString kHistoryTo = "20240315235959";

// Reads from the store directly, without HTTP, and joins the pages in the order they are read.
QJsonArray everyOrder(ServiceStore& store, const QString& storeCd, const QString& from, const QString& to) {
    QJsonArray all;
    for (int page = 1;; ++page) {
        const ServiceStore::OrderPage read = store.orders(storeCd, "HY1003", from, to, page, 1000);
        for (const QJsonValue& order : read.list) {
            all.append(order);
        }
        // A short page is the last one. With exactly 2000 orders the third page comes back empty
        // and ends the loop, so the size here must match the page size asked for above.
        if (read.list.size() < 1000) {
            return all;
        }
    }
}

// The test's own statement of what the "refund" filter should list: a refund state of 0005 or
// 0010, or a pay status of 0005, but never a cash order (TX6666).
bool isRefund(const QJsonObject& order) {
    const QString refundSta = order.value("refundSta").toString();
    return (refundSta == "0005" || refundSta == "0010" || order.value("payStatus").toString() == "0005") &&
           order.value("payType").toString() != "TX6666";
}

// Amounts arrive as strings or as numbers, and both become whole cents so that sums compare
// exactly. Rounding matters: 0.29 * 100 is slightly below 29 in binary floating point, and cutting
// it off would give 28.
qint64 cents(const QJsonValue& value) {
    return qRound64((value.isString() ? value.toString().toDouble() : value.toDouble()) * 100);
}

}  // namespace

// The order list's filters and pages over loopback, and the demo stores' order history.
class ServiceOrderListTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the client and both servers are gone before the
    // temporary directory above, which holds their databases, is removed.
    std::unique_ptr<testing::ServiceFixture> m_service;
    std::unique_ptr<ServiceServer> m_history;  // with the history up to kHistoryEnd
    quint16 m_historyPort = 0;
    QNetworkAccessManager m_client;
    // Keyed by user and port, since each server issues its own tokens. The fixture's tokens are
    // kept under port 0, as in "snake@0", and get looks them up by the same 0.
    QHash<QString, QString> m_tokens;

    ServiceStore& store() { return m_service->server->store(); }
    static QString tokenKey(const QString& user, quint16 port) { return user + "@" + QString::number(port); }

    // Sends an authorized GET and waits for the whole answer. Port 0 selects the fixture's server
    // for the address but stays 0 for the token lookup; a real port is used for both.
    Answer get(const QString& path, const QString& user = "snake", quint16 port = 0) {
        QNetworkRequest request(
            QUrl(QString("http://127.0.0.1:%1/prod-api").arg(port ? port : m_service->port) + path));
        request.setRawHeader("authorization", "Bearer " + m_tokens.value(tokenKey(user, port)).toLatin1());
        QNetworkReply* reply = m_client.get(request);
        QEventLoop loop;
        // The finished signal is delivered through the event loop, so connecting after the request
        // has been issued does not miss it. Without the nested loop readAll would run before the
        // answer arrives.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer{reply->readAll()};
        reply->deleteLater();
        return answer;
    }

    // Starts a server on a database in the temporary directory, with demo history ending on
    // kHistoryEnd. A failed start prints its error and returns null, which callers must check.
    // Listening on a port is left to the caller, since some tests need only the store.
    std::unique_ptr<ServiceServer> historyServer(const QString& file) {
        ServiceOptions options;
        options.databaseFile = m_dir.filePath(file);
        options.demoPassword = testing::kDemoPassword;
        options.historyEnd = kHistoryEnd;
        auto server = std::make_unique<ServiceServer>(options);
        QString error;
        if (!server->start(&error)) {
            qWarning("history: %s", qPrintable(error));
            return nullptr;
        }
        return server;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        for (const QString user : {"snake", "table"}) {
            m_tokens.insert(tokenKey(user, 0), m_service->login(user));
            QVERIFY(!m_tokens.value(tokenKey(user, 0)).isEmpty());
        }
        // Number and creation time are passed as arguments and also stand in the record itself;
        // numbersIn later reads the number back from the record.
        for (const Placed& placed : kPlaced) {
            const QJsonObject order{{"merOrderNo", numberOf(placed.name)}, {"createdTime", placed.created},
                                    {"payType", placed.payType},           {"payStatus", placed.payStatus},
                                    {"refundSta", placed.refundSta},       {"orderWindDesc", ""},
                                    {"orderDetailList", QJsonArray()},     {"orderAmt", 12}};
            QVERIFY(store().addOrder(placed.storeCd, numberOf(placed.name), placed.created, order));
        }
        m_history = historyServer("history.db");
        QVERIFY(m_history);
        // Port 0 lets the system choose a free port, and the one returned becomes part of the
        // token keys below, so listening has to come first.
        m_historyPort = m_history->listen(QHostAddress::LocalHost, 0);
        for (const QString user : {"snake", "table"}) {
            // Tokens for the history server come straight from its store, as the fixture's login
            // serves only the fixture's own server.
            const auto known = m_history->store().verifyPassword(user, testing::kDemoPassword);
            QVERIFY(known);
            m_tokens.insert(tokenKey(user, m_historyPort), m_history->store().issueToken(known->id, 3600));
        }
    }

    void theListFilters_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("payType");
        QTest::addColumn<QString>("payStatus");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("listed");  // newest first
        // Rows that give no times get the range kFrom to kTo, so only those about the range's
        // edges name their own.
        const auto row = [](const char* name, const char* user, const char* payType, const char* payStatus,
                            const char* listed, const QString& from = kFrom, const QString& to = kTo) {
            QTest::newRow(name) << user << payType << payStatus << from << to << listed;
        };
        // Leaving out both filter keys must list the same orders as "all". The letters omit e and
        // d, which lie just outside the range.
        row("no filter keys", "snake", "-", "-", "cnmlkjihgfba");
        row("all", "snake", "all", "all", "cnmlkjihgfba");
        row("scanned code", "snake", "TX4558", "all", "nkifa");
        row("cash", "snake", "TX6666", "all", "lb");
        row("balance", "snake", "TX7700", "all", "cj");
        row("mini program", "snake", "miniapp", "all", "hg");
        // Refund state does not change the pay status: i, j and l are refunded in part or whole by
        // their refundSta, yet are listed here because their payStatus is still 0000.
        row("paid", "snake", "all", "0000", "cmljihgba");
        row("unpaid", "snake", "all", "0003", "f");
        // k qualifies by its pay status 0005, i and j by their refund state. Order l has refund
        // state 0005 too but was paid in cash, so it is left out.
        row("refunded, not in cash", "snake", "all", "refund", "kji");
        // Both filters must hold at once: of the scanned code orders nkifa only i and a have
        // status 0000.
        row("scanned code and paid", "snake", "TX4558", "0000", "ia");
        row("cash refunds are none", "snake", "TX6666", "refund", "");
        row("no unpaid mini program", "snake", "miniapp", "0003", "");
        row("the day before", "snake", "all", "all", "e", "20310309000000", "20310309235959");
        row("the day after", "snake", "all", "all", "d", "20310312000000", "20310312235959");
        // With start and end equal, order a is still found, which shows that both ends of the
        // range are inclusive.
        row("one second", "snake", "-", "-", "a", kFrom, kFrom);
        // The store follows from the user's token, not from the query: table sees only S1002
        // orders. Order v falls at midnight after kTo and stays out.
        row("another store", "table", "all", "all", "ut");
        row("another store's refunds", "table", "all", "refund", "u");
        row("another store's mini program", "table", "miniapp", "all", "u");
    }
    void theListFilters() {
        QFETCH(QString, user);
        QFETCH(QString, payType);
        QFETCH(QString, payStatus);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, listed);
        const Answer answer = get(
            listQuery({{"payType", payType}, {"payStatus", payStatus}, {"startTime", from}, {"endTime", to}}),
            user);
        QCOMPARE(answer.code(), 0);
        const QJsonObject page = answer.data();
        QCOMPARE(numbersIn(page), numbersOf(listed));
        // Each letter is one order, so the length of the string is the expected total.
        QCOMPARE(page.value("total").toInteger(), listed.size());
        // Even the rows that list nothing expect one page, not zero.
        QCOMPARE(page.value("pages").toInteger(), 1);
        QCOMPARE(page.value("hasNextPage").toBool(), false);
    }

    void theListPages_data() {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pageNum");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<int>("pages");
        // Twelve orders at five to a page make three pages of 5, 5 and 2.
        QTest::newRow("first of three") << 5 << 1 << "cnmlk" << 3;
        QTest::newRow("second of three") << 5 << 2 << "jihgf" << 3;
        QTest::newRow("last of three") << 5 << 3 << "ba" << 3;
        // A page number beyond the end is no error: the list is empty while total and pages keep
        // their values.
        QTest::newRow("past the last") << 5 << 4 << "" << 3;
        QTest::newRow("all on one") << 12 << 1 << "cnmlkjihgfba" << 1;
        QTest::newRow("past the only one") << 1000 << 2 << "" << 1;
    }
    void theListPages() {
        QFETCH(int, pageSize);
        QFETCH(int, pageNum);
        QFETCH(QString, listed);
        QFETCH(int, pages);
        const Answer answer =
            get(listQuery({{"pageSize", QString::number(pageSize)}, {"pageNum", QString::number(pageNum)}}));
        const QJsonObject page = answer.data();
        QCOMPARE(numbersIn(page), numbersOf(listed));
        QCOMPARE(page.value("total").toInteger(), 12);
        QCOMPARE(page.value("pages").toInteger(), pages);
        // Past the end this is false as well, as 4 < 3 does not hold.
        QCOMPARE(page.value("hasNextPage").toBool(), pageNum < pages);
        QCOMPARE(page.value("pageNum").toInteger(), pageNum);
        QCOMPARE(page.value("pageSize").toInteger(), pageSize);
    }

    void badValuesAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row spoils a single key of an otherwise valid query. Among the times are one digit
        // too few, month 13, 30 February, hour 24, minute 60 and second 60, so the calendar is
        // checked and not just the length. Page keys and the start time may not be left out,
        // whereas the filter keys may; an empty filter is still refused. Status 0004 is refused as
        // a filter although orders can carry it.
        const std::pair<const char*, const char*> rows[] = {{"pageSize", "0"},
                                                            {"pageSize", "1001"},
                                                            {"pageSize", "ten"},
                                                            {"pageSize", "-"},
                                                            {"pageNum", "0"},
                                                            {"pageNum", "-1"},
                                                            {"pageNum", "one"},
                                                            {"pageNum", "-"},
                                                            {"startTime", "2031031000000"},
                                                            {"startTime", "-"},
                                                            {"startTime", "20311310000000"},
                                                            {"startTime", "20310230000000"},
                                                            {"startTime", "20310310240000"},
                                                            {"startTime", "20310310006000"},
                                                            {"endTime", "20310311235960"},
                                                            {"endTime", "2031-03-11"},
                                                            {"payType", "TX1234"},
                                                            {"payType", "ALL"},
                                                            {"payType", ""},
                                                            {"payStatus", "0004"},
                                                            {"payStatus", "paid"},
                                                            {"payStatus", ""}};
        for (const auto& [key, value] : rows) {
            QTest::addRow("%s=%s", key, value) << key << value;
        }
    }
    void badValuesAreRefused() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Answer answer = get(listQuery({{key, value}}));
        // This is the code inside the JSON envelope; the HTTP status is not looked at.
        QCOMPARE(answer.code(), 500);
        QCOMPARE(answer.message(), QString("参数错误"));
    }

    // A code the customer has confirmed in the meantime: the list already shows the order paid.
    void aDuePaymentIsListedPaid() {
        // The day lies outside the ranges the other tests query on this server, so the order can
        // stay in the store without changing their totals.
        const QString number = "20310320120000010001";
        QVERIFY(store().addOrder("S1001", number, "20310320120000",
                                 {{"merOrderNo", number},
                                  {"createdTime", "20310320120000"},
                                  {"payType", "TX4558"},
                                  {"payStatus", "0003"},
                                  {"orderWindDesc", ""},
                                  {"orderDetailList", QJsonArray()},
                                  {"orderAmt", 12}}));
        // The amount is in cents, 1200 for an orderAmt of 12, and the due time is a millisecond in
        // the past, so the payment is already due at the first list request.
        QVERIFY(store().addPendingPayment("S1001", number, "TX4558", 1200,
                                          QDateTime::currentMSecsSinceEpoch() - 1));
        const QList<std::pair<QString, QString>> day{{"startTime", "20310320000000"},
                                                     {"endTime", "20310320235959"}};
        // Asking for unpaid orders first shows that the due payment is settled before the filter
        // is applied; settling it afterwards would still list the order here.
        QCOMPARE(get(listQuery(day + QList<std::pair<QString, QString>>{{"payStatus", "0003"}}))
                     .data()
                     .value("total")
                     .toInteger(),
                 0);
        const QJsonObject page =
            get(listQuery(day + QList<std::pair<QString, QString>>{{"payStatus", "0000"}})).data();
        QCOMPARE(numbersIn(page), QStringList{number});
        QVERIFY(!page.value("list")[0]["payOrderNo"].toString().isEmpty());
    }

    // A database of the version before: its orders get the pay columns the filters read.
    void aVersion5DatabaseIsBroughtUpToDate() {
        ServiceOptions options;
        options.databaseFile = m_dir.filePath("version5.db");
        options.demoPassword = testing::kDemoPassword;
        // Paid orders get refund state 0005 and others 0, so the cash order and the mini program
        // order both look refunded and only the pay type separates them under the refund filter.
        const auto placed = [](const QString& number, const char* payType, const char* payStatus) {
            return QJsonObject{{"merOrderNo", number},
                               {"createdTime", number.left(14)},
                               {"payType", payType},
                               {"payStatus", payStatus},
                               {"refundSta", QString(payStatus) == "0000" ? "0005" : "0"},
                               {"orderWindDesc", ""},
                               {"orderDetailList", QJsonArray()}};
        };
        QString error;
        {
            // The block ends this server's life before the file is altered through a separate
            // connection.
            ServiceServer older(options);
            QVERIFY2(older.start(&error), qPrintable(error));
            for (const auto& [number, payType, payStatus] :
                 {std::tuple{"20310401120000010001", "TX6666", "0000"},
                  std::tuple{"20310401130000010002", "TX4558", "0003"},
                  std::tuple{"20310401140000010003", "TX4514", "0000"}}) {
                QVERIFY(older.store().addOrder("S1001", number, QString(number).left(14),
                                               placed(number, payType, payStatus)));
            }
        }
        {
            // The database and query objects must be gone before removeDatabase is called, since
            // Qt warns about a connection still in use; the enclosing block sees to that.
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "version5");
            database.setDatabaseName(options.databaseFile);
            QVERIFY(database.open());
            QSqlQuery q(database);
            // The index goes first because SQLite will not drop a column that an index uses.
            // Setting the version last makes the file look like schema 5 to the next server that
            // opens it.
            for (const char* statement :
                 {"DROP INDEX orders_list", "ALTER TABLE orders DROP COLUMN pay_status",
                  "ALTER TABLE orders DROP COLUMN pay_type", "ALTER TABLE orders DROP COLUMN refund_sta",
                  "UPDATE schema_version SET version = 5"}) {
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase("version5");
        ServiceServer current(options);
        QVERIFY2(current.start(&error), qPrintable(error));
        // Starting the server has to raise the schema and refill the dropped columns for orders
        // already there, otherwise the filters below would find nothing.
        QCOMPARE(current.store().schemaVersion(), ServiceStore::kSchemaVersion);
        // Calls the store directly. The filter holds the pay types, the pay status and the refund
        // flag; an empty list, an empty string and false leave the respective part unfiltered.
        const auto listed = [&](const ServiceStore::OrderFilter& filter) {
            QStringList numbers;
            const auto page =
                current.store().orders("S1001", "HY1003", "20310401000000", "20310401235959", 1, 10, filter);
            for (const QJsonValue& order : page.list) {
                numbers.append(order["merOrderNo"].toString());
            }
            return numbers;
        };
        QCOMPARE(listed({{}, "0000", false}), (QStringList{"20310401140000010003", "20310401120000010001"}));
        QCOMPARE(listed({{"TX4558"}, "", false}), QStringList{"20310401130000010002"});
        // Of the two refunded orders only the mini program one is listed, as the other was paid in
        // cash.
        QCOMPARE(listed({{}, "", true}), QStringList{"20310401140000010003"});
    }

    // Seeded again, on restart or in another database: the same orders, not twice.
    void theHistoryIsTheSameForTheSameDay() {
        const auto other = historyServer("other.db");
        QVERIFY(other);
        const std::pair<QString, int> stores[] = {{"S1001", ServiceStore::kCounterHistory},
                                                  {"S1002", ServiceStore::kTableHistory}};
        for (const auto& [storeCd, count] : stores) {
            const QJsonArray seeded = everyOrder(m_history->store(), storeCd, kHistoryFrom, kHistoryTo);
            QCOMPARE(seeded.size(), count);
            // Compares whole records in order, not just counts, so the seeding must give identical
            // orders in separate databases.
            QCOMPARE(everyOrder(other->store(), storeCd, kHistoryFrom, kHistoryTo), seeded);
            QVERIFY(other->store().seedDemoHistory(kHistoryEnd));
            // A later end day must not add orders either once there is a history.
            QVERIFY(other->store().seedDemoHistory(kHistoryEnd.addDays(3)));
            // The range is far wider than the 60 days, so orders added outside the original window
            // would show up in the count.
            QCOMPARE(everyOrder(other->store(), storeCd, "20230101000000", "20251231235959").size(),
                     seeded.size());
            // The day's next order takes the serial after the history's.
            const qsizetype lastDay =
                std::count_if(seeded.begin(), seeded.end(), [](const QJsonValue& order) {
                    return order["createdTime"].toString().startsWith("20240315");
                });
            // Holds only if the history numbers each day's orders from 0001 without gaps, per
            // store: after seven orders on the last day the next serial is 0008.
            QCOMPARE(other->store().nextOrderSerial(storeCd, "20240315"),
                     QString("%1").arg(lastDay + 1, 4, 10, QLatin1Char('0')));
        }
        // Starting a server with the same history settings on a database already seeded must leave
        // the number of orders as it was.
        const auto again = historyServer("other.db");
        QVERIFY(again);
        QCOMPARE(everyOrder(again->store(), "S1001", kHistoryFrom, kHistoryTo).size(),
                 everyOrder(m_history->store(), "S1001", kHistoryFrom, kHistoryTo).size());
    }

    void theHistoryReadsLikeRealOrders_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("storeCd");
        QTest::addColumn<int>("count");
        QTest::newRow("counter store") << "snake"
                                       << "S1001" << ServiceStore::kCounterHistory;
        QTest::newRow("table store") << "table"
                                     << "S1002" << ServiceStore::kTableHistory;
    }
    void theHistoryReadsLikeRealOrders() {
        QFETCH(QString, user);
        QFETCH(QString, storeCd);
        QFETCH(int, count);
        // Every page as the cashier reads it.
        QJsonArray orders;
        for (int pageNum = 1;; ++pageNum) {
            const Answer answer = get(listQuery({{"pageSize", "1000"},
                                                 {"pageNum", QString::number(pageNum)},
                                                 {"startTime", kHistoryFrom},
                                                 {"endTime", kHistoryTo}}),
                                      user, m_historyPort);
            const std::string text = answer.body.toStdString();
            // The parsed elements point into the parser's memory, so it has to outlive their use
            // in the block below.
            simdjson::dom::parser parser;
            try {
                JsonElement data;
                simdjson::dom::array list;
                QVERIFY(parseJsonText(parser, text, "answer")["data"].get(data) == simdjson::SUCCESS);
                QVERIFY(!OrderPaging::fromJson(data).list.empty());
                QVERIFY(data["list"].get_array().get(list) == simdjson::SUCCESS);
                // Nothing is compared here: each record only has to be readable by the client's
                // own model, which reports a bad one by throwing RecordError.
                for (const JsonElement order : list) {
                    OrderInfFull::fromJson(order);
                }
            } catch (const RecordError& error) {
                QFAIL(error.what());
            }
            for (const QJsonValue& order : answer.data().value("list").toArray()) {
                orders.append(order);
            }
            // Relying on hasNextPage means no empty page is requested, which the check for a
            // non-empty list above would reject.
            if (!answer.data().value("hasNextPage").toBool()) {
                break;
            }
        }
        QCOMPARE(orders.size(), count);

        QHash<qint64, QString> tables;
        for (const ServiceStore::DiningTable& table : m_history->store().tables(storeCd)) {
            tables.insert(table.tableInd, table.tableName);
        }
        static const QRegularExpression stamp("^2024\\d{10}$");
        static const QRegularExpression date("^\\d{8}$");
        static const QRegularExpression time("^\\d{6}$");
        QSet<QString> payStatuses;
        QSet<QString> payTypes;
        QSet<QString> refunds;
        QSet<QString> payNumbers;
        int paid = 0;
        int atMealTimes = 0;
        for (const QJsonValue& value : orders) {
            const QJsonObject order = value.toObject();
            const QString number = order.value("merOrderNo").toString();
            const QString created = order.value("createdTime").toString();
            const QString payStatus = order.value("payStatus").toString();
            const QString payType = order.value("payType").toString();
            const QString refundSta = order.value("refundSta").toString();
            QVERIFY2(stamp.match(created).hasMatch(), qPrintable(number));
            // The order number is the creation time, the store's last two digits and the
            // four-digit serial in ext3: 20240315123000, 01 and 0007 give 20240315123000010007.
            QCOMPARE(number, created + storeCd.right(2) + order.value("ext3").toString());
            QVERIFY(QRegularExpression("^\\d{4}$").match(order.value("ext3").toString()).hasMatch());
            payStatuses.insert(payStatus);
            payTypes.insert(payType);
            // Cash is marked apart so that the final comparison can demand cash refunds in the
            // data, the very orders the refund filter must leave out.
            refunds.insert(refundSta + (payType == "TX6666" ? " cash" : ""));
            const int hour = created.mid(8, 2).toInt();
            // Characters 8 and 9 of the time stamp are the hour. Both ends count, so the spans run
            // from 11:00 to 13:59 and from 17:00 to 20:59.
            atMealTimes += (hour >= 11 && hour <= 13) || (hour >= 17 && hour <= 20);
            if (storeCd == "S1001") {
                QCOMPARE(order.value("orderWindDesc"), QJsonValue(""));
            } else {
                // At the table store this field holds the table's number as text, and the table
                // name in the order must agree with the store's own table.
                const qint64 tableInd = order.value("orderWindDesc").toString().toLongLong();
                QVERIFY(tables.contains(tableInd));
                QCOMPARE(order.value("tableName").toString(), tables.value(tableInd));
            }
            // The extra parentheses keep the commas in the braces from being taken as separate
            // macro arguments.
            QVERIFY((QStringList{"0000", "0003", "0004", "0005", "0008", "0009"}.contains(payStatus)));
            QVERIFY((QStringList{"0", "0005", "0010"}.contains(refundSta)));
            if (payType == "TX7700") {
                QVERIFY(!order.value("memberCd").toString().isEmpty());
            }
            if (payStatus == "0003") {
                // Comparing as text works because both stamps are 14 digits long, so alphabetical
                // order is order in time.
                QVERIFY2(created >= "20240314000000", qPrintable(number));  // the last two days only
            }
            const QString payOrderNo = order.value("payOrderNo").toString();
            // Orders with these three statuses must have a payment number and a pay time no
            // earlier than their creation; the others must have neither a payment number nor a
            // refund.
            if (payStatus == "0000" || payStatus == "0005" || payStatus == "0009") {
                ++paid;
                payNumbers.insert(payOrderNo);
                QVERIFY(date.match(order.value("payDate").toString()).hasMatch());
                QVERIFY(time.match(order.value("payTime").toString()).hasMatch());
                QVERIFY(order.value("payDate").toString() + order.value("payTime").toString() >= created);
            } else {
                QVERIFY(payOrderNo.isEmpty());
                QCOMPARE(refundSta, QString("0"));
            }
            // The amounts are the lines'.
            qint64 sum = 0;
            qint64 payable = 0;
            const QJsonArray lines = order.value("orderDetailList").toArray();
            QVERIFY(!lines.isEmpty());
            // Totals are rebuilt from the lines in cents: two pieces at 10.00 originally and 9.50
            // charged give a sum of 2000, 1900 payable and a discount of 100.
            for (const QJsonValue& line : lines) {
                QVERIFY(line["goodsOrgPrice"].isDouble());
                QVERIFY(line["goodsAmt"].isString());
                QCOMPARE(line["storeCd"].toString(), storeCd);
                QCOMPARE(line["merOrderNo"].toString(), number);
                QVERIFY(m_history->store().product(storeCd, line["goodsInd"].toInteger()));
                // Quantity of this line; inside the loop it hides the test's count of orders.
                const int count = line["goodsSum"].toInt();
                QCOMPARE(cents(line["goodsSumAmt"]), cents(line["goodsAmt"]) * count);
                sum += cents(line["goodsOrgPrice"]) * count;
                payable += cents(line["goodsAmt"]) * count;
            }
            QCOMPARE(cents(order.value("orderSumAmt")), sum);
            QCOMPARE(cents(order.value("orderAmt")), payable);
            QCOMPARE(cents(order.value("discountAmt")), sum - payable);
        }
        // The set drops duplicates, so equal sizes mean that no two paid orders share a payment
        // number.
        QCOMPARE(payNumbers.size(), paid);  // one payment each
        QVERIFY(!payNumbers.contains(QString()));
        QVERIFY(atMealTimes > orders.size() * 2 / 3);
        // These three sets have to match exactly, so the history must contain every status, pay
        // type and refund state at least once and nothing else.
        QCOMPARE(payStatuses, (QSet<QString>{"0000", "0003", "0004", "0005", "0008", "0009"}));
        QCOMPARE(payTypes, (QSet<QString>{"TX4558", "TX6666", "TX7700", "TX4513", "TX4514", "TX9600"}));
        QCOMPARE(refunds, (QSet<QString>{"0", "0005", "0010", "0 cash", "0005 cash", "0010 cash"}));

        // Each filter lists what the orders say.
        const auto is = [](const char* key, const char* value) {
            return [key, value](const QJsonObject& order) { return order.value(key).toString() == value; };
        };
        const std::tuple<const char*, const char*, std::function<bool(const QJsonObject&)>> filters[] = {
            {"payType", "TX4558", is("payType", "TX4558")},
            {"payType", "miniapp",
             [&](const QJsonObject& order) {
                 return is("payType", "TX4513")(order) || is("payType", "TX4514")(order);
             }},
            {"payStatus", "0003", is("payStatus", "0003")},
            {"payStatus", "refund", isRefund}};
        for (const auto& [key, filter, matches] : filters) {
            const qint64 expected = std::count_if(orders.begin(), orders.end(),
                                                  [&](const QJsonValue& o) { return matches(o.toObject()); });
            // Without at least one match, an expected total of 0 would also agree with an answer
            // that has no total at all.
            QVERIFY(expected > 0);
            // One order per page is enough, as total counts all matches whatever the page size.
            const Answer answer = get(
                listQuery(
                    {{key, filter}, {"pageSize", "1"}, {"startTime", kHistoryFrom}, {"endTime", kHistoryTo}}),
                user, m_historyPort);
            QCOMPARE(answer.data().value("total").toInteger(), expected);
        }
    }
};

// The test class with Q_OBJECT is defined in a source file, so the moc output has to be included
// here for its meta-object code to be built.
PLATTIX_TEST_MAIN(ServiceOrderListTest)
#include "tst_service_orderlist.moc"
