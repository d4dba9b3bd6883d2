/*
 * Starts the service on a temporary directory, stores a known set of orders, refunds and members,
 * and checks the figures and advice the service returns over HTTP. initTestCase must run first: it
 * logs in three users, keeps their chart answers from before any order is added, and then adds the
 * orders the other tests count on. The chart totals are compared as differences from those kept
 * answers, while hot goods are compared as whole lists. The JSON charts are fetched through
 * QNetworkAccessManager. The advice goes through a hand-written socket request instead, because
 * its tests need the exact chunk boundaries and must see whether the stream was ended or cut.
 */
#include "ServiceFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>
#include <tuple>

namespace {

const QString kAdvicePath = QStringLiteral("/prod-api/ai/advice/stream");

// A line of a stored order.
QJsonObject line(const QString& name, int count, double price) {
    // The price is for one piece: paidOrder multiplies it by the count, so 20 pieces at 5 add 100
    // to the order.
    return {{"goodsName", name}, {"goodsSum", count}, {"goodsAmt", price}, {"payStatus", "0000"}};
}

// A raw answer: its head, and the body's chunks when it was chunked (else the body as one).
struct Raw {
    QByteArray head;
    QList<QByteArray> chunks;
    bool ended = false;  // the chunked body's end arrived
    QByteArray joined() const { return chunks.join(); }
};

// Reads the chunks of a chunked body as far as they are complete.
bool dechunk(const QByteArray& body, Raw& raw) {
    // The caller passes the whole body again after each read, so parsing restarts from the
    // beginning; without the clear, earlier chunks would be in the list twice.
    raw.chunks.clear();
    qsizetype at = 0;
    while (true) {
        const qsizetype eol = body.indexOf("\r\n", at);
        if (eol < 0) {
            return false;
        }
        bool ok = false;
        const qsizetype size = body.mid(at, eol - at).toLongLong(&ok, 16);
        // Sizes are hexadecimal, and a chunk counts only once its data and closing CRLF are there.
        // For "3\r\nabc\r\n", eol is 1 and 1 + 2 + 3 + 2 = 8 bytes are needed; the next chunk then
        // starts at 8. A size that does not parse gives false, just like an incomplete body.
        if (!ok || body.size() < eol + 2 + size + 2) {
            return false;
        }
        // The zero chunk ends the body. Only here is `ended` set, so a connection closed early
        // leaves the chunks read so far and `ended` false.
        if (size == 0) {
            raw.ended = true;
            return true;
        }
        raw.chunks.append(body.mid(eol + 2, size));
        at = eol + 2 + size + 2;
    }
}

// Hours with sales: hour -> (count, cents).
std::map<int, std::pair<int, qint64>> hours(const QJsonArray& list) {
    std::map<int, std::pair<int, qint64>> byHour;
    for (const QJsonValue& entry : list) {
        // Rounding to whole cents lets two maps be compared exactly, without floating-point noise.
        // An hour listed twice would keep its last entry only; salesByHour checks separately that
        // the hours strictly rise.
        byHour[entry["hour"].toInt()] = {entry["count"].toInt(), qRound64(entry["amt"].toDouble() * 100)};
    }
    return byHour;
}

}  // namespace

