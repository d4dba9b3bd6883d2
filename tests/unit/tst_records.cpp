/*
 * Checks how JSON records are read, written, labelled and masked for the log. Texts go through
 * recordFromText() into a typed record, and toJson().dump() turns the record back into text that
 * is compared exactly, including key order and the difference between 12 and 12.0. Bad input has
 * to end in a RecordError whose message names the field. The remaining cases call the plain
 * helpers for order codes, number text, rounding and masks with tables of inputs.
 */
#include "core/support/Masked.h"
#include "models/AppVersion.h"
#include "models/MemberInfo.h"
#include "models/OrderCodes.h"
#include "models/OrderInfFull.h"
#include "models/OrderPaging.h"
#include "models/PaymentTypeChannel.h"
#include "models/Product.h"
#include "models/ProductCategory.h"
#include "models/StoreConfig.h"
#include "models/TableArea.h"
#include "models/TableStatus.h"
#include "models/UserInfo.h"

#include <QTest>

#include <functional>
#include <map>

namespace {

// Throws RecordError when the text does not fit the record, so a case that expects success fails
// on the exception without a check of its own.
template <class T>
T read(const char* json) {
    return recordFromText<T>(json);
}

// The result is compact JSON in the writer's own key order, whatever the order of the input.
// Expected texts have to follow the writer.
template <class T>
std::string roundTrip(const char* json) {
    return read<T>(json).toJson().dump();
}

// Every record reader by name, for the table of failures.
const std::map<std::string, std::function<void(const char*)>>& readers() {
    // Built once, on the first call. The readers drop the record they produce, since the failure
    // table only cares about the exception. A record name used in failures_data() has to be a key
    // here, because at() throws for an unknown one.
    static const std::map<std::string, std::function<void(const char*)>> table = {
        {"Sku", [](const char* j) { read<Sku>(j); }},
        {"GoodsAttr", [](const char* j) { read<GoodsAttr>(j); }},
        {"GoodsAttrInfo", [](const char* j) { read<GoodsAttrInfo>(j); }},
        {"Product", [](const char* j) { read<Product>(j); }},
        {"ProductCategory", [](const char* j) { read<ProductCategory>(j); }},
        {"TableArea", [](const char* j) { read<TableArea>(j); }},
        {"TableStatus", [](const char* j) { read<TableStatus>(j); }},
        {"UserInfo", [](const char* j) { read<UserInfo>(j); }},
        {"AppVersion", [](const char* j) { read<AppVersion>(j); }},
        {"OrderInf", [](const char* j) { read<OrderInf>(j); }},
        {"OrderDetail", [](const char* j) { read<OrderDetail>(j); }},
        {"GoodsSku", [](const char* j) { read<GoodsSku>(j); }},
        {"OrderPaging", [](const char* j) { read<OrderPaging>(j); }},
        {"MemberInfo", [](const char* j) { read<MemberInfo>(j); }},
    };
    return table;
}

// An order line with just enough fields to be read. The %1 stands right before the closing brace,
// so whatever is put there has to start with a comma.
const char* kLine =
    R"({"goodsInd":7,"goodsName":"牛肉面","goodsSum":2,"goodsSumAmt":25,"goodsUnit":"碗","ind":1,
    "merCd":"M1","merOrderNo":"O1","payStatus":"0003","storeCd":"S1"%1})";

// Goes through QString only for arg(), and converts from and to UTF-8 so the Chinese names
// survive. Without an argument the placeholder disappears and the bare line remains.
std::string line(const char* extra = "") {
    return QString::fromUtf8(kLine).arg(QString::fromUtf8(extra)).toStdString();
}

}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. The slots
// without such a partner run once.
class RecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failures_data();
    void failures();
    void keyLookup_data();
    void keyLookup();
    void catalogue();
    void productIsWrittenExactly();
    void orderLines();
    void ordersAndPages();
    void orderIsWrittenExactly();
    void payStatusTags_data();
    void payStatusTags();
    void orderListTagsAndLabels();
    void discountBreakdown();
    void numberText_data();
    void numberText();
    void twoDecimalRounding_data();
    void twoDecimalRounding();
    void masks_data();
    void masks();
    void maskedForLogReachesEveryDepth();
};

// Keys are found whatever their order, a key given twice reads as its first, and large objects read too.
void RecordsTest::keyLookup_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("ind");
    QTest::addColumn<QString>("name");
    QTest::newRow("written order") << R"({"ind":1,"goodsName":"面","categorys":[]})" << qint64(1) << "面";
    QTest::newRow("reversed") << R"({"categorys":[],"goodsName":"面","ind":2})" << qint64(2) << "面";
    QTest::newRow("twice, after") << R"({"ind":3,"categorys":[],"goodsName":"甲","goodsName":"乙"})"
                                  << qint64(3) << "甲";
    QTest::newRow("twice, around") << R"({"goodsName":"甲","ind":4,"goodsName":"乙","categorys":[]})"
                                   << qint64(4) << "甲";
    // The decoys have the same length as the real keys and differ in one letter, so a lookup that
    // compares only length or first letters would take the wrong value.
    QTest::newRow("alike keys") << R"({"goodsNbme":"x","ind":5,"goodsName":"y","categorys":[],"inc":0})"
                                << qint64(5) << "y";
    // EXTRA is replaced by sixty filler keys in keyLookup(), which makes the object large without
    // writing them out here.
    QTest::newRow("sixty more keys") << R"({EXTRA"categorys":[],"goodsName":"汤","ind":6})" << qint64(6)
                                     << "汤";
    // The first of two equal keys has to win in a large object too, even if large objects are
    // searched in another way than small ones.
    QTest::newRow("sixty more, twice")
        << R"({"ind":7,EXTRA"goodsName":"甲","categorys":[],"goodsName":"乙"})" << qint64(7) << "甲";
}

