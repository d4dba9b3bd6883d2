/*
 * Derives the demo store's JSON from index numbers, without randomness or a clock, so the same
 * arguments give the same data. Products and order lines draw on the same dish helpers, which is
 * why line i of an order agrees with product i in number, name, variant and price. Products refer
 * to categories through the shared count and id functions. Tables refer to areas by number, so the
 * caller has to pass areas() and tables() the same first area number. An order at a table takes a
 * row that tables() has built.
 */
#include "DemoData.h"

#include <QJsonDocument>

namespace {

// The index arithmetic in dishName() and categoryName() uses the lengths of these four arrays as
// literals (10, 10, 8 and 4). Shortening an array without changing its modulus would read past its
// end.
const char* const kCookings[] = {"红烧", "清蒸", "宫保", "麻辣", "糖醋",
                                 "香煎", "蒜蓉", "干煸", "鱼香", "酸菜"};
const char* const kMains[] = {"牛肉面", "鸡丁", "排骨", "鱼片", "豆腐",
                              "虾仁",   "茄子", "牛腩", "肥肠", "土豆丝"};
const char* const kCategories[] = {"热菜", "凉菜", "主食", "汤羹", "饮品", "小吃", "套餐", "甜品"};
const char* const kDrinks[] = {"Iced Lemon Tea", "Cola", "Orange Juice", "Americano"};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Prices in whole cents, so that every value has at most two decimals.
double price(int cents) {
    return cents / 100.0;
}

// Ids count from 1 while indexes count from 0: index 0 is "c1".
QString categoryId(int index) {
    return QStringLiteral("c%1").arg(index + 1);
}

// Both categories() and products() ask here, so a product does not point to a category missing
// from the list. The default 36 dishes spread over 8 categories, 4 or 5 in each; 20,000 dishes
// over 40 give 500 in each.
int categoryCount(const StoreShape& shape) {
    return shape.dishes > 1000 ? 40 : 8;
}

// The eight base names repeat with a number from the second round on: index 8 becomes "热菜2" and
// index 39 "甜品5", so the 40 names stay distinct.
QString categoryName(int index) {
    const QString base = text(kCategories[index % 8]);
    return index < 8 ? base : base + QString::number(index / 8 + 1);
}

// The member price is nine tenths of the price in whole cents, rounded down by the integer
// division: 937 cents give 843, sent as 9.37 and 8.43.
QJsonObject sku(qint64 ind, const QString& name, int cents, bool isDefault) {
    return {{QStringLiteral("ind"), ind},
            {QStringLiteral("skuName"), name},
            {QStringLiteral("stockNum"), 999},
            {QStringLiteral("sellPrice"), price(cents)},
            {QStringLiteral("memberPrice"), price(cents * 9 / 10)},
            {QStringLiteral("defFlag"), isDefault}};
}

QJsonObject attr(const char* name, int cents, qint64 id, bool isDefault) {
    return {{QStringLiteral("valueName"), text(name)},
            {QStringLiteral("valuePrice"), price(cents)},
            {QStringLiteral("id"), id},
            {QStringLiteral("isDefault"), isDefault}};
}

// Uses the five ids from firstId to firstId + 4. products() passes ten times the dish number, so
// the ids of neighbouring dishes do not collide. Variant numbers start from the same base, so a
// bare number does not tell a variant from an option. The first group has a default choice, the
// second has none.
QJsonArray cookingOptions(qint64 firstId) {
    QJsonObject spice{{QStringLiteral("groupName"), QStringLiteral("辣度")},
                      {QStringLiteral("groupId"), QStringLiteral("g1")},
                      {QStringLiteral("attrType"), QStringLiteral("1")},
                      {QStringLiteral("valueList"),
                       QJsonArray{attr("不辣", 0, firstId, true), attr("微辣", 0, firstId + 1, false),
                                  attr("特辣", 0, firstId + 2, false)}}};
    QJsonObject extras{{QStringLiteral("groupName"), QStringLiteral("加料")},
                       {QStringLiteral("groupId"), QStringLiteral("g2")},
                       {QStringLiteral("attrType"), QStringLiteral("2")},
                       {QStringLiteral("valueList"), QJsonArray{attr("加蛋", 250, firstId + 3, false),
                                                                attr("加肉", 600, firstId + 4, false)}}};
    return {spice, extras};
}

// The catalogue's dish number i (from 0): what the products and the demo orders' lines are made of.
qint64 dishInd(int i) {
    return 1001 + i;
}

// Picks dishes 4, 13, 22, 31 and so on, which makes four drinks in the default store of 36.
bool isDrink(int i) {
    return i % 9 == 4;
}

// Shared by products() and order(), so an order line carries a cooking choice exactly when its
// product offers one.
bool hasCookingOptions(int i) {
    return !isDrink(i) && i % 3 == 0;
}

// The last digit of i picks the cooking style and the tens digit the main ingredient, which gives
// 100 combinations: dish 11 is "清蒸鸡丁". From 100 on the combinations repeat, so dish 111 becomes
// "清蒸鸡丁 112". There are just four drink names, so drinks carry the number from the start: dish 4
// is "Iced Lemon Tea 5".
QString dishName(int i) {
    const bool drink = isDrink(i);
    QString name = drink ? text(kDrinks[i % 4]) : text(kCookings[i % 10]) + text(kMains[(i / 10) % 10]);
    if (i >= 100 || drink) {
        name += QLatin1Char(' ') + QString::number(i + 1);  // unique names beyond the first hundred
    }
    return name;
}

// Prices start between 8.00 and 57.99 and rise by 4.00 per size. Dish 2 starts at 800 + 274 = 1074
// cents and has three variants at 10.74, 14.74 and 18.74, numbered 10030 to 10032. The first
// variant is the default one, and both products() and order() rely on that position. There is at
// least one variant, so first() on the result is valid.
QJsonArray dishSkus(int i) {
    const int cents = 800 + (i * 137) % 5000;
    const int variants = isDrink(i) ? 1 : 1 + i % 3;
    const char* const sizes[] = {"小份", "中份", "大份"};
    QJsonArray skus;
    for (int v = 0; v < variants; ++v) {
        skus.append(sku(dishInd(i) * 10 + v, variants == 1 ? QStringLiteral("标准") : text(sizes[v]),
                        cents + v * 400, v == 0));
    }
    return skus;
}

}  // namespace