// The statistics figures and the streamed advice of the stand-in service, over loopback.
class ServiceStatisticsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after the directory and so destroyed before it: the service is gone when its files
    // are removed.
    std::unique_ptr<testing::ServiceFixture> m_service;
    QNetworkAccessManager m_client;
    QHash<QString, QString> m_tokens;
    // Answers per user from before the test orders were added. The tests subtract them or add to
    // them, so the expected numbers cover the added orders alone.
    QHash<QString, QJsonObject> m_totalsBefore;
    QHash<QString, QJsonArray> m_hoursBefore;
    QHash<QString, QJsonArray> m_daysBefore;
    // Goes up with each paidOrder call, whatever the store, and keeps the order numbers distinct.
    int m_orders = 0;

    ServiceStore& store() { return m_service->server->store(); }

    // Waits in a local event loop until the reply is finished, then returns the whole JSON
    // envelope. A body that is not a JSON object gives an empty envelope, from which data() takes
    // an undefined value.
    QJsonObject get(const QString& pathAndQuery, const QString& user) {
        QNetworkRequest request(QUrl(m_service->base() + "/prod-api" + pathAndQuery));
        request.setRawHeader("authorization", "Bearer " + m_tokens.value(user).toLatin1());
        QNetworkReply* reply = m_client.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return envelope;
    }
    QJsonValue data(const QString& pathAndQuery, const QString& user) {
        return get(pathAndQuery, user).value("data");
    }

    // Sends the request by hand and reads until the answer is whole or the service closes.
    Raw raw(const QByteArray& target, const QString& user = "snake") {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_service->port);
        // connectToHost returns before the connection is up; the socket buffers the request and
        // sends it once connected.
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                     m_tokens.value(user).toLatin1() + "\r\n\r\n");
        QByteArray received;
        Raw answer;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            // The received bytes are looked at before the check for a closed socket further down,
            // so the last bytes to arrive before a close are still parsed.
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end >= 0) {
                answer.head = received.left(end);
                const QByteArray body = received.mid(end + 4);
                if (answer.head.contains("Transfer-Encoding: chunked")) {
                    // dechunk fills answer.chunks even when it returns false. When the service
                    // closes in the middle of a stream, the loop therefore stops with the complete
                    // chunks kept, which is what adviceCut counts.
                    if (dechunk(body, answer) || socket.state() == QAbstractSocket::UnconnectedState) {
                        break;
                    }
                } else {
                    const QByteArray length = answer.head.mid(answer.head.indexOf("Content-Length: ") + 16);
                    if (body.size() >= length.left(length.indexOf('\r')).toInt()) {
                        answer.chunks = {body};
                        break;
                    }
                }
            }
            if (socket.state() == QAbstractSocket::UnconnectedState && socket.bytesAvailable() == 0) {
                break;
            }
            // The service runs in this thread: wait in an event loop, not in the socket.
            QEventLoop loop;
            QObject::connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
            // Limits each wait to 100 ms, so the ten-second limit of the outer loop is checked
            // even when the socket stays silent. With the loop as context object, a timer still
            // pending when the loop is destroyed does not fire.
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            received += socket.readAll();
        }
        return answer;
    }
    Raw advice(const QString& sentence) {
        // Percent-encoding keeps the sentence one parameter: a bare & would start another one and
        // a bare # would end the query.
        return raw(kAdvicePath.toLatin1() + "?sentence=" + QUrl::toPercentEncoding(sentence));
    }

    // A paid order: its amount is what its lines sell for; paid at `at`.
    QString paidOrder(const QString& storeCd, const QDateTime& at, const QJsonArray& lines,
                      const QJsonObject& extra = {}) {
        // Fixed digits, the last two characters of the store and a four-digit counter: the first
        // order, for S1001, becomes 20300101000000010001.
        const QString number =
            QString("20300101000000%1%2").arg(storeCd.right(2)).arg(++m_orders, 4, 10, QChar('0'));
        qint64 cents = 0;
        QJsonArray numbered;
        for (const QJsonValue& each : lines) {
            QJsonObject stored = each.toObject();
            stored.insert("ind", numbered.size() + 1);
            numbered.append(stored);
            // Summed in whole cents: 20 × 5 and 30 × 2 give 10000 + 6000 = 16000, stored as
            // orderAmt 160.
            cents += qRound64(stored["goodsAmt"].toDouble() * stored["goodsSum"].toInt() * 100);
        }
        QJsonObject order{{"merOrderNo", number},
                          {"orderDetailList", numbered},
                          {"orderAmt", cents / 100.0},
                          {"payType", "TX4558"},
                          {"payStatus", "0000"},
                          {"refundSta", "0"},
                          {"payOrderNo", "P" + number},
                          {"payDate", at.toString("yyyyMMdd")},
                          {"payTime", at.toString("HHmmss")}};
        // Applied last, so `extra` can replace the defaults above, such as payStatus for an unpaid
        // order, as well as add fields such as updatedTime.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            order.insert(it.key(), it.value());
        }
        // The order is created a minute before it is paid. An empty return value means the store
        // did not take it, which the callers check.
        const QString created = at.addSecs(-60).toString("yyyyMMddHHmmss");
        return store().addOrder(storeCd, number, created, order) ? number : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        m_service->server->setAdviceIntervalMs(2);
        for (const QString user : {"snake", "table", "admin"}) {
            m_tokens.insert(user, m_service->login(user));
            QVERIFY(!m_tokens.value(user).isEmpty());
            // The demo orders count as well: the checks are on what the orders below add.
            m_totalsBefore.insert(user, data("/charts/getWholeChart", user).toObject());
            m_hoursBefore.insert(user, data("/charts/chartByHour", user).toArray());
            m_daysBefore.insert(user, data("/charts/groupByProd?days=7", user).toArray());
        }
        const QDate today = QDate::currentDate();
        const auto at = [](const QDate& day, int hour, int minute) {
            return QDateTime(day, QTime(hour, minute));
        };
        const QDate yesterday = today.addDays(-1);
        const QString todayText = today.toString("yyyyMMdd");
        // This order and the next bring 乙 to 30 pieces and put 160 + 160 = 320 into hour 10.
        QVERIFY(
            !paidOrder("S1001", at(today, 10, 15), {line("统计乙", 20, 5), line("统计甲", 30, 2)}).isEmpty());
        QVERIFY(!paidOrder("S1001", at(today, 10, 40),
                           {line("统计乙", 10, 5), line("统计丙", 30, 1), line("统计丁", 30, 1),
                            line("统计戊", 25, 2)})
                     .isEmpty());
        // Refunded through the refund itself: its line leaves the hot goods, the order counts as a refund.
        const QString refunded = paidOrder("S1001", at(today, 14, 5), {line("统计甲", 100, 2)});
        // The amount is in cents: 100 × 2 = 200, so 20000. The payment number has to match the "P"
        // + number that paidOrder stored. The order still counts in today's sales, which are 160 +
        // 160 + 200 = 520.
        QCOMPARE(store().refund("S1001", {refunded, "P" + refunded, false, std::nullopt, 20000}), QString());
        // Yesterday's 500 pieces would put 甲 far ahead if hot goods looked beyond today; it is
        // expected with 30.
        QVERIFY(!paidOrder("S1001", at(yesterday, 12, 0), {line("统计甲", 500, 2)}).isEmpty());
        // Paid yesterday but refunded today by its updatedTime: its 88 belongs to yesterday's
        // sales and to today's refunds, 200 + 88 = 288.
        QVERIFY(!paidOrder("S1001", at(yesterday, 13, 0), {line("统计辛", 1, 88)},
                           {{"refundSta", "0005"}, {"updatedTime", todayText + "090000"}})
                     .isEmpty());
        // Refunded yesterday, so it stays out of today's refunds but still counts as a sale of
        // that day: 1000 + 88 + 10 = 1098.
        QVERIFY(
            !paidOrder("S1001", at(yesterday, 13, 30), {line("统计壬", 1, 10)},
                       {{"refundSta", "0010"}, {"updatedTime", yesterday.toString("yyyyMMdd") + "200000"}})
                 .isEmpty());
        // The order is unpaid although its line says "0000", so the order's own status must
        // decide. Its 900 pieces would otherwise lead the hot goods.
        QVERIFY(!paidOrder("S1001", at(today, 11, 0), {line("统计未付", 900, 1)}, {{"payStatus", "0003"}})
                     .isEmpty());
        QVERIFY(!paidOrder("S1002", at(today, 12, 30), {line("统计己", 1000, 1)}).isEmpty());
        QVERIFY(
            !paidOrder("S7701", at(today, 12, 30), {line("统计庚", 2000, 1)}).isEmpty());  // other merchant
        QVERIFY(store().addMember("M1001", {{"memberCd", "T1"}, {"createdTime", todayText + "083000"}}, 0));
        QVERIFY(store().addMember("M7701", {{"memberCd", "T2"}, {"createdTime", todayText + "083000"}}, 0));
    }

    void hotGoods_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");  // name:count:amount
        // Sorted by count, then by amount: 乙, 甲 and the next two all sold 30. 丁 and 丙 tie on both,
        // and 丁 comes first, in code point order, although the order lists 丙 first. No earlier
        // answer is subtracted here, so the counts must be high enough to outsell the demo goods.
        QTest::newRow("five") << "snake" << 5
                              << QStringList{"统计乙:30:150", "统计甲:30:60", "统计丁:30:30", "统计丙:30:30",
                                             "统计戊:25:50"};
        QTest::newRow("two") << "snake" << 2 << QStringList{"统计乙:30:150", "统计甲:30:60"};
        QTest::newRow("table store") << "table" << 1 << QStringList{"统计己:1000:1000"};
        // The merchant's user sees S1001 and S1002 together; the 2000 pieces of S7701 must not
        // appear.
        QTest::newRow("merchant") << "admin" << 2 << QStringList{"统计己:1000:1000", "统计乙:30:150"};
    }
    void hotGoods() {
        QFETCH(QString, user);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        const QJsonArray list = data(QString("/charts/hotGoods?limit=%1").arg(limit), user).toArray();
        QStringList got;
        for (const QJsonValue& dish : list) {
            got.append(QString("%1:%2:%3")
                           .arg(dish["goodsName"].toString())
                           .arg(dish["sellCount"].toInteger())
                           .arg(dish["sellAmt"].toDouble()));
            // The ratio is relative to the best seller of the returned list, so the first dish has
            // 1 and 戊 has 25 / 30.
            const double top = list.first()["sellCount"].toDouble();
            QCOMPARE(dish["ratio"].toDouble(), dish["sellCount"].toDouble() / top);
        }
        QCOMPARE(got, expected);
    }

    void outOfRange_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("code");
        // Both sides of each limit are tried: 1 to 20 for the goods, 1 to 31 for the days. A
        // missing or non-numeric value is refused too, not replaced by a default.
        for (const char* query :
             {"hotGoods?limit=0", "hotGoods?limit=21", "hotGoods?limit=x", "hotGoods", "groupByProd?days=0",
              "groupByProd?days=32", "groupByProd?days=-1", "groupByProd"}) {
            QTest::newRow(query) << QString(query) << 500;
        }
        for (const char* query :
             {"hotGoods?limit=1", "hotGoods?limit=20", "groupByProd?days=1", "groupByProd?days=31"}) {
            QTest::newRow(query) << QString(query) << 0;
        }
    }
    void outOfRange() {
        QFETCH(QString, query);
        QFETCH(int, code);
        const QJsonObject answer = get("/charts/" + query, "snake");
        // The fallback of -1 keeps an answer without a code from passing as 0, which means success
        // here.
        QCOMPARE(answer.value("code").toInt(-1), code);
        if (code == 500) {
            QCOMPARE(answer.value("message").toString(), QString("参数错误"));
        }
    }

    void wholeChart_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QList<double>>("added");  // in the client's reading order
        QTest::newRow("counter store") << "snake" << QList<double>{1, 2, 288, 3, 520, 3, 1098, 1};
        QTest::newRow("table store") << "table" << QList<double>{1, 0, 0, 1, 1000, 0, 0, 1};
        // Today's sales of both stores: 3 + 1 = 4 orders and 520 + 1000 = 1520. Member T1 counts
        // for all three users, T2 of the other merchant for none.
        QTest::newRow("merchant") << "admin" << QList<double>{1, 2, 288, 4, 1520, 3, 1098, 1};
    }
    void wholeChart() {
        QFETCH(QString, user);
        QFETCH(QList<double>, added);
        const QJsonObject now = data("/charts/getWholeChart", user).toObject();
        const QJsonObject before = m_totalsBefore.value(user);
        const QStringList keys{
            "newMemberCount",           "refundOrderCount",     "refundAmt",
            "todaySuccessOrderCount",   "todaySuccessOrderAmt", "yesterdaySuccessOrderCount",
            "yesterdaySuccessOrderAmt", "totalMemberCount"};
        QCOMPARE(now.keys().size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            // A missing key would read as 0 and could pass where nothing is expected to be added,
            // so presence and type are checked first.
            QVERIFY2(now.value(keys[i]).isDouble(), qPrintable(keys[i]));
            QCOMPARE(qRound64((now.value(keys[i]).toDouble() - before.value(keys[i]).toDouble()) * 100),
                     qRound64(added[i] * 100));
        }
    }

    void salesByHour() {
        const QJsonArray list = data("/charts/chartByHour", "snake").toArray();
        auto expected = hours(m_hoursBefore.value("snake"));
        // Hour 10 holds the orders of 10:15 and 10:40. Hour 14 holds the refunded order, which
        // remains a sale; the unpaid one at 11:00 adds nothing.
        for (const auto& [hour, count, cents] : {std::tuple{10, 2, 32000}, std::tuple{14, 1, 20000}}) {
            expected[hour].first += count;
            expected[hour].second += cents;
        }
        QCOMPARE(hours(list), expected);
        int previous = -1;
        for (const QJsonValue& entry : list) {  // only hours with sales, in order
            QVERIFY(entry["count"].toInt() > 0);
            QVERIFY(entry["hour"].toInt() > previous);
            previous = entry["hour"].toInt();
        }
    }

    void salesByDay() {
        const QJsonArray week = data("/charts/groupByProd?days=7", "snake").toArray();
        const QJsonArray before = m_daysBefore.value("snake");
        QCOMPARE(week.size(), 7);
        const QStringList keys{"date",        "totalCount", "totalAmt",    "hy1005Count", "hy1005Amt",
                               "hy1004Count", "hy1004Amt",  "hy1003Count", "hy1003Amt"};
        // Index 6 is today and 5 is yesterday. For the other days value() returns a zero pair, so
        // those must be unchanged.
        const QHash<int, std::pair<int, double>> added{{6, {3, 520}}, {5, {3, 1098}}};
        for (int i = 0; i < 7; ++i) {
            const QJsonObject day = week[i].toObject();
            QCOMPARE(day.keys().size(), keys.size());
            QCOMPARE(day["date"].toString(), QDate::currentDate().addDays(i - 6).toString("yyyyMMdd"));
            const auto [count, amount] = added.value(i);
            QCOMPARE(day["totalCount"].toInt() - before[i]["totalCount"].toInt(), count);
            QCOMPARE(qRound64((day["totalAmt"].toDouble() - before[i]["totalAmt"].toDouble()) * 100),
                     qRound64(amount * 100));
            // The whole of each day's sales is expected under hy1003, the demo orders included,
            // and the other two groups stay at zero.
            QCOMPARE(day["hy1003Count"].toInt(), day["totalCount"].toInt());
            QCOMPARE(day["hy1003Amt"].toDouble(), day["totalAmt"].toDouble());
            for (const char* other : {"hy1005Count", "hy1005Amt", "hy1004Count", "hy1004Amt"}) {
                QCOMPARE(day[other].toDouble(), 0.0);
            }
        }
        // Days without sales are there, with zeros.
        const QJsonArray month = data("/charts/groupByProd?days=31", "snake").toArray();
        QCOMPARE(month.size(), 31);
        QCOMPARE(month.first()["totalCount"].toInt(), 0);
        QCOMPARE(month.first()["totalAmt"].toDouble(), 0.0);
    }

    void adviceStream_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("dish");
        // The dish name holds characters that have a meaning in a URL, so it comes back whole only
        // if the query is encoded and decoded correctly.
        QTest::newRow("encoded dish")
            << "热销商品：[商品名: A+B&C#1/2, 销量: 3, 销售金额: 12.0。]经营数据：今日会员数: 0}"
            << "A+B&C#1/2";
        QTest::newRow("no dish") << "经营数据：今日成功订单数: 0}"
                                 << "招牌菜";
        // 4000 characters is the longest sentence accepted; adviceRefused tries 4001. Without a
        // dish in the sentence, the advice names 招牌菜.
        QTest::newRow("longest") << QString(4000, 'a') << "招牌菜";
    }
    void adviceStream() {
        QFETCH(QString, sentence);
        QFETCH(QString, dish);
        const Raw answer = advice(sentence);
        QCOMPARE(m_service->server->adviceSentences().last(), sentence);
        QVERIFY2(answer.head.startsWith("HTTP/1.1 200"), answer.head.constData());
        QVERIFY(answer.head.contains("Content-Type: text/event-stream"));
        QVERIFY(answer.ended);
        // The chunks are joined before anything is decoded or split, since a marker or a character
        // may lie across two of them.
        const QByteArray all = answer.joined();
        QVERIFY(all.startsWith("data: "));
        QStringList pieces = QString::fromUtf8(all).split("data: ", Qt::SkipEmptyParts);
        QCOMPARE(pieces.mid(pieces.size() - 2), (QStringList{"stop", "[DONE]"}));
        pieces = pieces.mid(0, pieces.size() - 2);
        for (const QString& piece : pieces) {
            // The length is counted in code points, so a character outside the basic plane counts
            // as one, not as two UTF-16 units.
            QVERIFY2(piece.toUcs4().size() >= 1 && piece.toUcs4().size() <= 6, qPrintable(piece));
        }
        const QString text = pieces.join(QString());
        QVERIFY2(text.startsWith("## ") && text.contains("\n- ") && text.contains("「" + dish + "」"),
                 qPrintable(text));
        // Some chunks end inside a marker, some inside a character.
        bool splitMarker = false;
        bool splitCharacter = false;
        const QByteArray marker = "data: ";
        for (int i = 0; i + 1 < answer.chunks.size(); ++i) {
            const QByteArray& chunk = answer.chunks[i];
            for (int k = 1; k < marker.size(); ++k) {
                // Tries each cut inside the marker: for k = 1, one chunk ends with "d" and the
                // next starts with "ata: ".
                splitMarker = splitMarker || (chunk.endsWith(marker.left(k)) &&
                                              answer.chunks[i + 1].startsWith(marker.mid(k)));
            }
            // Bytes of an incomplete character decode to a replacement character, so encoding them
            // again gives different bytes.
            splitCharacter = splitCharacter || QString::fromUtf8(chunk).toUtf8() != chunk;
        }
        QVERIFY(splitMarker);
        QVERIFY(splitCharacter);
    }

    void adviceRefused_data() {
        QTest::addColumn<QString>("sentence");
        QTest::newRow("empty") << QString();
        QTest::newRow("too long") << QString(4001, 'a');
    }
    void adviceRefused() {
        QFETCH(QString, sentence);
        const Raw answer = advice(sentence);
        // A refusal comes as an ordinary JSON envelope, not as an event stream, so a client must
        // look at the content type before reading events.
        QVERIFY(answer.head.contains("application/json"));
        const QJsonObject envelope = QJsonDocument::fromJson(answer.joined()).object();
        QCOMPARE(envelope.value("code").toInt(), 500);
        QCOMPARE(envelope.value("message").toString(), QString("参数错误"));
    }

    void adviceCut() {
        m_service->fault(kAdvicePath, "cut", 200, "3");
        const Raw answer = advice("热销商品：[]");
        // Cleared before the checks, because a failing QCOMPARE leaves the function at once and
        // the fault would stay on. The last request shows that a cut stream does not affect the
        // next one.
        m_service->clearFaults();
        QCOMPARE(answer.chunks.size(), 3);
        QVERIFY(!answer.ended);
        QVERIFY(advice("热销商品：[]").ended);
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included below, after the class is
// complete.
PLATTIX_TEST_MAIN(ServiceStatisticsTest)
#include "tst_service_statistics.moc"
