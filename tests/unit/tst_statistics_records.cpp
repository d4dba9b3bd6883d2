/*
 * Checks how the statistics records are read from JSON and written back as text or JSON, and how
 * streamed advice is assembled from byte chunks cut at arbitrary places. Record cases are table
 * rows: the row's record name picks a conversion from a shared table, and either the resulting
 * text or the error message is compared. Two template builders supply the longer inputs, so a case
 * varies just the amount or member it is about. Stream cases feed one reader chunk by chunk,
 * compare the text after each chunk, then end the stream and compare the final text and the number
 * of stops.
 */
#include "models/ChartByHour.h"
#include "models/ChartsByProd.h"
#include "models/HotGoods.h"
#include "models/WholeChart.h"
#include "pages/chart/AdviceStreamReader.h"

#include <QTest>

#include <functional>
#include <map>

namespace {

// JSON written with single quotes, for readability.
std::string json(const QByteArray& text) {
    // Every single quote becomes a double quote, so a value passed through here cannot contain an
    // apostrophe.
    return QString::fromUtf8(text).replace('\'', '"').toStdString();
}

template <class T>
T read(const std::string& text) {
    return recordFromText<T>(text);
}

// Maps the "record" column of the data tables to a function that reads the input and renders it,
// giving records of different types one signature. ChartsByProd is rendered through its JSON, the
// others through toString(). A row naming a record that has no entry makes at() throw
// std::out_of_range, which the RecordError handler in failures() does not catch.
const std::map<QString, std::function<std::string(const std::string&)>>& readers() {
    static const std::map<QString, std::function<std::string(const std::string&)>> table = {
        {"HotGoods", [](const std::string& j) { return read<HotGoods>(j).toString(); }},
        {"ChartByHour", [](const std::string& j) { return read<ChartByHour>(j).toString(); }},
        {"WholeChart", [](const std::string& j) { return read<WholeChart>(j).toString(); }},
        {"ChartsByProd", [](const std::string& j) { return read<ChartsByProd>(j).toJson().dump(); }},
    };
    return table;
}

// %1 is the bare value of refundAmt, so a case can put a number, a quoted text or null there. %2
// is whatever follows the last amount and must bring its own leading comma.
const char* kWhole =
    "{'newMemberCount':2,'refundOrderCount':1,'refundAmt':%1,'todaySuccessOrderCount':30,"
    "'todaySuccessOrderAmt':880,'yesterdaySuccessOrderCount':25,'yesterdaySuccessOrderAmt':790.5%2}";

std::string whole(const char* refundAmt = "12.5", const char* rest = ",'totalMemberCount':100") {
    // Both values go into one arg() call, which fills %1 and %2 in a single pass, so text inserted
    // for %1 is not searched for placeholders.
    return json(
        QString::fromUtf8(kWhole).arg(QString::fromUtf8(refundAmt), QString::fromUtf8(rest)).toUtf8());
}

// %1 stands for the whole hy1004Amt member with its trailing comma. An empty argument therefore
// removes the member and still leaves valid JSON.
const char* kDay =
    "{'date':'2024-08-20','totalCount':7,'totalAmt':99,'hy1005Count':3,'hy1005Amt':12.5,"
    "'hy1004Count':2,%1'hy1003Count':2,'hy1003Amt':0.0}";

std::string day(const char* hy1004Amt = "'hy1004Amt':30,") {
    return json(QString::fromUtf8(kDay).arg(QString::fromUtf8(hy1004Amt)).toUtf8());
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table for
// the test of the same name, which then runs once per row.
class StatisticsRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textForms_data();
    void textForms();
    void failures_data();
    void failures();
    void defaultTotals();
    void writtenJson();
    void reader_data();
    void reader();
    void readerReportsChangesAndStops();
};

void StatisticsRecordsTest::textForms_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("hot goods") << "HotGoods"
                               << QString::fromStdString(json(
                                      "{'goodsName':'牛肉面','sellCount':12,'sellAmt':300.5,'ratio':0.8}"))
                               << "商品名: 牛肉面, 销量: 12, 销售金额: 300.5。";
    // Count and amount may be absent and then print as null; the next row expects the same text
    // for explicit nulls. Neither 'ratio' nor its absence shows in the text.
    QTest::newRow("hot goods absent") << "HotGoods" << QString::fromStdString(json("{'goodsName':'可乐'}"))
                                      << "商品名: 可乐, 销量: null, 销售金额: null。";
    QTest::newRow("hot goods null")
        << "HotGoods"
        << QString::fromStdString(json("{'goodsName':'可乐','sellCount':null,'sellAmt':null,'ratio':null}"))
        << "商品名: 可乐, 销量: null, 销售金额: null。";
    // HotGoods keeps the number form it received: 880 prints as 880 here, and 0.0 in the next row
    // stays 0.0. A count of 0 is a real value, distinct from null.
    QTest::newRow("hot goods amounts as received")
        << "HotGoods" << QString::fromStdString(json("{'goodsName':'茶','sellCount':0,'sellAmt':880}"))
        << "商品名: 茶, 销量: 0, 销售金额: 880。";
    QTest::newRow("hot goods real zero")
        << "HotGoods" << QString::fromStdString(json("{'goodsName':'茶','sellAmt':0.0}"))
        << "商品名: 茶, 销量: null, 销售金额: 0.0。";
    QTest::newRow("hour") << "ChartByHour" << QString::fromStdString(json("{'hour':11,'count':3,'amt':88.5}"))
                          << "ChartByHour{hour: 11, count: 3, amt: 88.5}";
    QTest::newRow("hour real zero") << "ChartByHour"
                                    << QString::fromStdString(json("{'hour':0,'count':0,'amt':0.0}"))
                                    << "ChartByHour{hour: 0, count: 0, amt: 0.0}";
    QTest::newRow("hour whole amount")
        << "ChartByHour" << QString::fromStdString(json("{'hour':23,'count':1,'amt':880}"))
        << "ChartByHour{hour: 23, count: 1, amt: 880}";
    // WholeChart turns whole amounts into reals, unlike the two records above: the 880 in the
    // template prints as 880.0. The next row expects the same for a refund of 0, printed as 0.0.
    // The member total is required on input but does not appear in this text.
    QTest::newRow("totals: whole numbers as reals") << "WholeChart" << QString::fromStdString(whole())
                                                    << "今日会员数: 2, 今日退款订单数: 1, 今日退款金额: "
                                                       "12.5, 今日成功订单数: 30, 今日成功订单金额: 880.0, "
                                                       "昨天成功订单数: 25, 昨天成功订单金额: 790.5}";
    QTest::newRow("totals: zero")
        << "WholeChart" << QString::fromStdString(whole("0"))
        << "今日会员数: 2, 今日退款订单数: 1, 今日退款金额: 0.0, 今日成功订单数: 30, "
           "今日成功订单金额: 880.0, 昨天成功订单数: 25, 昨天成功订单金额: 790.5}";
    // Amounts come in as numbers and go out as quoted texts that keep their form, 99 as '99' and
    // 0.0 as '0.0', while counts stay plain numbers.
    QTest::newRow("day: amounts as texts")
        << "ChartsByProd" << QString::fromStdString(day())
        << QString::fromStdString(
               json("{'date':'2024-08-20','totalCount':7,'totalAmt':'99','hy1005Count':3,'hy1005Amt':'12.5',"
                    "'hy1004Count':2,'hy1004Amt':'30','hy1003Count':2,'hy1003Amt':'0.0'}"));
}