// Reads a Product from the row's text and checks the two fields whose position, repetition or
// neighbours the row varies.
void RecordsTest::keyLookup() {
    QFETCH(QString, json);
    QFETCH(qint64, ind);
    QFETCH(QString, name);
    QString extra;
    for (int i = 0; i < 60; ++i) {
        // Every filler pair ends with a comma, so the block has to stand in front of another key,
        // as it does in both rows that use it.
        extra += QString(R"("k%1":%1,)").arg(i);
    }
    const Product product = recordFromText<Product>(json.replace("EXTRA", extra).toStdString());
    QCOMPARE(product.ind, ind);
    QCOMPARE(QString::fromStdString(product.goodsName.value_or("")), name);
}

// The message column holds a fragment the error has to contain, not the whole text. Rows that
// include the record's name, such as "Product:", check that prefix as well.
void RecordsTest::failures_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("product without categorys") << "Product"
                                               << R"({"ind":1})"
                                               << R"(Product: "categorys" is missing)";
    QTest::newRow("categorys with a number") << "Product"
                                             << R"({"ind":1,"categorys":["a",2]})"
                                             << R"("categorys" has an element that is not a text)";
    // Numbers in quotes are not converted here. GoodsSku is more lenient and takes a decimal text
    // for its id and prices.
    QTest::newRow("ind as text") << "Product"
                                 << R"({"ind":"1","categorys":[]})"
                                 << R"("ind" is not an integer)";
    // Optional means the field may be absent or null; a value of the wrong type is still an error.
    QTest::newRow("optional of the wrong type") << "Product"
                                                << R"({"ind":1,"categorys":[],"goodsName":5})"
                                                << R"("goodsName" is not a text)";
    QTest::newRow("sku price missing")
        << "Sku"
        << R"({"ind":1,"skuName":"a","stockNum":1,"memberPrice":1,"defFlag":true})"
        << R"(Sku: "sellPrice" is missing)";
    // A null price and a missing one are told apart in the message, so the log shows which of the
    // two arrived.
    QTest::newRow("sku price null")
        << "Sku"
        << R"({"ind":1,"skuName":"a","stockNum":1,"sellPrice":null,"memberPrice":1,"defFlag":true})"
        << R"("sellPrice" is null)";
    QTest::newRow("attr group without values") << "GoodsAttrInfo"
                                               << R"({"groupName":"a","groupId":"1","attrType":"m"})"
                                               << R"("valueList" is missing)";
    QTest::newRow("table name missing") << "TableStatus"
                                        << R"({"tableInd":1,"areaInd":1})"
                                        << R"("tableName" is missing)";
    QTest::newRow("user without merCd")
        << "UserInfo"
        << R"({"storeCd":"s","userName":"u","nickName":"n","phonenumber":"p"})"
        << R"("merCd" is missing)";
    QTest::newRow("version without createTime") << "AppVersion"
                                                << R"({"version":"1.0"})"
                                                << R"("createTime" is missing)";
    QTest::newRow("order without lines") << "OrderInf"
                                         << R"({"merOrderNo":"1"})"
                                         << R"("orderDetailList" is missing)";
    QTest::newRow("tableId as text") << "OrderInf"
                                     << R"({"orderDetailList":[],"tableId":"7"})"
                                     << R"("tableId" is not an integer)";
    // goodsSuk has to arrive as a text that contains JSON. A plain object in its place is refused,
    // although that is the form toJson() writes.
    QTest::newRow("goodsSuk not a text")
        << "OrderDetail" << QString::fromStdString(line(R"(,"goodsSuk":{"sellPrice":1})"))
        << R"("goodsSuk" is not a text)";
    QTest::newRow("goodsSuk text not JSON")
        << "OrderDetail" << QString::fromStdString(line(",\"goodsSuk\":\"{oops\""))
        << R"("goodsSuk" is not a JSON text)";
    // This text is valid JSON, but it holds an object where a list is needed, so the error comes
    // from the step after parsing.
    QTest::newRow("goodsAttrs not a list")
        << "OrderDetail" << QString::fromStdString(line(",\"goodsAttrs\":\"{}\""))
        << R"(OrderDetail: "goodsAttrs" is not a list)";
    QTest::newRow("minusGoodsSum as text")
        << "OrderDetail" << QString::fromStdString(line(R"(,"minusGoodsSum":"2")"))
        << R"("minusGoodsSum" is not a number)";
    // The whole text has to be a number: "1x" is refused and not read as 1, while orderLines()
    // shows "15" read as 15.
    QTest::newRow("sku id not decimal") << "GoodsSku"
                                        << R"({"goodsSkuId":"1x","sellPrice":1})"
                                        << R"("goodsSkuId" is not a decimal integer)";
    // A real id is refused outright and not cut to 1. Compare TableStatus in catalogue(), where
    // 3.9 becomes 3.
    QTest::newRow("sku id real") << "GoodsSku"
                                 << R"({"goodsSkuId":1.5,"sellPrice":1})"
                                 << R"("goodsSkuId" is not an integer)";
    // An absent price gives the same message as one that is not a number, unlike Sku, which
    // reports it as missing.
    QTest::newRow("sku sell price absent") << "GoodsSku"
                                           << R"({"goodsSkuId":1})"
                                           << R"("sellPrice" is not a decimal number)";
    QTest::newRow("sku member price words") << "GoodsSku"
                                            << R"({"sellPrice":1,"memberPrice":"cheap"})"
                                            << R"("memberPrice" is not a decimal number)";
    QTest::newRow("page without hasNextPage")
        << "OrderPaging"
        << R"({"total":1,"pageNum":1,"pageSize":10,"pages":1,"list":[]})"
        << R"("hasNextPage" is missing)";
    QTest::newRow("member revision real") << "MemberInfo"
                                          << R"({"revision":1.5})"
                                          << R"("revision" is not an integer)";
    QTest::newRow("not an object") << "Sku"
                                   << "[1,2]"
                                   << "Sku: not a JSON object";
    // The text breaks off, so parsing fails before any record is involved. The message starts with
    // "JSON" and not with the record's name.
    QTest::newRow("not JSON") << "Product"
                              << "{\"ind\":"
                              << "JSON: not a JSON text";
}