namespace DemoData {

QJsonArray categories(const StoreShape& shape) {
    QJsonArray list;
    for (int i = 0; i < categoryCount(shape); ++i) {
        list.append(QJsonObject{{QStringLiteral("id"), categoryId(i)},
                                {QStringLiteral("level"), 1},
                                {QStringLiteral("name"), categoryName(i)}});
    }
    return list;
}

QJsonArray products(const StoreShape& shape) {
    QJsonArray list;
    const int categoriesUsed = categoryCount(shape);
    for (int i = 0; i < shape.dishes; ++i) {
        const qint64 ind = dishInd(i);
        const bool drink = isDrink(i);
        const QJsonArray skus = dishSkus(i);
        // Dishes go round the categories by number, whatever their kind: drink 4 lands in "饮品",
        // but drink 13 in "小吃".
        const int category = i % categoriesUsed;
        // defaultSku repeats the first entry of skuList as a full copy, so a change to the
        // variants has to be made before this point.
        QJsonObject product{
            {QStringLiteral("ind"), ind},
            {QStringLiteral("goodsName"), dishName(i)},
            {QStringLiteral("goodsDescription"), drink ? QStringLiteral("冰镇") : QStringLiteral("现点现做")},
            {QStringLiteral("goodsPic"), QJsonValue::Null},
            {QStringLiteral("goodsUnit"), drink ? QStringLiteral("杯") : QStringLiteral("份")},
            {QStringLiteral("defaultSku"), skus.first()},
            {QStringLiteral("skuList"), skus},
            {QStringLiteral("categorys"), QJsonArray{categoryId(category)}},
            {QStringLiteral("category"), categoryId(category)},
            {QStringLiteral("goodsAttrInfo"), hasCookingOptions(i) ? cookingOptions(ind * 10) : QJsonArray()},
            {QStringLiteral("needWeight"), false},
            {QStringLiteral("limitBought"), false},
            {QStringLiteral("limitNum"), false},
            {QStringLiteral("recommendFlag"), i % 7 == 0},
            {QStringLiteral("goodsSum"), QJsonValue::Null},
            {QStringLiteral("goodsSumAmt"), QJsonValue::Null}};
        list.append(product);
    }
    return list;
}

// The first three areas have names of their own; the fourth is "区域4". Their numbers run on from
// firstInd without gaps, which tables() counts on.
QJsonArray areas(const StoreShape& shape, qint64 firstInd) {
    const char* const names[] = {"大厅", "包间", "露台"};
    QJsonArray list;
    for (int i = 0; i < shape.areas; ++i) {
        const QString name = i < 3 ? text(names[i]) : text("区域") + QString::number(i + 1);
        list.append(QJsonObject{{QStringLiteral("ind"), firstInd + i}, {QStringLiteral("areaName"), name}});
    }
    return list;
}

// Deals the tables out to the areas in turn, so shape.areas must not be 0 when there are tables.
// With 3 areas, table 13 goes to area 1 and is its fifth table, "B5". The letters start again at A
// after 26 areas, so in larger stores two tables can share a name; tableInd is what identifies a
// table.
QJsonArray tables(const StoreShape& shape, qint64 firstAreaInd, qint64 firstTableInd) {
    QJsonArray list;
    for (int i = 0; i < shape.tables; ++i) {
        const int area = i % shape.areas;
        const QString prefix = QString(QChar(u'A' + area % 26));
        list.append(QJsonObject{{QStringLiteral("tableInd"), firstTableInd + i},
                                {QStringLiteral("tableName"), prefix + QString::number(i / shape.areas + 1)},
                                {QStringLiteral("areaInd"), firstAreaInd + area},
                                {QStringLiteral("tableStatus"), QStringLiteral("EMPTY")},
                                {QStringLiteral("merOrderNo"), QJsonValue::Null},
                                {QStringLiteral("userNum"), QJsonValue::Null}});
    }
    return list;
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<Member>& members() {
    static const std::vector<Member> list{
        {"10000001", "13900000001", "张三", "金卡会员", 50000},
        {"10000002", "13900000002", "李四", "普通会员", 1000},
        {"VIP00003", "13900000003", "王五", "普通会员", std::nullopt},
    };
    return list;
}

// The balance is not part of this record; a caller that needs it reads balanceCents from the
// Member itself.
QJsonObject member(const QString& merCd, const Member& demo) {
    const QString code = text(demo.memberCd);
    // The credential fields are there so that the program's masking has something to mask.
    return QJsonObject{{QStringLiteral("memberCd"), code},
                       {QStringLiteral("memberTp"), QStringLiteral("01")},
                       {QStringLiteral("merCd"), merCd},
                       {QStringLiteral("memberStatus"), QStringLiteral("1")},
                       {QStringLiteral("loginPwd"), QStringLiteral("lp-") + code},
                       {QStringLiteral("payPwd"), QStringLiteral("pp-") + code},
                       {QStringLiteral("pwdKey"), QStringLiteral("pk-") + code},
                       {QStringLiteral("phone"), text(demo.phone)},
                       {QStringLiteral("memberName"), text(demo.name)},
                       {QStringLiteral("memberEmail"), QJsonValue()},
                       {QStringLiteral("memberBirthday"), QStringLiteral("1990-01-01")},
                       {QStringLiteral("memberSex"), QStringLiteral("男")},
                       {QStringLiteral("remarks"), QStringLiteral("")},
                       {QStringLiteral("createdTime"), QStringLiteral("2026-01-05 10:00:00")},
                       {QStringLiteral("integralBalance"), 120},
                       {QStringLiteral("memberLevelName"), text(demo.level)}};
}

QJsonArray payChannels(const QString& merCd) {
    const struct {
        const char* cd;
        const char* name;
        const char* shortName;
    } channels[] = {{"WX", "微信支付", "微信"}, {"ALI", "支付宝", "支付宝"}, {"CASH", "现金", "现金"}};
    QJsonArray list;
    int index = 0;
    for (const auto& channel : channels) {
        // A braced list is evaluated from left to right, so the increment here comes before
        // sortIndex reads the counter further down: both are 1 for the first channel.
        list.append(QJsonObject{{QStringLiteral("ind"), ++index},
                                {QStringLiteral("merCd"), merCd},
                                {QStringLiteral("proCd"), QStringLiteral("TX4558")},
                                {QStringLiteral("txnType"), QStringLiteral("01")},
                                {QStringLiteral("channelCd"), text(channel.cd)},
                                {QStringLiteral("channelName"), text(channel.name)},
                                {QStringLiteral("channelNameShort"), text(channel.shortName)},
                                {QStringLiteral("status"), 1},
                                {QStringLiteral("sortIndex"), index}});
    }
    return list;
}

// Takes dishes 0 to lines - 1, so lines should not exceed the store's dish count if the lines are
// to match its products. Quantities alternate between 1 and 2. An order of three lines adds up to
// 800 + 2 × 937 + 1074 = 3748 cents, or 37.48. An empty table object makes it a counter order.
QJsonObject order(const QString& merCd, const QString& storeCd, const QString& merOrderNo,
                  const QString& created, int lines, const QJsonObject& table) {
    QJsonArray details;
    qint64 totalCents = 0;
    for (int i = 0; i < lines; ++i) {
        // The dish's default variant, "微辣" where it has cooking options (that choice costs nothing).
        const QJsonObject variant = dishSkus(i).first().toObject();
        const double sellPrice = variant.value(QStringLiteral("sellPrice")).toDouble();
        // Rounds because the price comes back as a double: a product slightly below the whole
        // number would lose a cent in a plain cast. The sums are then exact in cents.
        const int cents = int(qRound64(sellPrice * 100));
        const int quantity = 1 + i % 2;
        totalCents += qint64(cents) * quantity;
        // Not a plain copy of the variant: its number is renamed to goodsSkuId, and the stock and
        // default flag are left out.
        const QJsonObject goodsSuk{
            {QStringLiteral("goodsSkuId"), variant.value(QStringLiteral("ind"))},
            {QStringLiteral("skuName"), variant.value(QStringLiteral("skuName"))},
            {QStringLiteral("sellPrice"), sellPrice},
            {QStringLiteral("memberPrice"), variant.value(QStringLiteral("memberPrice"))}};
        // The id has to equal the one cookingOptions() gives "微辣", the second value after a base
        // of ten times the dish number.
        const QJsonArray goodsAttrs =
            hasCookingOptions(i) ? QJsonArray{attr("微辣", 0, dishInd(i) * 10 + 1, false)} : QJsonArray();
        // Some prices go out as numbers and others as texts. The texts have no trailing zeros:
        // 8.00 becomes "8".
        details.append(QJsonObject{
            {QStringLiteral("ind"), i + 1},
            {QStringLiteral("merOrderNo"), merOrderNo},
            {QStringLiteral("merCd"), merCd},
            {QStringLiteral("storeCd"), storeCd},
            {QStringLiteral("goodsInd"), dishInd(i)},
            {QStringLiteral("goodsName"), dishName(i)},
            {QStringLiteral("goodsUnit"), isDrink(i) ? QStringLiteral("杯") : QStringLiteral("份")},
            {QStringLiteral("goodsSum"), quantity},
            {QStringLiteral("goodsSumAmt"), price(cents * quantity)},
            {QStringLiteral("goodsAmt"), QString::number(sellPrice)},
            {QStringLiteral("goodsOrgPrice"), sellPrice},
            {QStringLiteral("goodsTruePrice"),
             QString::number(variant.value(QStringLiteral("memberPrice")).toDouble())},
            {QStringLiteral("discountAmt"), QStringLiteral("0")},
            {QStringLiteral("payStatus"), QStringLiteral("0003")},
            {QStringLiteral("ext1"), 1},
            {QStringLiteral("createdTime"), created},
            {QStringLiteral("goodsSuk"),
             QString::fromUtf8(QJsonDocument(goodsSuk).toJson(QJsonDocument::Compact))},
            {QStringLiteral("goodsAttrs"),
             QString::fromUtf8(QJsonDocument(goodsAttrs).toJson(QJsonDocument::Compact))}});
    }
    // Decides the three table-dependent fields together: the name, ext2 and orderWindDesc.
    const bool atTable = !table.isEmpty();
    return {{QStringLiteral("orderDetailList"), details},
            {QStringLiteral("merOrderNo"), merOrderNo},
            {QStringLiteral("orderSumAmt"), price(int(totalCents))},
            {QStringLiteral("orderAmt"), price(int(totalCents))},
            {QStringLiteral("discountAmt"), 0},
            {QStringLiteral("createdTime"), created},
            {QStringLiteral("payType"), QStringLiteral("TX4558")},
            {QStringLiteral("payStatus"), QStringLiteral("0003")},
            {QStringLiteral("tableName"), atTable ? table.value(QStringLiteral("tableName")) : QJsonValue()},
            {QStringLiteral("ext2"), atTable ? QStringLiteral("2") : QStringLiteral("1")},
            {QStringLiteral("ext5"), QStringLiteral("cashier")},
            // The cashier names the table by its number; a counter order has none.
            {QStringLiteral("orderWindDesc"),
             atTable ? QString::number(table.value(QStringLiteral("tableInd")).toInteger()) : QString()},
            {QStringLiteral("refundSta"), QStringLiteral("0")}};
}

}  // namespace DemoData
