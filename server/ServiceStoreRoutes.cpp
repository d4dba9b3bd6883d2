// The stand-in's store and order routes (the login and the dispatch are in ServiceServer.cpp, payments in
// ServicePaymentRoutes.cpp).
#include "ServiceServer.h"
#include "ServiceValues.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

void ServiceServer::addStoreRoutes() {
    const QString ok = QStringLiteral("操作成功");
    on("GET", QStringLiteral("/prod-api/system/payChannel/TX4558"), true, [this](Call& call) {
        return envelopeRaw(m_store.document(call.user->merCd, QStringLiteral("payChannels")).value_or("[]"));
    });

    // Catalogue and categories of the store in the path: a cashier reads only his own store; the
    // administrator ("admin" stands for no store) any store of his merchant.
    const auto storeDocument = [this](const QString& prefix, const QString& kind) {
        return [this, prefix, kind](Call& call) {
            const QString storeCd = call.path.mid(prefix.size());
            const ServiceUser& user = *call.user;
            const bool admin = user.userName == QLatin1String("admin");
            if (!admin && storeCd != storeOf(user)) {
                return envelope(403, QStringLiteral("无权访问该门店"));
            }
            return envelopeRaw(m_store.document(storeCd, kind).value_or("[]"));
        };
    };
    on("GET", QStringLiteral("/prod-api/goods/list/"), true,
       storeDocument(QStringLiteral("/prod-api/goods/list/"), QStringLiteral("catalogue")));
    on("GET", QStringLiteral("/prod-api/goods/category/"), true,
       storeDocument(QStringLiteral("/prod-api/goods/category/"), QStringLiteral("categories")));

    on("GET", QStringLiteral("/prod-api/area/list"), true, [this](Call& call) {
        return envelopeRaw(m_store.document(storeOf(*call.user), QStringLiteral("areas")).value_or("[]"));
    });

    on("GET", QStringLiteral("/prod-api/order/list"), true, [this, ok](Call& call) {
        const QUrlQuery query(call.request.url());
        const auto number = [&query](const char* key) {
            static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
            const QString text = query.queryItemValue(QString::fromLatin1(key));
            return digits.match(text).hasMatch() ? text.toInt() : 0;
        };
        const int pageSize = number("pageSize");
        const int pageNum = number("pageNum");
        QString proId = query.queryItemValue(QStringLiteral("proId"), QUrl::FullyDecoded);
        if (proId.size() >= 2 && proId.startsWith(QLatin1Char('\'')) && proId.endsWith(QLatin1Char('\''))) {
            proId = proId.mid(1, proId.size() - 2);
        }
        const QString start = query.queryItemValue(QStringLiteral("startTime"));
        const QString end = query.queryItemValue(QStringLiteral("endTime"));
        // Absent or "all" lets every value through.
        const auto choice = [&query](const char* key) {
            return query.hasQueryItem(QString::fromLatin1(key))
                       ? query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded)
                       : QStringLiteral("all");
        };
        const QString payType = choice("payType");
        const QString payStatus = choice("payStatus");
        ServiceStore::OrderFilter filter;
        bool known = true;
        if (payType == QLatin1String("miniapp")) {
            filter.payTypes = {QStringLiteral("TX4513"), QStringLiteral("TX4514")};
        } else if (payType == QLatin1String("TX4558") || payType == QLatin1String("TX6666") ||
                   payType == QLatin1String("TX7700")) {
            filter.payTypes = {payType};
        } else {
            known = payType == QLatin1String("all");
        }
        if (payStatus == QLatin1String("refund")) {
            filter.refunds = true;
        } else if (payStatus == QLatin1String("0000") || payStatus == QLatin1String("0003")) {
            filter.payStatus = payStatus;
        } else {
            known = known && payStatus == QLatin1String("all");
        }
        if (!known || pageSize < 1 || pageSize > 1000 || pageNum < 1 || !values::stamp(start) ||
            !values::stamp(end)) {
            return envelope(500, QStringLiteral("参数错误"));
        }
        const ServiceStore::OrderPage page =
            m_store.orders(storeOf(*call.user), proId, start, end, pageNum, pageSize, filter);
        const qint64 pages = std::max<qint64>(1, (page.total + pageSize - 1) / pageSize);
        return envelope(0, ok,
                        QJsonObject{{QStringLiteral("total"), page.total},
                                    {QStringLiteral("pageNum"), pageNum},
                                    {QStringLiteral("pageSize"), pageSize},
                                    {QStringLiteral("pages"), pages},
                                    {QStringLiteral("hasNextPage"), pageNum < pages},
                                    {QStringLiteral("list"), page.list}});
    });
    on("GET", QStringLiteral("/prod-api/order/"), true, [this, ok](Call& call) {
        const QString number = call.path.section(QLatin1Char('/'), -1);
        const auto order = m_store.order(storeOf(*call.user), number);
        if (!order) {
            return envelope(500, QStringLiteral("订单不存在"));
        }
        return envelope(0, ok, *order);
    });

    on("GET", QStringLiteral("/prod-api/store/config"), true, [this, ok](Call& call) {
        const ServiceUser& user = *call.user;
        // The administrator looks at the merchant as a whole, which works like a counter store.
        const std::optional<QString> mode = user.storeCd ? m_store.cashierMode(*user.storeCd)
                                                         : std::optional<QString>(QStringLiteral("snake"));
        return envelope(
            0, ok, QJsonObject{{QStringLiteral("cashierMode"), mode ? QJsonValue(*mode) : QJsonValue()}});
    });

    on("GET", QStringLiteral("/prod-api/system/version/cashier/"), true, [this, ok](Call& call) {
        const QStringList parts =
            call.path.mid(QStringLiteral("/prod-api/system/version/cashier/").size()).split(QLatin1Char('/'));
        if (parts.size() != 2 || parts[1] != QLatin1String("windows")) {
            return envelope(500, QStringLiteral("参数错误"));
        }
        if (m_options.update != QLatin1String("optional") && m_options.update != QLatin1String("forced")) {
            return envelope(0, ok);
        }
        return envelope(
            0, ok,
            QJsonObject{{QStringLiteral("ind"), 7},
                        {QStringLiteral("productName"), QStringLiteral("Plattix")},
                        {QStringLiteral("version"), QStringLiteral("9.9.0")},
                        {QStringLiteral("content"), QStringLiteral("1. 收银更快\n2. 修复已知问题")},
                        {QStringLiteral("force"), m_options.update == QLatin1String("forced")},
                        {QStringLiteral("apkUrl"), QJsonValue()},
                        {QStringLiteral("jumpUrl"), QStringLiteral("https://example.com/plattix/download")},
                        {QStringLiteral("deviceBrand"), QStringLiteral("windows")},
                        {QStringLiteral("createTime"), QStringLiteral("2026-12-01T10:00:00")}});
    });
}

