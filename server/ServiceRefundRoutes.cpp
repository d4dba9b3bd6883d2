// The stand-in's refunds of paid orders, the whole order or one dish, and a payment's refund records (the
// rules are in ServiceStoreRefunds.cpp).
#include "ServiceServer.h"
#include "ServiceValues.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// The amount asked back in cents: a number (to the cent) or a decimal text as the cashier writes a dish's.
std::optional<qint64> askedCents(const QJsonValue& value) {
    if (value.isDouble()) {
        return std::isfinite(value.toDouble())
                   ? std::optional<qint64>(values::twoDecimalCents(value.toDouble()))
                   : std::nullopt;
    }
    return value.isString() ? values::decimalCents(value.toString()) : std::nullopt;
}

}  // namespace

void ServiceServer::addRefundRoutes() {
    const QString ok = QStringLiteral("操作成功");
    // {payOrderNo, refundMoney, merOrderNo} refunds the whole order; with "detailInd" one dish of it.
    on("POST", QStringLiteral("/prod-api/order/refund/refundTblOrderInfPartlyV2"), true,
       [this, ok](Call& call) {
           QJsonObject sent;
           if (!readObject(call, sent)) {
               return envelope(500, QStringLiteral("参数错误"));
           }
           ServiceStore::RefundAsk ask;
           ask.merOrderNo = sent.value(QStringLiteral("merOrderNo")).toString();
           ask.payOrderNo = sent.value(QStringLiteral("payOrderNo")).toString();
           ask.dish = sent.contains(QStringLiteral("detailInd"));
           ask.lineInd = values::integer(sent.value(QStringLiteral("detailInd")));
           ask.askedCents = askedCents(sent.value(QStringLiteral("refundMoney")));
           const QString refused = m_store.refund(storeOf(*call.user), ask);
           return refused.isEmpty() ? envelope(0, ok) : envelope(500, refused);
       });

    on("POST", QStringLiteral("/prod-api/order/refund/list"), true, [this, ok](Call& call) {
        QJsonObject sent;
        if (!readObject(call, sent)) {
            return envelope(500, QStringLiteral("参数错误"));
        }
        const QString payOrderNo = sent.value(QStringLiteral("oriMerOrderNo")).toString();
        QJsonArray list;
        if (!payOrderNo.isEmpty()) {
            for (const ServiceStore::RefundRecord& record :
                 m_store.refunds(storeOf(*call.user), payOrderNo)) {
                list.append(QJsonObject{{QStringLiteral("refundDate"), record.date},
                                        {QStringLiteral("refundTime"), record.time},
                                        {QStringLiteral("refundAmt"), record.amountCents / 100.0}});
            }
        }
        return envelope(0, ok, list);
    });
}