void StatisticsRecordsTest::textForms() {
    QFETCH(QString, record);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(readers().at(record)(input.toStdString())), text);
}

void StatisticsRecordsTest::failures_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    // The name is the HotGoods member that must be present; count and amount may be left out, as
    // the text cases show.
    QTest::newRow("hot goods without name") << "HotGoods" << QString::fromStdString(json("{'sellCount':1}"))
                                            << "HotGoods: \"goodsName\" is missing";
    QTest::newRow("sell count real") << "HotGoods"
                                     << QString::fromStdString(json("{'goodsName':'a','sellCount':1.5}"))
                                     << "\"sellCount\" is not an integer";
    QTest::newRow("sell amount text")
        << "HotGoods" << QString::fromStdString(json("{'goodsName':'a','sellAmt':'3'}"))
        << "\"sellAmt\" is not a number";
    QTest::newRow("hour as text") << "ChartByHour"
                                  << QString::fromStdString(json("{'hour':'11','count':1,'amt':1}"))
                                  << "ChartByHour: \"hour\" is not an integer";
    QTest::newRow("hour without amount")
        << "ChartByHour" << QString::fromStdString(json("{'hour':11,'count':1}")) << "\"amt\" is missing";
    QTest::newRow("totals without member total") << "WholeChart" << QString::fromStdString(whole("1", ""))
                                                 << "WholeChart: \"totalMemberCount\" is missing";
    QTest::newRow("totals amount text")
        << "WholeChart" << QString::fromStdString(whole("'1'")) << "\"refundAmt\" is not a number";
    // Null is reported differently from a missing member, and for these totals it is an error,
    // whereas HotGoods accepts it for its count and amount.
    QTest::newRow("totals amount null")
        << "WholeChart" << QString::fromStdString(whole("null")) << "\"refundAmt\" is null";
    QTest::newRow("totals count real")
        << "WholeChart" << QString::fromStdString(whole("1", ",'totalMemberCount':1.5"))
        << "\"totalMemberCount\" is not an integer";
    QTest::newRow("day without hy1004Amt")
        << "ChartsByProd" << QString::fromStdString(day("")) << "ChartsByProd: \"hy1004Amt\" is missing";
    QTest::newRow("day amount text") << "ChartsByProd" << QString::fromStdString(day("'hy1004Amt':'30',"))
                                     << "\"hy1004Amt\" is not a number";
    QTest::newRow("day amount null") << "ChartsByProd" << QString::fromStdString(day("'hy1004Amt':null,"))
                                     << "\"hy1004Amt\" is null";
    // The input is valid JSON, but its top level is an array, so the error names the record and no
    // member.
    QTest::newRow("not an object") << "WholeChart"
                                   << "[]"
                                   << "WholeChart: not a JSON object";
}