namespace {

using values::cents;
using values::integer;
using values::money;
using values::moneyText;

// Sent prices count as the catalogue's when they differ by less than a cent.
bool sameMoney(double a, double b) {
    return std::abs(a - b) < 0.01 - 1e-9;
}

// A line's variant or choices: the cashier sends them as JSON texts ("goodsSukVO", "goodsAttrsVO"), the
// service keeps them as texts ("goodsSuk", "goodsAttrs"); the record itself is accepted as well.
QJsonValue nested(const QJsonObject& line, const QString& textKey, const QString& key) {
    for (const QString& name : {textKey, key}) {
        const QJsonValue value = line.value(name);
        if (value.isObject() || value.isArray()) {
            return value;
        }
        if (value.isString() && !value.toString().isEmpty()) {
            const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
            return document.isObject()  ? QJsonValue(document.object())
                   : document.isArray() ? QJsonValue(document.array())
                                        : QJsonValue();
        }
    }
    return QJsonValue();
}

std::optional<qint64> variantId(const QJsonObject& line) {
    return integer(nested(line, QStringLiteral("goodsSukVO"), QStringLiteral("goodsSuk"))
                       .toObject()
                       .value(QStringLiteral("goodsSkuId")));
}

// The ids of a line's chosen attributes; nothing when they do not read.
std::optional<QList<qint64>> choiceIds(const QJsonObject& line) {
    const QJsonValue chosen = nested(line, QStringLiteral("goodsAttrsVO"), QStringLiteral("goodsAttrs"));
    if (!chosen.isNull() && !chosen.isArray()) {
        return std::nullopt;
    }
    QList<qint64> ids;
    for (const QJsonValue& choice : chosen.toArray()) {
        const auto id = integer(choice[QStringLiteral("id")]);
        if (!id) {
            return std::nullopt;
        }
        ids.append(*id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct LinePrice {
    double orgPrice;  // the variant's sell price with the choices
    double amount;    // what the line is sold at: that, or the member price with the choices
};

// The line's prices when they are the catalogue's: the variant named by its "goodsSkuId", the choices
// priced by the dish's own attribute values, the amount at the sell or at the member price.
std::optional<LinePrice> cataloguePrice(const QJsonObject& product, const QJsonObject& line, double orgPrice,
                                        double amount) {
    const auto skuId = variantId(line);
    const auto ids = choiceIds(line);
    if (!skuId || !ids) {
        return std::nullopt;
    }
    double extras = 0;
    for (const qint64 id : *ids) {
        std::optional<double> price;
        for (const QJsonValue& group : product.value(QStringLiteral("goodsAttrInfo")).toArray()) {
            for (const QJsonValue& value : group[QStringLiteral("valueList")].toArray()) {
                if (integer(value[QStringLiteral("id")]) == id) {
                    price = money(value[QStringLiteral("valuePrice")]);
                }
            }
        }
        if (!price) {
            return std::nullopt;
        }
        extras += *price;
    }
    QJsonArray variants = product.value(QStringLiteral("skuList")).toArray();
    variants.append(product.value(QStringLiteral("defaultSku")));
    // Every variant of that id counts (the cashier copes with a catalogue that repeats one).
    for (const QJsonValue& variant : variants) {
        const auto sell = money(variant[QStringLiteral("sellPrice")]);
        if (integer(variant[QStringLiteral("ind")]) != skuId || !sell ||
            !sameMoney(orgPrice, *sell + extras)) {
            continue;
        }
        if (sameMoney(amount, *sell + extras)) {
            return LinePrice{*sell + extras, *sell + extras};
        }
        const auto member = money(variant[QStringLiteral("memberPrice")]);
        if (member && sameMoney(amount, *member + extras)) {
            return LinePrice{*sell + extras, *member + extras};
        }
    }
    return std::nullopt;
}

// A line the order already has, sent again unchanged, keeps its prices even when the catalogue's have
// changed since it was ordered.
std::optional<LinePrice> keptPrice(const QJsonObject& stored, const QJsonObject& line, double orgPrice,
                                   double amount) {
    const auto storedOrg = money(stored.value(QStringLiteral("goodsOrgPrice")));
    const auto storedAmount = money(stored.value(QStringLiteral("goodsAmt")));
    if (!storedOrg || !storedAmount || !sameMoney(orgPrice, *storedOrg) ||
        !sameMoney(amount, *storedAmount) ||
        integer(stored.value(QStringLiteral("goodsInd"))) !=
            integer(line.value(QStringLiteral("goodsInd"))) ||
        variantId(stored) != variantId(line) || choiceIds(stored) != choiceIds(line)) {
        return std::nullopt;
    }
    return LinePrice{*storedOrg, *storedAmount};
}

const QString kPriceChanged = QStringLiteral("商品价格已变更");

}  // namespace

QString ServiceServer::finality(const QString& storeCd, const QJsonObject& order, bool whilePaying) {
    if (order.value(QStringLiteral("payStatus")).toString() == QLatin1String("0000")) {
        return kPaid;
    }
    if (order.value(QStringLiteral("payStatus")).toString() == QLatin1String("0004")) {
        return kCancelled;
    }
    if (whilePaying &&
        m_store.paymentPending(storeCd, order.value(QStringLiteral("merOrderNo")).toString())) {
        return kPaying;
    }
    return QString();
}

QString ServiceServer::storeOrder(const ServiceUser& user, const QJsonObject& sent, QString& number,
                                  Change change) {
    const QString storeCd = storeOf(user);
    const QJsonValue lines = sent.value(QStringLiteral("orderDetailList"));
    // A new order may name a table; a change keeps the table the order has.
    const QString tableText = sent.value(QStringLiteral("orderWindDesc")).toString();
    const std::optional<qint64> tableInd =
        change == Change::create ? values::digits(tableText) : std::nullopt;
    // Opening a table takes an order without dishes; anything else needs some.
    if (!lines.isArray() || (lines.toArray().isEmpty() && !tableInd)) {
        return QStringLiteral("订单商品不能为空");
    }
    std::optional<ServiceStore::DiningTable> table;
    if (tableInd) {
        table = m_store.table(storeCd, *tableInd);
        const QString refused = tableRefusal(storeCd, table);
        if (!refused.isEmpty()) {
            return refused;
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString created = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    // A change keeps what the order has besides its lines (time, serial, member).
    QJsonObject order =
        change == Change::create ? QJsonObject() : m_store.order(storeCd, number).value_or(QJsonObject());
    const QJsonArray storedLines = order.value(QStringLiteral("orderDetailList")).toArray();
    // Line ids count on from the highest the order ever had: a dropped line's id is not given again.
    qint64 lastLine = change == Change::create ? 0 : m_store.lastLine(storeCd, number);
    QHash<qint64, QJsonObject> keptLines;
    for (const QJsonValue& line : storedLines) {
        const qint64 ind = line[QStringLiteral("ind")].toInteger();
        lastLine = std::max(lastLine, ind);
        if (change == Change::replace) {
            keptLines.insert(ind, line.toObject());
        }
    }
    QJsonArray details = change == Change::append ? storedLines : QJsonArray();
    QJsonArray added;
    for (const QJsonValue& value : lines.toArray()) {
        QJsonObject line = value.toObject();
        const auto quantity = money(line.value(QStringLiteral("goodsSum")));
        const auto orgPrice = money(line.value(QStringLiteral("goodsOrgPrice")));
        const auto amount = money(line.value(QStringLiteral("goodsAmt")));
        if (!quantity || *quantity <= 0 || !orgPrice || !amount) {
            return QStringLiteral("参数错误");
        }
        const auto goodsInd = integer(line.value(QStringLiteral("goodsInd")));
        const auto product = goodsInd ? m_store.product(storeCd, *goodsInd) : std::nullopt;
        std::optional<LinePrice> price =
            product ? cataloguePrice(*product, line, *orgPrice, *amount) : std::nullopt;
        const auto sentInd = integer(line.value(QStringLiteral("ind")));
        const auto kept = sentInd ? keptLines.constFind(*sentInd) : keptLines.constEnd();
        const bool keeps = kept != keptLines.constEnd();
        if (!price && keeps) {
            price = keptPrice(*kept, line, *orgPrice, *amount);
        }
        if (!price) {
            return kPriceChanged;
        }
        line.insert(QStringLiteral("ind"), keeps ? *sentInd : ++lastLine);
        if (keeps) {
            keptLines.erase(kept);  // one line per id
        }
        line.insert(QStringLiteral("goodsOrgPrice"), cents(price->orgPrice));
        line.insert(QStringLiteral("goodsAmt"), moneyText(price->amount));
        line.insert(QStringLiteral("goodsSumAmt"), cents(price->amount * *quantity));
        // The service keeps the variant and the choices as JSON texts, as it sends them.
        const QJsonValue variant = nested(line, QStringLiteral("goodsSukVO"), QStringLiteral("goodsSuk"));
        const QJsonValue choices = nested(line, QStringLiteral("goodsAttrsVO"), QStringLiteral("goodsAttrs"));
        line.insert(QStringLiteral("goodsSuk"),
                    QString::fromUtf8(QJsonDocument(variant.toObject()).toJson(QJsonDocument::Compact)));
        line.insert(QStringLiteral("goodsAttrs"),
                    QString::fromUtf8(QJsonDocument(choices.toArray()).toJson(QJsonDocument::Compact)));
        line.remove(QStringLiteral("goodsSukVO"));
        line.remove(QStringLiteral("goodsAttrsVO"));
        line.insert(QStringLiteral("goodsInd"), goodsInd.value_or(0));
        line.insert(QStringLiteral("merCd"), user.merCd);
        line.insert(QStringLiteral("storeCd"), storeCd);
        line.insert(QStringLiteral("payStatus"), QStringLiteral("0003"));
        if (line.value(QStringLiteral("createdTime")).toString().isEmpty()) {
            line.insert(QStringLiteral("createdTime"), created);
        }
        added.append(line);
    }
    // Only now, with every line accepted: a refused order takes no number of the day.
    if (change == Change::create) {
        QString serial;
        do {  // a database from before the serials may hold the number already
            serial = m_store.nextOrderSerial(storeCd, created.left(8));
            number = created + storeCd.right(2) + serial;
        } while (!serial.isEmpty() && m_store.orderNumberTaken(number));
        if (serial.isEmpty()) {
            return QStringLiteral("系统繁忙");
        }
        order.insert(QStringLiteral("ext3"), serial);
        order.insert(QStringLiteral("createdTime"), created);
    }
    for (const QJsonValue& line : added) {
        QJsonObject numbered = line.toObject();
        numbered.insert(QStringLiteral("merOrderNo"), number);
        details.append(numbered);
    }
    order.insert(QStringLiteral("orderDetailList"), details);
    order.insert(QStringLiteral("merOrderNo"), number);
    order.insert(QStringLiteral("orderDesc"), sent.value(QStringLiteral("orderDesc")));
    values::putTotals(order);
    order.insert(QStringLiteral("payType"), sent.value(QStringLiteral("payType")));
    order.insert(QStringLiteral("payStatus"), QStringLiteral("0003"));
    order.insert(QStringLiteral("ext2"), sent.value(QStringLiteral("ext2")));
    order.insert(QStringLiteral("ext5"), sent.value(QStringLiteral("ext5")));
    if (change == Change::create) {
        // The cashier sends "-1" for an order without a table; the service answers "" for it.
        bool isNumber = false;
        const bool counter = tableText.toLongLong(&isNumber) < 0 && isNumber;
        order.insert(QStringLiteral("orderWindDesc"), counter ? QString() : tableText);
        if (table) {
            order.insert(QStringLiteral("tableName"), table->tableName);
        }
    }
    if (!m_store.addOrder(storeCd, number, order.value(QStringLiteral("createdTime")).toString(), order,
                          lastLine)) {
        return QStringLiteral("系统繁忙");
    }
    if (table) {
        m_store.setTableOrder(storeCd, table->tableInd, number,
                              values::digits(sent.value(QStringLiteral("ext2")).toString()));
    }
    return QString();
}

void ServiceServer::addOrderRoutes() {
    const QString ok = QStringLiteral("操作成功");
    on("POST", QStringLiteral("/prod-api/order/v2"), true, [this, ok](Call& call) {
        QJsonObject sent;
        if (!readObject(call, sent)) {
            return envelope(500, QStringLiteral("参数错误"));
        }
        QString number;
        const QString problem = storeOrder(*call.user, sent, number, Change::create);
        if (!problem.isEmpty()) {
            return envelope(500, problem);
        }
        const QJsonObject stored = *m_store.order(storeOf(*call.user), number);
        return envelope(0, ok,
                        QJsonObject{{QStringLiteral("merOrderNo"), number},
                                    {QStringLiteral("orderAmt"), stored.value(QStringLiteral("orderAmt"))}});
    });
    const auto change = [this, ok](Change how) {
        return [this, ok, how](Call& call) {
            QJsonObject sent;
            if (!readObject(call, sent)) {
                return envelope(500, QStringLiteral("参数错误"));
            }
            QString number = sent.value(QStringLiteral("merOrderNo")).toString();
            const auto order = number.isEmpty() ? std::nullopt : m_store.order(storeOf(*call.user), number);
            if (!order) {
                return envelope(500, QStringLiteral("订单不存在"));
            }
            const QString closed = finality(storeOf(*call.user), *order, true);
            if (!closed.isEmpty()) {
                return envelope(500, closed);
            }
            const QString problem = storeOrder(*call.user, sent, number, how);
            return problem.isEmpty() ? envelope(0, ok) : envelope(500, problem);
        };
    };
    on("PUT", QStringLiteral("/prod-api/order/v2"), true, change(Change::replace));
    on("POST", QStringLiteral("/prod-api/order/addGoods"), true, change(Change::append));
    on("PUT", QStringLiteral("/prod-api/order/userNum/"), true, [this, ok](Call& call) {
        const QStringList parts = call.path.mid(QStringLiteral("/prod-api/order/userNum/").size()).split('/');
        bool valid = false;
        const qint64 guests = parts.value(1).toLongLong(&valid);
        const QString storeCd = storeOf(*call.user);
        auto order = parts.size() == 2 && valid ? m_store.order(storeCd, parts[0]) : std::nullopt;
        if (!order) {
            return envelope(500, QStringLiteral("订单不存在"));
        }
        const QString closed = finality(storeCd, *order, false);
        if (!closed.isEmpty()) {
            return envelope(500, closed);
        }
        // The table holding the order reads its guests from here.
        order->insert(QStringLiteral("ext2"), QString::number(guests));
        m_store.addOrder(storeCd, parts[0], order->value(QStringLiteral("createdTime")).toString(), *order);
        return envelope(0, ok);
    });
}

// The payment simulation. Payment codes (digits only):
//   "10…"  paid at once: bizCode "000000";
//   "13…"  the customer confirms on the phone: bizCode "100000", the order is paid payDelayMs later (any
//          read after that sees it paid);
//   "99…"  refused: bizCode "400001", "付款码已过期";
//   other digits refused as unknown, anything else as malformed.
// The amount must be the order's own; a paid (or paying) order is not paid again. "TX7700" takes the
// amount from the balance of the member attached to the order. Every payment, cash ("TX6666") included,
// gets a number of its own ("payOrderNo") and its date and time ("payDate", "payTime").
bool ServiceServer::readObject(const Call& call, QJsonObject& sent) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(call.request.body(), &error);
    sent = document.object();
    return error.error == QJsonParseError::NoError && document.isObject();
}

std::optional<ServiceServer::Reply> ServiceServer::openOrder(const Call& call, OrderCall& out) {
    if (!readObject(call, out.sent)) {
        return envelope(500, QStringLiteral("参数错误"));
    }
    out.storeCd = storeOf(*call.user);
    out.number = out.sent.value(QStringLiteral("merOrderNo")).toString();
    const auto order = m_store.order(out.storeCd, out.number);
    if (!order) {
        return envelope(500, QStringLiteral("订单不存在"));
    }
    out.order = *order;
    return std::nullopt;
}