// Looks up the reader by name and expects it to throw. Only RecordError is caught; an exception of
// another type leaves the slot and fails the run.
void RecordsTest::failures() {
    QFETCH(QString, record);
    QFETCH(QString, json);
    QFETCH(QString, message);
    const std::string text = json.toStdString();
    try {
        readers().at(record.toStdString())(text.c_str());
        // Reached only when the reader accepted the text, which is a failure for every row of the
        // table.
        QFAIL("read without an error");
    } catch (const RecordError& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
    }
}

// Goes through the smaller records and pins down their defaults: which absent fields become null,
// an empty text or the word "null", how numbers are cut, and how dates are normalised.
void RecordsTest::catalogue() {
    // Without skuList and goodsAttrInfo: both null, neither written, the same again after a round trip.
    const Product bare = read<Product>(R"({"ind":3,"categorys":[]})");
    QVERIFY(!bare.skuList && !bare.goodsAttrInfo);
    const std::string written = bare.toJson().dump();
    QVERIFY(written.find("skuList") == std::string::npos &&
            written.find("goodsAttrInfo") == std::string::npos);
    QVERIFY(recordFromText<Product>(written) == bare);

    // Whole and real numbers keep their kind on the way through: 12 is not written as 12.0, and
    // 12.5 stays as it is.
    QCOMPARE(
        roundTrip<Sku>(
            R"({"ind":1,"skuName":"大份","stockNum":5,"sellPrice":12,"memberPrice":12.5,"defFlag":true})"),
        std::string(
            R"({"ind":1,"skuName":"大份","stockNum":5,"sellPrice":12,"memberPrice":12.5,"defFlag":true})"));
    // The writer uses its own key order and adds isDefault as false when the input did not have
    // it.
    QCOMPARE(roundTrip<GoodsAttr>(R"({"id":4,"valuePrice":0,"valueName":"加辣"})"),
             std::string(R"({"valueName":"加辣","valuePrice":0,"id":4,"isDefault":false})"));

    // Reals in integer fields are cut toward zero: 3.9 gives 3 and -2.7 gives -2, where rounding
    // down would give -3. The 14-digit time needs 64 bits.
    const TableStatus table = read<TableStatus>(
        R"({"tableInd":3.9,"tableName":"A1","areaInd":-2.7,"orderCreateTime":20240822113959})");
    QCOMPARE(table.tableInd, int64_t(3));
    QCOMPARE(table.areaInd, int64_t(-2));
    QVERIFY(!table.userNum);
    // Unlike Product, which leaves out an absent skuList, this record writes its absent fields as
    // null.
    QCOMPARE(
        table.toJson().dump(),
        std::string(
            R"({"tableInd":3,"tableName":"A1","areaInd":-2,"tableStatus":null,"orderCreateTime":20240822113959,"merOrderNo":null,"userNum":null,"payStatus":null})"));
    // The empty table is a placeholder with ind -1, but its number of guests is 1 and not null.
    const TableStatus none = TableStatus::empty();
    QCOMPARE(none.tableName, std::string(""));
    QCOMPARE(none.userNum.value(), int64_t(1));
    QCOMPARE(none.tableInd, int64_t(-1));

    const UserInfo user = read<UserInfo>(
        R"({"userId":1024,"merCd":"m","storeCd":"s","userName":"u","nickName":"收银员","phonenumber":"1"})");
    QCOMPARE(user.userId, std::string("1024"));
    QCOMPARE(user.deviceId, std::string(""));
    QCOMPARE(user.ext5.value(), std::string(""));
    // Without a userId the field holds the four-letter text "null", not an empty text. Code that
    // tests for a missing id has to know this.
    QCOMPARE(read<UserInfo>(R"({"merCd":"m","storeCd":"s","userName":"u","nickName":"n","phonenumber":"1"})")
                 .userId,
             std::string("null"));
    // A user read from JSON has an empty ext5 when the key is absent, while the empty placeholder
    // has none at all.
    QVERIFY(!UserInfo::empty().ext5);

    // A date that cannot be read gives null, whereas a missing createTime key is an error, as the
    // failure table shows.
    QVERIFY(!read<AppVersion>(R"({"createTime":"no date"})").createTime);
    // A time without a zone keeps its clock time; milliseconds are added and no Z is written.
    QCOMPARE(read<AppVersion>(R"({"createTime":"2024-08-22 11:39:59"})").createTime.value(),
             std::string("2024-08-22T11:39:59.000"));
    // A time with an offset is turned into UTC and marked with Z: 03:39:59 at +08:00 is 19:39:59
    // on the day before.
    QCOMPARE(read<AppVersion>(R"({"createTime":"2024-08-22T03:39:59+08:00"})").createTime.value(),
             std::string("2024-08-21T19:39:59.000Z"));

    // The unreadable createTime "x" comes out as null here too, and the closing fields are written
    // even though the input did not have them.
    const std::string channel =
        read<PaymentTypeChannel>(R"({"ind":1,"channelNameShort":"微信","createTime":"x"})").toJson().dump();
    QVERIFY(channel.find(
                R"("ext5":null,"createUser":null,"createTime":null,"updateUser":null,"updateTime":null})") !=
            std::string::npos);

    // The level stays 1.0 and does not turn into 1, and the keys come out in the writer's order.
    QCOMPARE(roundTrip<ProductCategory>(R"({"name":"热菜","level":1.0,"id":"c1"})"),
             std::string(R"({"id":"c1","level":1.0,"name":"热菜"})"));
    QCOMPARE(roundTrip<TableArea>(R"({"areaName":"大厅","ind":2})"),
             std::string(R"({"ind":2,"areaName":"大厅"})"));
    QVERIFY(!read<StoreConfig>("{}").cashierMode);
}

