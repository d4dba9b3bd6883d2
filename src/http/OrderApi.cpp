/*
 * Builds the paths, queries and bodies of the order calls, sends them through HttpApi::call and
 * turns each ApiReply into an ApiResult. Calls that need only the outcome end in doneOf; the
 * others decode the payload while the reply, which owns the parsed body, is still in the
 * coroutine's frame. A record that cannot be read becomes a failed result in get, list and detail,
 * whereas recent lets the exception reach its awaiting caller. No state is kept between calls, so
 * a request id has to come from the caller.
 */
#include "OrderApi.h"

#include "core/support/Log.h"
#include "models/OrderCodes.h"

#include <QElapsedTimer>
#include <QUrl>

// Number "12/3" gives "/order/12%2F3". The encoded bytes are plain ASCII, so fromLatin1 loses
// nothing.
QString OrderApi::orderPath(const QString& merOrderNo) {
    // A number is data: a "/" or "?" in it must not reach another path.
    return QStringLiteral("/order/") + QString::fromLatin1(QUrl::toPercentEncoding(merOrderNo));
}

// 7 gives "07" and 12 gives "12". Meant for months and days: a negative number would get its zero
// in front of the sign.
QString OrderApi::zeroPadding(int n) {
    return n > 9 ? QString::number(n) : QStringLiteral("0") + QString::number(n);
}

namespace {

// 7 March 2024 gives "20240307". The date must be valid, because a null QDate reports 0 for year,
// month and day and would give "00000".
QString dayText(const QDate& date) {
    return QString::number(date.year()) + OrderApi::zeroPadding(date.month()) +
           OrderApi::zeroPadding(date.day());
}

}  // namespace

// Both days count in full: 1 to 7 March 2024 becomes startTime=20240301000000 and
// endTime=20240307235959. payType and payStatus are joined in unencoded, so they have to be plain
// query values such as "all".
QString OrderApi::listQuery(const OrderListQuery& query) {
    return QStringLiteral("/order/list?payType=") + query.payType + QStringLiteral("&pageSize=") +
           QString::number(query.pageSize) + QStringLiteral("&pageNum=") + QString::number(query.pageNum) +
           QStringLiteral("&proId='HY1003'&startTime=") + dayText(query.start) + QStringLiteral("000000") +
           QStringLiteral("&endTime=") + dayText(query.end) + QStringLiteral("235959&payStatus=") +
           query.payStatus;
}

QString OrderApi::recentQuery(int pageSize, const QDateTime& now) {
    const auto day = dayText;
    // 604800 seconds are seven days. Only the date is kept, so at 14:30 on 8 March the range
    // starts at 00:00:00 on 1 March and touches eight calendar days.
    const QDate start = now.addSecs(-604800).date();
    return QStringLiteral("/order/list?pageSize=") + QString::number(pageSize) +
           QStringLiteral("&pageNum=1&proId='HY1003'&startTime=") + day(start) + QStringLiteral("000000") +
           QStringLiteral("&endTime=") + day(now.date()) + QStringLiteral("235959");
}

// Only turns the record into JSON; createFrom does the rest, so a fresh order and one kept as JSON
// take the same route.
QCoro::Task<ApiResult<CreatedOrder>> OrderApi::create(OrderInf order, QByteArray requestId) {
    Json body = order.toJson();
    co_return co_await createFrom(std::move(body), std::move(requestId));
}

QCoro::Task<ApiResult<CreatedOrder>> OrderApi::createFrom(Json order, QByteArray requestId) {
    QString path = kOrderPath;
    std::optional<Json> body = std::move(order);
    // The reply has to stay in this frame to the end: data, value and number below all point into
    // its body.
    const ApiReply reply =
        co_await HttpApi::call(Method::post, std::move(path), std::move(body), std::move(requestId));
    ApiResult<CreatedOrder> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok) {
        CreatedOrder created;
        JsonElement value;
        std::string_view number;
        // No data, data that is not an object and a missing key all end here as false, without an
        // exception.
        const bool hasNumber = reply.data && reply.data->at_key("merOrderNo").get(value) == simdjson::SUCCESS;
        created.numberText = hasNumber ? textFormOf(value) : std::string("null");
        // Only a JSON string becomes merOrderNo. If the service answers the number 123, numberText
        // still gets its text form but merOrderNo stays absent.
        if (hasNumber && value.get_string().get(number) == simdjson::SUCCESS) {
            // Copied with its explicit length, since a string_view need not end in a zero byte and
            // this one dies with the body.
            created.merOrderNo = QString::fromUtf8(number.data(), qsizetype(number.size()));
        }
        JsonElement amount;
        created.orderAmt = reply.data && reply.data->at_key("orderAmt").get(amount) == simdjson::SUCCESS
                               ? QString::fromStdString(textFormOf(amount))
                               : QStringLiteral("null");
        // Set for every accepted answer, even one without an order number, so callers must check
        // merOrderNo as well as ok.
        result.data = std::move(created);
    }
    co_return result;
}

// Same path as create, told apart by PUT. No request id is passed on.
QCoro::Task<ApiResult<Done>> OrderApi::update(OrderInf order) {
    QString path = kOrderPath;
    std::optional<Json> body = order.toJson();
    co_return doneOf(co_await HttpApi::call(Method::put, std::move(path), std::move(body)));
}

QCoro::Task<ApiResult<Done>> OrderApi::addGoods(OrderInf order, QByteArray requestId) {
    QString path = kAddGoodsPath;
    std::optional<Json> body = order.toJson();
    co_return doneOf(
        co_await HttpApi::call(Method::post, std::move(path), std::move(body), std::move(requestId)));
}