void StatisticsRecordsTest::failures() {
    QFETCH(QString, record);
    QFETCH(QString, input);
    QFETCH(QString, message);
    try {
        readers().at(record)(input.toStdString());
        // Reached only when the reader accepted the input, which means the expected error never
        // came.
        QFAIL("read without an error");
    } catch (const RecordError& error) {
        // The expected message is only a fragment, so rows may leave out the record name in front.
        // The full message is printed when the fragment is not found.
        QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
    }
}

void StatisticsRecordsTest::defaultTotals() {
    QCOMPARE(
        QString::fromStdString(WholeChart().toString()),
        QString(
            "今日会员数: 0, 今日退款订单数: 0, 今日退款金额: 0.0, 今日成功订单数: 0, 今日成功订单金额: 0.0, "
            "昨天成功订单数: 0, 昨天成功订单金额: 0.0}"));
    // A value-initialised amount in ChartByHour prints as the whole number 0, while the amounts of
    // a default WholeChart print as 0.0.
    QCOMPARE(QString::fromStdString(ChartByHour{7, 0, {}}.toString()),
             QString("ChartByHour{hour: 7, count: 0, amt: 0}"));
}

void StatisticsRecordsTest::writtenJson() {
    const WholeChart totals = read<WholeChart>(whole());
    // The comparison is on the dumped string, so it also fixes the member order and number forms:
    // 880 is written as 880.0, and totalMemberCount, which toString() leaves out, comes last.
    QCOMPARE(
        totals.toJson().dump(),
        json("{'newMemberCount':2,'refundOrderCount':1,'refundAmt':12.5,'todaySuccessOrderCount':30,"
             "'todaySuccessOrderAmt':880.0,'yesterdaySuccessOrderCount':25,'yesterdaySuccessOrderAmt':790.5,"
             "'totalMemberCount':100}"));
    QVERIFY(read<WholeChart>(totals.toJson().dump()) == totals);

    const std::string goods = json("{'goodsName':'面','sellCount':3,'sellAmt':30,'ratio':0.5}");
    QCOMPARE(read<HotGoods>(goods).toJson().dump(), goods);
    // Members absent on input are written as explicit nulls, not dropped.
    QCOMPARE(read<HotGoods>(json("{'goodsName':'面'}")).toJson().dump(),
             json("{'goodsName':'面','sellCount':null,'sellAmt':null,'ratio':null}"));
    const std::string hour = json("{'hour':9,'count':2,'amt':20.5}");
    QCOMPARE(read<ChartByHour>(hour).toJson().dump(), hour);

    // Amounts of this record are written as texts, yet its reader rejects a text amount, so its
    // own output cannot be read back the way the WholeChart output is above.
    ChartsByProd entry;
    entry.totalAmt = Num::ofInt(99);
    QCOMPARE(entry.toJson()["totalAmt"].dump(), std::string("\"99\""));
    // Seven days read as a list, in order.
    const std::string week = "[" + day() + "," + day() + "]";
    // A simdjson parser owns the parsed document, so it has to stay alive while the list is being
    // read from it.
    simdjson::dom::parser parser;
    const auto days = readList<ChartsByProd>(parseJsonText(parser, week, "days"), "days");
    QCOMPARE(days.size(), size_t(2));
    QCOMPARE(days[1].hy1005Amt, Num::ofReal(12.5));
}

