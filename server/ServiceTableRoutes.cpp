// The stand-in's table service: the floor, freeing and closing tables, dishes taken back, receipts printed
// again (orders are placed through the order routes in ServiceStoreRoutes.cpp).
#include "ServiceServer.h"
#include "ServiceValues.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

const QString kNoTable = QStringLiteral("餐桌不存在");
const QString kNoOrder = QStringLiteral("订单不存在");
const QString kBadRequest = QStringLiteral("参数错误");

}  // namespace

QString ServiceServer::tableRefusal(const QString& storeCd,
                                    const std::optional<ServiceStore::DiningTable>& table) {
    if (!table) {
        return kNoTable;
    }
    const auto held = table->merOrderNo.isEmpty() ? std::nullopt : m_store.order(storeCd, table->merOrderNo);
    if (!held) {
        return table->status == QLatin1String("EMPTY") ? QString() : QStringLiteral("餐桌不可开台");
    }
    // A table opened and left without dishes is opened anew (its empty order is cancelled then).
    const QString payStatus = held->value(QStringLiteral("payStatus")).toString();
    const bool noDishes = held->value(QStringLiteral("orderDetailList")).toArray().isEmpty();
    const bool takes = payStatus == QLatin1String("0004") || (noDishes && payStatus != QLatin1String("0000"));
    return takes ? QString() : QStringLiteral("餐桌不可开台");
}

void ServiceServer::addTableRoutes() {
    const QString ok = QStringLiteral("操作成功");
    on("GET", QStringLiteral("/prod-api/table/list/status"), true,
       [this](Call& call) { return envelopeRaw(m_store.floor(storeOf(*call.user))); });

    // The cashier sends the table's record as he has it, or its number as text with the order's number.
    on("PUT", QStringLiteral("/prod-api/table/off"), true, [this, ok](Call& call) {
        QJsonObject sent;
        const auto tableInd =
            readObject(call, sent) ? values::integer(sent.value(QStringLiteral("tableInd"))) : std::nullopt;
        if (!tableInd) {
            return envelope(500, kBadRequest);
        }
        const QString storeCd = storeOf(*call.user);
        const auto table = m_store.table(storeCd, *tableInd);
        if (!table) {
            return envelope(500, kNoTable);
        }
        const QJsonValue named = sent.value(QStringLiteral("merOrderNo"));
        const bool namesOther = named.isString()
                                    ? !named.toString().isEmpty() && named.toString() != table->merOrderNo
                                    : !named.isNull() && !named.isUndefined();
        if (namesOther) {
            return envelope(500, QStringLiteral("订单与餐桌不符"));
        }
        // The customer may still confirm a scanned code: the order is not cancelled under it.
        if (!table->merOrderNo.isEmpty() && m_store.paymentPending(storeCd, table->merOrderNo)) {
            return envelope(500, kPaying);
        }
        if (!m_store.setTableOrder(storeCd, table->tableInd, QString(), std::nullopt)) {
            return envelope(500, QStringLiteral("系统繁忙"));
        }
        return envelope(0, ok);
    });

    // Only a free table is closed or opened again; what it shows while holding an order comes from that.
    on("POST", QStringLiteral("/prod-api/table/updateTableStatus"), true, [this, ok](Call& call) {
        QJsonObject sent;
        const auto tableInd =
            readObject(call, sent) ? values::integer(sent.value(QStringLiteral("tableInd"))) : std::nullopt;
        const QString status = sent.value(QStringLiteral("tableStatus")).toString();
        if (!tableInd || (status != QLatin1String("EMPTY") && status != QLatin1String("DEACTIVATE"))) {
            return envelope(500, kBadRequest);
        }
        const QString storeCd = storeOf(*call.user);
        const auto table = m_store.table(storeCd, *tableInd);
        if (!table) {
            return envelope(500, kNoTable);
        }
        if (!table->merOrderNo.isEmpty()) {
            return envelope(500, QStringLiteral("餐桌使用中"));
        }
        if (!m_store.setTableStatus(storeCd, table->tableInd, status)) {
            return envelope(500, QStringLiteral("系统繁忙"));
        }
        return envelope(0, ok);
    });

    const QString reprint = QStringLiteral("/prod-api/order/reprint/");
    on("POST", reprint, true, [this, ok, reprint](Call& call) {
        const QString number = call.path.mid(reprint.size());
        const QString storeCd = storeOf(*call.user);
        if (number.contains(QLatin1Char('/')) || !m_store.order(storeCd, number)) {
            return envelope(500, kNoOrder);
        }
        if (!m_store.addReprint(storeCd, number)) {
            return envelope(500, QStringLiteral("系统繁忙"));
        }
        return envelope(0, ok);
    });

    // "/prod-api/order/{number}/minus": dishes taken back from an open order. The line is the stored one;
    // its quantity and prices in the request are not trusted.
    const QString orders = QStringLiteral("/prod-api/order/");
    on("POST", orders, true, [this, ok, orders](Call& call) {
        const QStringList parts = call.path.mid(orders.size()).split(QLatin1Char('/'));
        if (parts.size() != 2 || parts[0].isEmpty() || parts[1] != QLatin1String("minus")) {
            return Reply{404, envelope(404, QStringLiteral("接口不存在")).body};
        }
        QJsonObject sent;
        if (!readObject(call, sent)) {
            return envelope(500, kBadRequest);
        }
        const QString storeCd = storeOf(*call.user);
        auto order = m_store.order(storeCd, parts[0]);
        if (!order) {
            return envelope(500, kNoOrder);
        }
        const QString closed = finality(storeCd, *order, true);
        if (!closed.isEmpty()) {
            return envelope(500, closed);
        }
        QJsonArray lines = order->value(QStringLiteral("orderDetailList")).toArray();
        const auto lineInd = values::integer(sent.value(QStringLiteral("ind")));
        const auto line = std::find_if(lines.begin(), lines.end(), [&lineInd](const QJsonValue& stored) {
            return lineInd && stored[QStringLiteral("ind")].toInteger() == *lineInd;
        });
        if (line == lines.end()) {
            return envelope(500, QStringLiteral("订单明细不存在"));
        }
        QJsonObject kept = line->toObject();
        const double had = values::money(kept.value(QStringLiteral("goodsSum"))).value_or(0);
        const auto count = values::money(sent.value(QStringLiteral("minusGoodsSum")));
        if (!count || *count <= 0 || *count > had + 1e-9) {
            return envelope(500, QStringLiteral("退菜数量无效"));
        }
        // Weighed dishes have fractions; three decimals keep the difference free of rounding noise.
        const double left = std::round((had - *count) * 1000) / 1000;
        if (left <= 0) {
            lines.erase(line);  // its id is not given again: the order's line counter stays
        } else {
            kept.insert(QStringLiteral("goodsSum"), left);
            kept.insert(
                QStringLiteral("goodsSumAmt"),
                values::cents(values::money(kept.value(QStringLiteral("goodsAmt"))).value_or(0) * left));
            *line = kept;
        }
        order->insert(QStringLiteral("orderDetailList"), lines);
        values::putTotals(*order);
        if (!m_store.returnDish(storeCd, parts[0], *order, *lineInd,
                                kept.value(QStringLiteral("goodsName")).toString(), *count)) {
            return envelope(500, QStringLiteral("系统繁忙"));
        }
        return envelope(0, ok);
    });
}