// Compares the whole text, so a changed key order, a dropped null or a different number form
// fails. The input puts categorys before category and leaves out one isDefault; the output swaps
// the two and writes false for the missing flag.
void RecordsTest::productIsWrittenExactly() {
    const char* json =
        R"({"ind":101,"goodsName":"红烧牛肉面","goodsDescription":null,"goodsPic":"http://p/1.png",
        "goodsUnit":"碗","defaultSku":{"ind":11,"skuName":"大碗","stockNum":99,"sellPrice":28,"memberPrice":25.5,"defFlag":true},
        "skuList":[{"ind":11,"skuName":"大碗","stockNum":99,"sellPrice":28,"memberPrice":25.5,"defFlag":true}],
        "categorys":["c1","c2"],"category":"面食","goodsAttrInfo":[{"groupName":"辣度","groupId":"g1",
        "valueList":[{"valueName":"微辣","valuePrice":0,"id":1,"isDefault":true},{"valueName":"加蛋","valuePrice":2.5,"id":2}],
        "attrType":"multi"}],"needWeight":false,"limitBought":false,"limitNum":false,"recommendFlag":true,"goodsSum":2,"goodsSumAmt":56.0})";
    const Product product = read<Product>(json);
    QCOMPARE(
        product.toJson().dump(),
        std::string(
            R"({"ind":101,"goodsName":"红烧牛肉面","goodsDescription":null,"goodsPic":"http://p/1.png","goodsUnit":"碗",)"
            R"("category":"面食","defaultSku":{"ind":11,"skuName":"大碗","stockNum":99,"sellPrice":28,"memberPrice":25.5,"defFlag":true},)"
            R"("skuList":[{"ind":11,"skuName":"大碗","stockNum":99,"sellPrice":28,"memberPrice":25.5,"defFlag":true}],)"
            R"("categorys":["c1","c2"],"goodsAttrInfo":[{"groupName":"辣度","groupId":"g1","valueList":[)"
            R"({"valueName":"微辣","valuePrice":0,"id":1,"isDefault":true},{"valueName":"加蛋","valuePrice":2.5,"id":2,"isDefault":false}],)"
            R"("attrType":"multi"}],"needWeight":false,"limitBought":false,"limitNum":false,"recommendFlag":true,"goodsSum":2,"goodsSumAmt":56.0})"));
    // An independent, equal copy.
    Product copy = recordFromText<Product>(product.toJson().dump());
    // Writing and reading again gives an equal record. The change that follows shows that the copy
    // owns its variants: renaming one in the copy leaves the product's own name as it was.
    QVERIFY(copy == product);
    copy.skuList->front().skuName = "小碗";
    QCOMPARE(product.skuList->front().skuName, std::string("大碗"));
}

