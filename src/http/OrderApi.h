#pragma once

#include "HttpApi.h"
#include "models/OrderInf.h"
#include "models/OrderInfFull.h"
#include "models/OrderPaging.h"

#include <QDateTime>

// What the service answers to a new order.
struct CreatedOrder {
    std::optional<QString> merOrderNo;  // absent when the answer has no text number
    std::string numberText;  // the number's text form as answered, for the log ("null" when absent)
    QString orderAmt;        // the amount's text form, "null" when absent
};

// One page of the order history: filters as the service reads them, days as calendar dates.
struct OrderListQuery {
    QString payType = QStringLiteral("all");
    int pageSize = 10;
    int pageNum = 1;
    QDate start;
    QDate end;
    QString payStatus = QStringLiteral("all");
};

// The service's order calls: one function each, the path, its query and its body side by side.
class OrderApi {
public:
    // The paths a caller's retry key names (the same request again after no answer).
    static inline const QString kOrderPath = QStringLiteral("/order/v2");
    static inline const QString kAddGoodsPath = QStringLiteral("/order/addGoods");
    static QString minusPath(const QString& merOrderNo);

    // POST "/order/v2": the cart as a new order, once per request id.
    static QCoro::Task<ApiResult<CreatedOrder>> create(OrderInf order, QByteArray requestId);
    // The same from the order's body as it was written down (a sale kept while the service was out).
    static QCoro::Task<ApiResult<CreatedOrder>> createFrom(Json order, QByteArray requestId);
    // PUT "/order/v2": the lines of an existing order.
    static QCoro::Task<ApiResult<Done>> update(OrderInf order);
    // POST "/order/addGoods": a further batch of dishes for a table's order, once per request id.
    static QCoro::Task<ApiResult<Done>> addGoods(OrderInf order, QByteArray requestId);
    // The body that opens a table: an empty order for its diners, placed with "/order/v2".
    static OrderInf tableOpening(int64_t tableInd, int guests);
    // GET "/order/<number>"; data is empty when the service has no order to give. An order that does not
    // read fails with this code (like a body that is no answer).
    static constexpr int kUnreadableOrder = 10005;
    static QCoro::Task<ApiResult<OrderInf>> get(QString merOrderNo);
    // POST "/order/discount": the order with its manual discount (the whole record, lines included).
    static QCoro::Task<ApiResult<Done>> discount(OrderInf order);
    // POST "/order/<number>/minus": portions of one line taken back (the line carries the count), once per
    // request id.
    static QCoro::Task<ApiResult<Done>> minus(QString merOrderNo, OrderDetail line, QByteArray requestId);
    // POST "/order/reprint/<number>": the kitchen prints the order again.
    static QCoro::Task<ApiResult<Done>> reprint(QString merOrderNo);
    // PUT "/order/userNum/<number>/<guests>", not awaited.
    static void setUserNum(const QString& merOrderNo, int guests);
    // GET "/order/list?…": the recent orders from seven days back up to the end of today.
    static QCoro::Task<ApiResult<OrderPaging>> recent(int pageSize, QDateTime now);
    // GET "/order/list?…": one page of the history; an unreadable page fails with "订单数据有误".
    static QCoro::Task<ApiResult<OrderPaging>> list(OrderListQuery query);
    // GET "/order/<number>" in the full shape the history's detail reads.
    static QCoro::Task<ApiResult<OrderInfFull>> detail(QString merOrderNo);

    // "/order/" + the number as one path segment.
    static QString orderPath(const QString& merOrderNo);
    static QString listQuery(const OrderListQuery& query);
    static QString zeroPadding(int n);
    static QString recentQuery(int pageSize, const QDateTime& now);
};