void StatisticsRecordsTest::reader_data() {
    // Each row needs one entry in "texts" per chunk, since the whole list is compared at once.
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("texts");  // after each chunk
    QTest::addColumn<QString>("final");      // after the stream's end
    QTest::addColumn<int>("stops");
    // The marker "data: " is removed wherever it occurs, even in the middle of a line, and the
    // pieces around it are joined without a separator.
    QTest::newRow("two pieces") << QByteArrayList{"data: 今日data: 建议"} << QStringList{"今日建议"}
                                << "今日建议" << 0;
    QTest::newRow("line breaks kept")
        << QByteArrayList{"data: # 建议\n\n", "data: - 多备货\n"}
        << QStringList{"# 建议\n\n", "# 建议\n\n- 多备货\n"} << "# 建议\n\n- 多备货\n"
        << 0;
    // [DONE] does not close the reader: a later chunk still adds its text. Only what follows
    // [DONE] inside the same chunk is lost, as the next row shows.
    QTest::newRow("done then more") << QByteArrayList{"data: 甲", "data: [DONE]", "data: 乙"}
                                    << QStringList{"甲", "甲", "甲乙"} << "甲乙" << 0;
    QTest::newRow("done skips the rest of its chunk")
        << QByteArrayList{"data: 甲data: [DONE]data: 乙"} << QStringList{"甲"} << "甲" << 0;
    // A piece that is exactly "stop" adds no text, is reported once and drops the rest of its
    // chunk, so 乙 is lost while 丙 from the next chunk is kept.
    QTest::newRow("stop") << QByteArrayList{"data: 甲data: stopdata: 乙", "data: 丙"}
                          << QStringList{"甲", "甲丙"} << "甲丙" << 1;
    QTest::newRow("stop inside a word")
        << QByteArrayList{"data: stops"} << QStringList{"stops"} << "stops" << 0;
    // "da" might be the start of a marker, so it is held back instead of being shown. Once "ta: "
    // completes the marker, nothing of it reaches the text.
    QTest::newRow("marker cut") << QByteArrayList{"da", "ta: ", "今日"} << QStringList{"", "", "今日"}
                                << "今日" << 0;
    // After "stopd" it is still open whether the piece is "stop" followed by a marker or a longer
    // word, so neither text nor stop is reported yet. "ata: x" completes the marker, which settles
    // it as a stop and leaves x as text. The two rows below settle the same input the other way,
    // by the stream's end and by "og".
    QTest::newRow("stop before a cut marker")
        << QByteArrayList{"data: stopd", "ata: x"} << QStringList{"", "x"} << "x" << 1;
    QTest::newRow("stop before a cut marker, then the end")
        << QByteArrayList{"data: stopd"} << QStringList{""} << "stopd" << 0;
    QTest::newRow("stop before a cut marker that is text")
        << QByteArrayList{"data: stopd", "og"} << QStringList{"", "stopdog"} << "stopdog" << 0;
    // [DONE] drops the rest of its chunk, but the trailing d must still be remembered as a
    // possible marker start. Otherwise "ata: y" would show up as text.
    QTest::newRow("stop before a marker still cut")
        << QByteArrayList{"data: [DONE]d", "a", "ta: y"} << QStringList{"", "", "y"} << "y" << 0;
    // The last d could begin a marker, so the chunk shows "goo" and the end of the stream releases
    // the d.
    QTest::newRow("good ending a chunk") << QByteArrayList{"data: good"} << QStringList{"goo"} << "good" << 0;
    QTest::newRow("good, then more") << QByteArrayList{"data: good", "s"} << QStringList{"goo", "goods"}
                                     << "goods" << 0;
    // The first byte of 日 is held until the other two arrive, so no replacement character appears
    // in between.
    QTest::newRow("split character") << QByteArrayList{"data: 今\xe6", "\x97\xa5"}
                                     << QStringList{"今", "今日"} << "今日" << 0;
    QTest::newRow("split in three") << QByteArrayList{"data: \xf0\x9f", "\x98", "\x80!"}
                                    << QStringList{"", "", "\U0001F600!"} << "\U0001F600!" << 0;
    // The byte after d already rules out a marker, so d is shown at once while the incomplete
    // character is held.
    QTest::newRow("split character after a d")
        << QByteArrayList{"data: d\xe4", "\xbb\x8a"} << QStringList{"d", "d今"} << "d今" << 0;
    // The literal is split after \xff because b is a hex digit and would otherwise be taken into
    // the escape. Each invalid byte becomes its own U+FFFD, so \xc0\xaf gives two.
    QTest::newRow("invalid bytes") << QByteArrayList{"data: a\xff" "b\xc0\xaf"}
                                   << QStringList{"a\uFFFDb\uFFFD\uFFFD"} << "a\uFFFDb\uFFFD\uFFFD" << 0;
    QTest::newRow("cut character that is invalid")
        << QByteArrayList{"data: \xe4", "x"} << QStringList{"", "\uFFFDx"} << "\uFFFDx" << 0;
    // The second \xe4 cannot continue the held one, so the held byte becomes U+FFFD and the new
    // byte starts a character of its own.
    QTest::newRow("cut character, then a whole one")
        << QByteArrayList{"data: \xe4", "\xe4\xbb\x8a"} << QStringList{"", "\uFFFD今"} << "\uFFFD今" << 0;
    // The two bytes of the unfinished character give a single U+FFFD, and only when finish() is
    // called.
    QTest::newRow("character cut by the end")
        << QByteArrayList{"data: a\xe4\xbb"} << QStringList{"a"} << "a\uFFFD" << 0;
    QTest::newRow("no marker at all") << QByteArrayList{"你好"} << QStringList{"你好"} << "你好" << 0;
}