// Covers the line's lenient fields, the two fields that arrive as JSON inside a text, and the form
// they have when written back.
void RecordsTest::orderLines() {
    // The amount arrives as a number and is kept as the text "12.5". The string from line() lives
    // until the end of this statement, so the pointer is valid for the whole read.
    const OrderDetail plain = read<OrderDetail>(line(R"(,"goodsAmt":12.5)").c_str());
    QCOMPARE(plain.minusGoodsSum, 0.0);
    // An absent discountAmt reads as the word "null", not as an empty text, while an absent
    // minusGoodsSum reads as 0.
    QCOMPARE(plain.discountAmt, std::string("null"));
    QCOMPARE(plain.goodsAmt, std::string("12.5"));
    QCOMPARE(plain.goodsSum, 2.0);
    const std::string written = plain.toJson().dump();
    // Quantities and sums are written as reals, so the 2 and 25 of the input leave as 2.0 and
    // 25.0.
    QVERIFY(written.find(R"("goodsSum":2.0,"minusGoodsSum":0.0,"goodsSumAmt":25.0)") != std::string::npos);
    QVERIFY(written.find(R"("goodsAttrs":null})") != std::string::npos);  // last, and no goodsSuk

    // With only a selling price inside goodsSuk, the other fields get defaults: id -1, the name
    // "套餐", and the member price taken from the selling price, here 12.
    const OrderDetail onlyPrice = read<OrderDetail>(line(R"(,"goodsSuk":"{\"sellPrice\":12}")").c_str());
    QCOMPARE(onlyPrice.goodsSuk->goodsSkuId, int64_t(-1));
    QCOMPARE(onlyPrice.goodsSuk->skuName, std::string("套餐"));
    QVERIFY(onlyPrice.goodsSuk->sellPrice == Num::ofInt(12));
    QVERIFY(onlyPrice.goodsSuk->memberPrice == Num::ofInt(12));
    // Id and price may come as texts. "15" becomes the integer 15, and "12.5" becomes a real
    // number.
    const OrderDetail textId = read<OrderDetail>(
        line(R"(,"goodsSuk":"{\"goodsSkuId\":\"15\",\"sellPrice\":\"12.5\",\"skuName\":\"大份\"}")").c_str());
    QCOMPARE(textId.goodsSuk->goodsSkuId, int64_t(15));
    QVERIFY(textId.goodsSuk->sellPrice == Num::ofReal(12.5));

    // Attributes and the SKU leave as an array and an object, which the reader does not take back.
    const OrderDetail full = read<OrderDetail>(
        line(
            R"(,"goodsAttrs":"[{\"valueName\":\"加辣\",\"valuePrice\":1,\"id\":3}]","goodsSuk":"{\"sellPrice\":12}","ext1":2)")
            .c_str());
    QCOMPARE(full.goodsAttrs->size(), size_t(1));
    const std::string out = full.toJson().dump();
    QVERIFY(
        out.find(
            R"("goodsAttrs":[{"valueName":"加辣","valuePrice":1,"id":3,"isDefault":false}],"goodsSuk":{"goodsSkuId":-1,"skuName":"套餐","sellPrice":12,"memberPrice":12}})") !=
        std::string::npos);
    QVERIFY(out.find(R"("ext1":2)") != std::string::npos);
    // So a written line cannot be fed back in: the reader wants goodsAttrs and goodsSuk as texts
    // and throws on the array and the object.
    QVERIFY_THROWS_EXCEPTION(RecordError, recordFromText<OrderDetail>(out));

    // The expected text includes the odd spaces and line breaks. An absent picture is printed as
    // null, and the attributes and the variant appear as compact JSON.
    QCOMPARE(full.toString(),
             std::string(
                 "merOrderNo O1\n goodsName 牛肉面\n  goodsSumAmt 25.0 \n goodsSum 2.0\n goodsPic null \n "
                 "goodsUnit 碗"
                 "\n goodsAttrs [{\"valueName\":\"加辣\",\"valuePrice\":1,\"id\":3,\"isDefault\":false}]"
                 "\n goodsSuk {\"goodsSkuId\":-1,\"skuName\":\"套餐\",\"sellPrice\":12,\"memberPrice\":12}"));
}

// Compares what the order types and the page take in with what they give out; some fields are
// accepted on reading and left out on writing.
void RecordsTest::ordersAndPages() {
    const OrderInf empty = read<OrderInf>(
        R"({"orderDetailList":[],"tableId":7,"tableName":"A1","payDate":"20240822","payTime":"113959"})");
    QVERIFY(empty.orderDetailList && empty.orderDetailList->empty());
    const std::string written = empty.toJson().dump();
    // The input holds all four keys, but the order's writer leaves them out. Whoever needs them
    // has to take them from the record, not from its JSON.
    for (const char* key : {"tableId", "tableName", "payDate", "payTime"}) {
        QVERIFY2(written.find(key) == std::string::npos, key);
    }

    // 12.0 and 1.9 become 12 and 1: page numbers are cut to integers on reading and written
    // without a point.
    const OrderPaging page = read<OrderPaging>(
        R"({"total":12.0,"pageNum":1.9,"pageSize":10,"hasNextPage":false,"pages":2,"list":[]})");
    QCOMPARE(page.total, int64_t(12));
    QCOMPARE(page.pageNum, int64_t(1));
    QCOMPARE(
        page.toJson().dump(),
        std::string(R"({"total":12,"pageNum":1,"pageSize":10,"hasNextPage":false,"pages":2,"list":[]})"));
    // A page that was not read from anything starts at page 0 with hasNextPage true.
    const OrderPaging initial;
    QCOMPARE(initial.toJson().dump(),
             std::string(R"({"total":0,"pageNum":0,"pageSize":10,"hasNextPage":true,"pages":1,"list":[]})"));

    // This variant of the order keeps more of the raw form: goodsSuk stays the text it came as,
    // the original price stays a number, and ext1 becomes the text "1".
    const OrderInfFull fullOrder = read<OrderInfFull>(
        R"({"orderDetailList":[{"goodsOrgPrice":12.5,"goodsSuk":"{\"sellPrice\":12}","ext1":1}],"orderAmt":20})");
    // An absent discount on the order is an empty text, while the absent goodsAmt of its line
    // below reads as "null". The two must not be tested in the same way.
    QCOMPARE(fullOrder.discountAmt, std::string(""));
    const OrderDetailList& first = fullOrder.orderDetailList->front();
    QVERIFY(first.goodsOrgPrice.value() == Num::ofReal(12.5));
    QCOMPARE(first.goodsSuk.value(), std::string(R"({"sellPrice":12})"));
    QCOMPARE(first.ext1, std::string("1"));
    QCOMPARE(first.goodsAmt, std::string("null"));
    QCOMPARE(read<OrderInfFull>(R"({"discountAmt":3.5})").discountAmt, std::string("3.5"));

    const MemberInfo member = read<MemberInfo>(R"({"memberCd":"V001","moneyBalance":100,"loginPwd":"x"})");
    QVERIFY(member.isMember());
    QVERIFY(!MemberInfo().isMember());
    // Only the start and the end of the text are checked, which fixes the first and last keys but
    // says nothing about the fields between them.
    QVERIFY(member.toJson().dump().starts_with(R"({"memberCd":"V001","memberTp":null)"));
    QVERIFY(member.toJson().dump().ends_with(
        R"("integralBalance":null,"moneyBalance":100,"memberLevelName":null})"));
}

// Pins the complete text of an order with one line. The input is shuffled on purpose of the
// comparison: the output has its own order, absent fields as null, and the line's goodsAttrs and
// goodsSuk as real JSON at the end of the line.
void RecordsTest::orderIsWrittenExactly() {
    const char* json = R"({"orderDetailList":[{"createdBy":null,"discountAmt":0,"ext1":0,"goodsAmt":"12.5",
        "goodsAttrs":"[]","goodsInd":7,"goodsName":"可乐","goodsOrgPrice":"12.5","goodsSum":1,"goodsSumAmt":12.5,
        "goodsTruePrice":"12.0","goodsType":"饮品","goodsUnit":"瓶","ind":9,"merCd":"M1","merOrderNo":"202408220001",
        "payStatus":"0000","storeCd":"S1","goodsSuk":"{\"goodsSkuId\":3,\"skuName\":\"冰\",\"sellPrice\":12.5,\"memberPrice\":12}"}],
        "merOrderNo":"202408220001","orderDesc":"少冰","orderSumAmt":12.5,"createdTime":"20240822113959","payTime":"114001",
        "payDate":"20240822","discountAmt":0.5,"orderAmt":12,"discountInfo":"{\"manualAmt\":0.5}","memberCd":null,
        "payType":"TX4558","payStatus":"0000","tableName":"A1","tableId":3,"erid":"","ext2":"2","ext3":"0001","ext5":"cashier",
        "orderWindDesc":"3","refundSta":null})";
    const OrderInf order = read<OrderInf>(json);
    // The line's discountAmt changes from the number 0 to the text "0", while the order's 0.5
    // stays a number. discountInfo stays a text and is not unpacked. The table and the payment
    // date and time of the input do not appear.
    QCOMPARE(
        order.toJson().dump(),
        std::string(
            R"({"orderDetailList":[{"createdBy":null,"createdTime":null,"discountAmt":"0","ext1":0,"ext2":null,"ext3":null,"ext4":null,"ext5":null,"ext6":null,)"
            R"("goodsAmt":"12.5","goodsInd":7,"goodsName":"可乐","goodsOrgPrice":"12.5","goodsOutWindow":null,"goodsPic":null,)"
            R"("goodsSum":1.0,"minusGoodsSum":0.0,"goodsSumAmt":12.5,"goodsUnit":"瓶","ind":9,"goodsType":"饮品","memberCd":null,)"
            R"("merCd":"M1","merOrderNo":"202408220001","orderDesc":null,"payStatus":"0000","revision":null,"scheduleInd":null,)"
            R"("scheduleName":null,"storeCd":"S1","supplierId":null,"updatedBy":null,"updatedTime":null,"waimaiFee":null,)"
            R"("workerNo":null,"goodsAttrsVO":null,"goodsSukVO":null,"goodsAttrs":[],)"
            R"("goodsSuk":{"goodsSkuId":3,"skuName":"冰","sellPrice":12.5,"memberPrice":12}}],)"
            R"("merOrderNo":"202408220001","orderDesc":"少冰","orderSumAmt":12.5,"discountAmt":0.5,"orderAmt":12,)"
            R"("discountInfo":"{\"manualAmt\":0.5}","payType":"TX4558","payStatus":"0000","memberCd":null,"memberName":null,)"
            R"("memberPhone":null,"memberOpenId":null,"createdTime":"20240822113959","memberAppId":null,"erid":"","ext1":null,)"
            R"("ext2":"2","ext3":"0001","ext4":null,"ext5":"cashier","orderWindDesc":"3","refundSta":null})"));
}