// The table and the number of diners travel as decimal text: table 12 with 4 guests gives
// orderWindDesc "12" and ext2 "4". The amounts are real zeros.
OrderInf OrderApi::tableOpening(int64_t tableInd, int guests) {
    OrderInf order;
    order.orderDesc = "";
    order.orderSumAmt = Num::ofReal(0.0);
    order.discountAmt = Num::ofReal(0.0);
    order.orderAmt = Num::ofReal(0.0);
    order.payType = PayType::kCode;
    order.erid = "";
    order.ext2 = std::to_string(guests);
    order.ext5 = "cashier";
    order.orderWindDesc = std::to_string(tableInd);
    order.orderDetailList = std::vector<OrderDetail>{};
    return order;
}

// Has three outcomes: ok with an order, ok with empty data, and failed. A caller must therefore
// test data before using it, even after ok.
QCoro::Task<ApiResult<OrderInf>> OrderApi::get(QString merOrderNo) {
    QString path = orderPath(merOrderNo);
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<OrderInf> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok && reply.data) {
        try {
            result.data = OrderInf::fromJson(*reply.data);
        } catch (const RecordError& error) {
            // An order that does not read is no answer the caller can use: it fails like one.
            Log::d(QStringLiteral("订单无法读取: ") + QString::fromUtf8(error.what()));
            // Replaces the whole result, because ok was already copied as true from the reply.
            // Left that way, an unreadable order would look like "no order to give".
            result = {false, kUnreadableOrder, QStringLiteral("订单数据有误"), std::nullopt, 0};
        }
    }
    co_return result;
}

QCoro::Task<ApiResult<Done>> OrderApi::discount(OrderInf order) {
    QString path = QStringLiteral("/order/discount");
    std::optional<Json> body = order.toJson();
    co_return doneOf(co_await HttpApi::call(Method::post, std::move(path), std::move(body)));
}

// minus builds its path here too, so a retry key made from this function matches the request
// really sent.
QString OrderApi::minusPath(const QString& merOrderNo) {
    return orderPath(merOrderNo) + QStringLiteral("/minus");
}

QCoro::Task<ApiResult<Done>> OrderApi::minus(QString merOrderNo, OrderDetail line, QByteArray requestId) {
    QString path = minusPath(merOrderNo);
    std::optional<Json> body = line.toJson();
    co_return doneOf(
        co_await HttpApi::call(Method::post, std::move(path), std::move(body), std::move(requestId)));
}

QCoro::Task<ApiResult<Done>> OrderApi::reprint(QString merOrderNo) {
    // The number comes last in this path, so orderPath cannot be used; it gets the same encoding.
    QString path =
        QStringLiteral("/order/reprint/") + QString::fromLatin1(QUrl::toPercentEncoding(merOrderNo));
    co_return doneOf(co_await HttpApi::call(Method::post, std::move(path)));
}

void OrderApi::setUserNum(const QString& merOrderNo, int guests) {
    // No callbacks are handed over, hence no context to own them, and the caller does not learn
    // the outcome.
    HttpApi::send(
        nullptr, Method::put,
        QStringLiteral("/order/userNum/") + merOrderNo + QLatin1Char('/') + QString::number(guests));
}

QCoro::Task<ApiResult<OrderPaging>> OrderApi::recent(int pageSize, QDateTime now) {
    QString path = recentQuery(pageSize, now);
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    ApiResult<OrderPaging> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    if (reply.ok) {
        if (!reply.data) {
            // Leaves the coroutine and is thrown again at the caller's co_await, as is a
            // RecordError from fromJson below. Callers of recent need to handle both ways of
            // failing.
            throw RecordError("order: no data");
        }
        QElapsedTimer timer;
        // Started after the await, so decodeNs covers decoding only and not the network wait.
        timer.start();
        result.data = OrderPaging::fromJson(*reply.data);
        result.decodeNs = timer.nsecsElapsed();
    }
    co_return result;
}

namespace {

// The record of an accepted answer; an unreadable one is a failure with "订单数据有误".
template <class T, class Read>
ApiResult<T> readOrder(const ApiReply& reply, Read read) {
    ApiResult<T> result{reply.ok, reply.code, reply.message, std::nullopt, 0};
    // A refusal keeps the service's own code and message, and read is not called.
    if (!reply.ok) {
        return result;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        // read gets the optional itself, so each caller decides what missing data means: list
        // throws, detail returns an empty record.
        result.data = read(reply.data);
        result.decodeNs = timer.nsecsElapsed();
    } catch (const RecordError& error) {
        Log::d(QStringLiteral("订单数据有误: ") + QString::fromUtf8(error.what()));
        // The code is 0 here, unlike get with its kUnreadableOrder, so the message is what
        // identifies this failure.
        result = {false, 0, QStringLiteral("订单数据有误"), std::nullopt, 0};
    }
    return result;
}

}  // namespace

QCoro::Task<ApiResult<OrderPaging>> OrderApi::list(OrderListQuery query) {
    QString path = listQuery(query);
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    co_return readOrder<OrderPaging>(reply, [](const std::optional<JsonElement>& data) {
        if (!data) {
            // Caught by readOrder around the call, so a missing page comes back as a failed
            // result, not as an exception.
            throw RecordError("order page: no data");
        }
        return OrderPaging::fromJson(*data);
    });
}

QCoro::Task<ApiResult<OrderInfFull>> OrderApi::detail(QString merOrderNo) {
    QString path = orderPath(merOrderNo);
    const ApiReply reply = co_await HttpApi::call(Method::get, std::move(path));
    co_return readOrder<OrderInfFull>(reply, [](const std::optional<JsonElement>& data) {
        // Missing data gives a default record with ok still true, so the caller sees an empty
        // detail and not an error.
        return data ? OrderInfFull::fromJson(*data) : OrderInfFull{};
    });
}