void StatisticsRecordsTest::reader() {
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, texts);
    QFETCH(QString, final);
    QFETCH(int, stops);
    AdviceStreamReader reader;
    int stopped = 0;
    // Set before the first chunk, because a stop is reported while feed() runs.
    reader.onStop = [&](const QString&) { ++stopped; };
    QStringList after;
    for (const QByteArray& chunk : chunks) {
        after << reader.feed(chunk);
    }
    QCOMPARE(after, texts);
    // finish() returns the whole text, including anything held back until now, so it comes after
    // the per-chunk comparison.
    QCOMPARE(reader.finish(), final);
    // Counted after finish(), so a stop wrongly raised by the end of the stream would show here
    // too.
    QCOMPARE(stopped, stops);
}

void StatisticsRecordsTest::readerReportsChangesAndStops() {
    AdviceStreamReader reader;
    QStringList logged;
    reader.onStop = [&](const QString& text) { logged << text; };
    reader.feed("data: [DONE]");
    QVERIFY(!reader.changed());  // the previous advice stays shown
    reader.feed("data: 建议");
    QVERIFY(reader.changed());
    reader.feed("data: stop");
    // changed() speaks of the latest call only: the stop added no text, although the earlier chunk
    // did.
    QVERIFY(!reader.changed());
    // The callback receives the text gathered so far, not the word "stop".
    QCOMPARE(logged, QStringList{"建议"});
    reader.finish();
    // Nothing was held back, so ending the stream changes nothing and the text stays as it was.
    QVERIFY(!reader.changed());
    QCOMPARE(reader.text(), QString("建议"));
}

// The tests need no application object or event loop. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_APPLESS_MAIN(StatisticsRecordsTest)
#include "tst_statistics_records.moc"