// Status 0000 is the one shown here with two texts: type TX6666 gives the offline wording, TX4558
// the normal one. An unknown status is displayed as its own code in the plain role, so a new code
// stays visible.
void RecordsTest::payStatusTags_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("role");
    QTest::newRow("paid cash") << "0000"
                               << "TX6666"
                               << "已线下收款" << int(TagRole::success);
    QTest::newRow("paid scan") << "0000"
                               << "TX4558"
                               << "支付成功" << int(TagRole::success);
    QTest::newRow("waiting") << "0003"
                             << ""
                             << "待支付" << int(TagRole::warning);
    QTest::newRow("revoked") << "0004"
                             << ""
                             << "订单撤销" << int(TagRole::warning);
    QTest::newRow("refunded") << "0005"
                              << ""
                              << "订单退款" << int(TagRole::danger);
    QTest::newRow("failed") << "0008"
                            << ""
                            << "支付失败" << int(TagRole::danger);
    QTest::newRow("settled offline") << "0009"
                                     << ""
                                     << "线下结算" << int(TagRole::success);
    QTest::newRow("unknown") << "0007"
                             << ""
                             << "0007" << int(TagRole::plain);
    QTest::newRow("absent") << ""
                            << ""
                            << "" << int(TagRole::plain);
}

void RecordsTest::payStatusTags() {
    QFETCH(QString, status);
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(int, role);
    // The absent status of the last row reaches this call as an empty text, not as a null value;
    // the null case is covered by orderListTag() below.
    const StatusTag tag = OrderCodes::buildPayStatusWidget(status.toStdString(), type.toStdString());
    QCOMPARE(QString::fromStdString(tag.text), text);
    QCOMPARE(int(tag.role), role);
}

