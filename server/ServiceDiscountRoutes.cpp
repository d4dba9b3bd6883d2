// The stand-in's manual discount on an open order. The cashier sends the whole order; only its discount
// fields count, checked against the stored lines.
#include "ServiceServer.h"
#include "ServiceValues.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

const QString kBadDiscount = QStringLiteral("优惠金额有误");

// A JSON number that is an amount of money (finite, not negative), in cents.
std::optional<qint64> amountCents(const QJsonValue& value) {
    const double amount = value.toDouble(-1);
    if (!value.isDouble() || !std::isfinite(amount) || amount < 0 || amount > 1e12) {
        return std::nullopt;
    }
    return qRound64(amount * 100);
}

// The discount's breakdown is null or the JSON text of an object of amounts; its manual amount in cents
// (0 when it names none), nullopt when it does not read.
std::optional<qint64> manualCents(const QJsonValue& info) {
    if (info.isNull() || info.isUndefined()) {
        return 0;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(info.toString().toUtf8(), &error);
    if (!info.isString() || error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject breakdown = document.object();
    for (auto amount = breakdown.begin(); amount != breakdown.end(); ++amount) {
        if (!amountCents(amount.value())) {
            return std::nullopt;
        }
    }
    return amountCents(breakdown.value(QStringLiteral("manualAmt"))).value_or(0);
}

}  // namespace

void ServiceServer::addDiscountRoutes() {
    on("POST", QStringLiteral("/prod-api/order/discount"), true, [this](Call& call) {
        OrderCall discount;
        if (auto refusal = openOrder(call, discount)) {
            return *refusal;
        }
        // A scanned payment waiting for the customer was asked for the amount as it is.
        const QString closed = finality(discount.storeCd, discount.order, true);
        if (!closed.isEmpty()) {
            return envelope(500, closed);
        }
        const QJsonObject& sent = discount.sent;
        const qint64 totalCents = values::lineTotals(discount.order).sumCents;
        const auto discountCents = amountCents(sent.value(QStringLiteral("discountAmt")));
        const auto payCents = amountCents(sent.value(QStringLiteral("orderAmt")));
        const auto manual = manualCents(sent.value(QStringLiteral("discountInfo")));
        // Nothing is given away: at least a cent is left to pay.
        if (!discountCents || !payCents || !manual || *discountCents > totalCents ||
            *payCents != std::max<qint64>(totalCents - *discountCents, 1) || *manual > *discountCents) {
            return envelope(500, kBadDiscount);
        }
        QJsonObject& order = discount.order;
        const QJsonValue info = sent.value(QStringLiteral("discountInfo"));
        order.insert(QStringLiteral("orderSumAmt"), totalCents / 100.0);
        order.insert(QStringLiteral("discountAmt"), *discountCents / 100.0);
        order.insert(QStringLiteral("orderAmt"), *payCents / 100.0);
        order.insert(QStringLiteral("discountInfo"), info.isString() ? info : QJsonValue());
        if (!m_store.addOrder(discount.storeCd, discount.number,
                              order.value(QStringLiteral("createdTime")).toString(), order)) {
            return envelope(500, QStringLiteral("系统繁忙"));
        }
        return envelope(0, QStringLiteral("操作成功"));
    });
}