void RecordsTest::orderListTagsAndLabels() {
    // A refund type decides the text even though the status is 0000, which alone would read as
    // paid.
    QCOMPARE(OrderCodes::orderListTag("0000", "TX9600", std::nullopt).text, std::string("退款成功"));
    QVERIFY(
        (OrderCodes::orderListTag("0003", "TX4558", "0010") == StatusTag{"部分", TagRole::danger, "退款"}));
    QCOMPARE(OrderCodes::orderListTag("0000", "TX4558", "0005").text, std::string("全额退款"));
    // The list shows 0009 as paid, while buildPayStatusWidget() shows the same status as settled
    // offline.
    QCOMPARE(OrderCodes::orderListTag("0009", "", std::nullopt).text, std::string("支付成功"));
    // With nothing known the tag reads "null"; the list does not fall back to an empty text.
    QCOMPARE(OrderCodes::orderListTag(std::nullopt, std::nullopt, std::nullopt).text, std::string("null"));
    QCOMPARE(OrderCodes::payTypeLabel("TX7700"), std::string("余额支付"));
    QCOMPARE(OrderCodes::payTypeLabel("TX4514"), std::string("小程序支付"));
    // An unknown type is shown as its code, and an absent one as an empty text.
    QCOMPARE(OrderCodes::payTypeLabel("TX0001"), std::string("TX0001"));
    QCOMPARE(OrderCodes::payTypeLabel(std::nullopt), std::string(""));
    // Only an empty text is seen here to mean a fast-food order. A null value counts as a table
    // order, just like "3", so null and empty must not be merged.
    QCOMPARE(OrderCodes::orderKind(""), std::string("快餐"));
    QCOMPARE(OrderCodes::orderKind("3"), std::string("桌餐"));
    QCOMPARE(OrderCodes::orderKind(std::nullopt), std::string("桌餐"));
    QCOMPARE(OrderCodes::formatt("20240822113959"), std::string("2024/08/22 11:39:59"));
    // One digit short of fourteen, so the result is empty and not a partly filled date.
    QCOMPARE(OrderCodes::formatt("2024082211395"), std::string(""));
    QCOMPARE(OrderCodes::formatt(std::nullopt), std::string(""));
    // The amount keeps the kind of the number: an integer 12 has no decimals, a real 12 shows
    // 12.0.
    QCOMPARE(OrderCodes::amountText(Num::ofInt(12)), std::string("￥12"));
    QCOMPARE(OrderCodes::amountText(Num::ofReal(12)), std::string("￥12.0"));
}

// A discount that cannot be read counts as 0 and does not throw: an absent key, an amount given as
// text, null, broken JSON and a list all end there. manualAmt() reads only its own key, so a
// member price in the same object does not count.
void RecordsTest::discountBreakdown() {
    QCOMPARE(OrderCodes::parseDiscountInfo(R"({"manualAmt":5})", "couponAmt"), 0.0);
    QCOMPARE(OrderCodes::parseDiscountInfo(R"({"manualAmt":5})", "manualAmt"), 5.0);
    QCOMPARE(OrderCodes::parseDiscountInfo(R"({"couponAmt":"5"})", "couponAmt"), 0.0);
    QCOMPARE(OrderCodes::parseDiscountInfo(std::nullopt, "couponAmt"), 0.0);
    QCOMPARE(OrderCodes::parseDiscountInfo("not json", "couponAmt"), 0.0);
    QCOMPARE(OrderCodes::parseDiscountInfo("[1]", "couponAmt"), 0.0);
    QCOMPARE(OrderCodes::manualAmt(std::nullopt), 0.0);
    QCOMPARE(OrderCodes::manualAmt(R"({"memberPrice":2.5})"), 0.0);
    QCOMPARE(OrderCodes::manualAmt(R"({"manualAmt":2.5})"), 2.5);
}

// The rows fix the text of a number down to the digit. A whole real keeps ".0", 0.1 + 0.2 shows
// its full binary error, 0.000001 is still written out while 1.5e-7 uses an exponent, and 1e21
// becomes "1e+21".
void RecordsTest::numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("isInt");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 12.0 << true << "12";
    QTest::newRow("whole real") << 12.0 << false << "12.0";
    QTest::newRow("real") << 12.5 << false << "12.5";
    QTest::newRow("unrounded sum") << (0.1 + 0.2) << false << "0.30000000000000004";
    QTest::newRow("negative") << -3.25 << false << "-3.25";
    QTest::newRow("small") << 0.000001 << false << "0.000001";
    QTest::newRow("tiny") << 1.5e-7 << false << "1.5e-7";
    QTest::newRow("huge") << 1e21 << false << "1e+21";
    QTest::newRow("large whole") << 123456789012.0 << false << "123456789012.0";
}

void RecordsTest::numberText() {
    QFETCH(double, value);
    QFETCH(bool, isInt);
    QFETCH(QString, text);
    // The table carries a double for both kinds, so the flag decides which Num is built. The cast
    // loses nothing for the only integer row, 12.
    const Num number = isInt ? Num::ofInt(int64_t(value)) : Num::ofReal(value);
    // The leading :: is needed because the slot has the same name and would hide the free function
    // inside the class.
    QCOMPARE(QString::fromStdString(::numberText(number)), text);
}

// Rounding works on the stored binary value, not on the decimal that was typed. 0.125 is exact, so
// it is a true half and goes to 0.13; 1.005 is stored slightly below its half and drops to 1.0;
// 12.345 is stored slightly above and rises to 12.35.
void RecordsTest::twoDecimalRounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("exact half away from zero") << 0.125 << 0.13;
    QTest::newRow("stored below the half") << 1.005 << 1.0;
    QTest::newRow("stored above the half") << 12.345 << 12.35;
    QTest::newRow("integer") << 12.0 << 12.0;
    QTest::newRow("negative half") << -0.125 << -0.13;
    // 9.995 is stored just below the half, so it goes to 9.99 and does not carry to 10.
    QTest::newRow("carry") << 9.995 << 9.99;
    QTest::newRow("carry over") << 0.999 << 1.0;
    // The same sum as the price in the cart's dialog case: 10.299999999999999 becomes 10.3.
    QTest::newRow("unrounded sum") << (10.1 + 0.1 + 0.1) << 10.3;
}

void RecordsTest::twoDecimalRounding() {
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(::twoDecimalRounding(value), rounded);
}

// What the log keeps of a customer's data; a text too short to hide as much as it would show is stars.
void RecordsTest::masks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A payment code shows its first two and last four characters. At 12 characters six are hidden
    // and six shown, which is still allowed; at 11 only five would be hidden, so everything
    // becomes stars. A code being typed shows the first two at most. Separators in a phone number
    // count as characters, so the 17 characters with a country code keep 3 + 4 and get 10 stars.
    const struct {
        const char* row;
        const char* kind;
        const char* text;
        const char* shown;
    } cases[] = {
        {"code of 16", "payCode", "1012345678901234", "10**********1234"},
        {"code of 18", "payCode", "134567890123456789", "13************6789"},
        {"code of 12, half shown", "payCode", "101234567890", "10******7890"},
        {"code of 11", "payCode", "10123456789", "***********"},
        {"code of 6", "payCode", "101234", "******"},
        {"no code", "payCode", "", ""},
        {"typed in full", "payCodeTyped", "1012345678901234", "10**************"},
        {"typed so far", "payCodeTyped", "1012345", "*******"},
        {"mobile", "phone", "13900000001", "139****0001"},
        {"with country code", "phone", "+86 139-0000-0001", "+86**********0001"},
        {"short phone", "phone", "139000001", "*********"},
        {"name", "name", "张三", "张*"},
        {"one character", "name", "张", "*"},
        {"beyond the BMP", "name", "𠀋先生", "𠀋**"},
        {"key", "stars", "7", "*"},
    };
    for (const auto& c : cases) {
        QTest::newRow(c.row) << QString(c.kind) << QString::fromUtf8(c.text) << QString::fromUtf8(c.shown);
    }
}

void RecordsTest::masks() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // All the masks share one signature, so plain function pointers are enough. The kind column of
    // a row has to be one of these keys, or at() throws.
    const std::map<QString, QString (*)(QStringView)> rules{{"payCode", Masked::payCode},
                                                            {"payCodeTyped", Masked::payCodeTyped},
                                                            {"phone", Masked::phone},
                                                            {"name", Masked::name},
                                                            {"stars", Masked::stars}};
    QCOMPARE(rules.at(kind)(text), shown);
}

// Members inside orders, lists and answers are masked wherever they sit; other fields stay as they are.
void RecordsTest::maskedForLogReachesEveryDepth() {
    // Puts personal fields in an object within a list, in a nested object and directly under data,
    // next to fields that have to stay readable, such as the member's code and the balance.
    const Json body = Json::parse(
        R"({"code":0,"data":{"records":[{"merOrderNo":"N1","memberName":"李四","memberPhone":"13900000002",)"
        R"("memberCd":"10000002"}],"member":{"phone":"13900000001","memberName":"张三","payPwd":"pp-1",)"
        R"("moneyBalance":500},"qrCode":"1012345678901234","phone":null}})");
    // Each field gets its own rule: names keep one character, phones the first three and last
    // four, the password becomes stars throughout, and qrCode is treated like a payment code. A
    // null phone stays null and does not turn into a text.
    QCOMPARE(QString::fromStdString(maskedForLog(body).dump()),
             QString(R"({"code":0,"data":{"records":[{"merOrderNo":"N1","memberName":"李*",)"
                     R"("memberPhone":"139****0002","memberCd":"10000002"}],"member":{"phone":"139****0001",)"
                     R"("memberName":"张*","payPwd":"****","moneyBalance":500},"qrCode":"10**********1234",)"
                     R"("phone":null}})"));
}

// Runs without creating an application object; the records and helpers tested here need no event
// loop.
QTEST_APPLESS_MAIN(RecordsTest)
#include "tst_records.moc"
