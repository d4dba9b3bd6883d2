// The stand-in's payment routes: codes, cash and member balances.
#include "ServiceServer.h"

#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

void ServiceServer::addPaymentRoutes() {
    const QString ok = QStringLiteral("操作成功");
    // Carries the outcome of a payment attempt as bizCode inside an envelope of code 0, so a
    // declined code or a short balance is told apart from a request refused with 500.
    const auto answer = [ok](const char* bizCode, const QString& bizMsg) {
        return envelope(0, ok,
                        QJsonObject{{QStringLiteral("bizCode"), QString::fromLatin1(bizCode)},
                                    {QStringLiteral("bizMsg"), bizMsg}});
    };

    // The checks go from order to request: paid, pending, amount, then pay type. A repeated
    // request for a paid order therefore hears 200001 even when its amount or code is wrong.
    on("POST", QStringLiteral("/prod-api/payment"), true, [this, answer](Call& call) {
        OrderCall paying;
        if (auto refusal = openOrder(call, paying)) {
            return *refusal;
        }
        const QJsonObject& sent = paying.sent;
        // Recorded ahead of the checks below, so a code is kept even when the attempt is then
        // turned down.
        if (sent.contains(QStringLiteral("qrCode"))) {
            m_payCodes.append(sent.value(QStringLiteral("qrCode")).toString());
        }
        const QString& storeCd = paying.storeCd;
        const QString& number = paying.number;
        const QJsonObject& order = paying.order;
        if (order.value(QStringLiteral("payStatus")).toString() == QLatin1String("0000")) {
            return answer("200001", kPaid);
        }
        if (m_store.paymentPending(storeCd, number)) {
            return answer("200002", kPaying);
        }
        // The amount may be a JSON number or a decimal text. Both sides are rounded to cents
        // before they are compared, since 0.29 * 100 is slightly under 29 as a double. A missing
        // or unreadable amount gets the same answer as a differing one.
        const QJsonValue amountValue = sent.value(QStringLiteral("amount"));
        bool isNumber = amountValue.isDouble();
        const double amount = isNumber ? amountValue.toDouble() : amountValue.toString().toDouble(&isNumber);
        const qint64 cents = qRound64(amount * 100);
        if (!isNumber || cents != qRound64(order.value(QStringLiteral("orderAmt")).toDouble() * 100)) {
            return answer("300001", QStringLiteral("支付金额与订单金额不符"));
        }
        const QString payType = sent.value(QStringLiteral("payType")).toString();
        if (payType == QLatin1String("TX7700")) {
            // The member is the one stored in the order, as the updateMemberCd route puts it
            // there; the request has no say in it.
            const QString memberCd = order.value(QStringLiteral("memberCd")).toString();
            if (memberCd.isEmpty()) {
                return answer("400005", QStringLiteral("订单未绑定会员"));
            }
            // pay() gives an empty text on success and otherwise the reason, which is passed on as
            // bizMsg.
            const QString problem = m_store.pay(storeCd, number, payType, cents, call.user->merCd, memberCd);
            return problem.isEmpty() ? answer("000000", QStringLiteral("余额支付成功"))
                                     : answer("400002", problem);
        }
        if (payType != QLatin1String("TX4558")) {
            return envelope(500, QStringLiteral("不支持的支付方式"));
        }
        // The first two digits of the code choose the outcome: 1055 is paid at once, 1355 waits
        // for the customer, 9955 has expired and 2055 is invalid. A missing code is an empty text,
        // which the pattern turns down with 400003.
        const QString code = sent.value(QStringLiteral("qrCode")).toString();
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(code).hasMatch()) {
            return answer("400003", QStringLiteral("付款码格式错误"));
        }
        if (code.startsWith(QLatin1String("10"))) {
            const QString problem = m_store.pay(storeCd, number, payType, cents);
            return problem.isEmpty() ? answer("000000", QStringLiteral("支付成功")) : envelope(500, problem);
        }
        if (code.startsWith(QLatin1String("13"))) {
            // The order is not paid yet: the store is handed the payment with a time payDelayMs
            // from now, and the cashier is told to wait.
            if (!m_store.addPendingPayment(storeCd, number, payType, cents,
                                           QDateTime::currentMSecsSinceEpoch() + m_options.payDelayMs)) {
                return envelope(500, QStringLiteral("系统繁忙"));
            }
            return answer("100000", QStringLiteral("等待用户支付"));
        }
        if (code.startsWith(QLatin1String("99"))) {
            return answer("400001", QStringLiteral("付款码已过期"));
        }
        return answer("400004", QStringLiteral("付款码无效"));
    });

    on("POST", QStringLiteral("/prod-api/order/payOutLine"), true, [this, ok](Call& call) {
        OrderCall cash;
        if (auto refusal = openOrder(call, cash)) {
            return *refusal;
        }
        // Cash is not taken while the customer may still confirm a scanned code.
        const QString closed = finality(cash.storeCd, cash.order, true);
        if (!closed.isEmpty()) {
            return envelope(500, closed);
        }
        // The amount is the stored order's own, so there is no sent amount to compare as in the
        // payment route.
        const QString problem =
            m_store.pay(cash.storeCd, cash.number, QStringLiteral("TX6666"),
                        qRound64(cash.order.value(QStringLiteral("orderAmt")).toDouble() * 100));
        return problem.isEmpty() ? envelope(0, ok) : envelope(500, problem);
    });

    on("GET", QStringLiteral("/prod-api/member/basic"), true, [this, ok](Call& call) {
        const QUrlQuery query(call.request.url());
        // phone wins when both keys are given, and an empty phone does not fall back to memberCd:
        // an empty key is answered as an unknown member without asking the store.
        const bool byPhone = query.hasQueryItem(QStringLiteral("phone"));
        const QString key = query.queryItemValue(
            byPhone ? QStringLiteral("phone") : QStringLiteral("memberCd"), QUrl::FullyDecoded);
        const auto member = key.isEmpty() ? std::nullopt : m_store.member(call.user->merCd, key, byPhone);
        if (!member) {
            return envelope(500, QStringLiteral("会员不存在"));
        }
        return envelope(0, ok, *member);
    });

    on("POST", QStringLiteral("/prod-api/order/updateMemberCd/"), true, [this, ok](Call& call) {
        QJsonObject sent;
        if (!readObject(call, sent)) {
            return envelope(500, QStringLiteral("参数错误"));
        }
        const QString storeCd = storeOf(*call.user);
        // The order number is the last part of the path: /prod-api/order/updateMemberCd/A17 gives
        // A17.
        const QString number = call.path.section(QLatin1Char('/'), -1);
        auto order = m_store.order(storeCd, number);
        if (!order) {
            return envelope(500, QStringLiteral("订单不存在"));
        }
        const QString closed = finality(storeCd, *order, false);
        if (!closed.isEmpty()) {
            return envelope(500, closed);
        }
        const QString memberCd = sent.value(QStringLiteral("memberCd")).toString();
        // An empty memberCd is refused like an unknown one, so this route can set or change an
        // order's member but not remove it.
        const auto member =
            memberCd.isEmpty() ? std::nullopt : m_store.member(call.user->merCd, memberCd, false);
        if (!member) {
            return envelope(500, QStringLiteral("会员不存在"));
        }
        // Name and phone come from the member's record, not from the request, so the order agrees
        // with the store's member data at this moment.
        order->insert(QStringLiteral("memberCd"), memberCd);
        order->insert(QStringLiteral("memberName"), member->value(QStringLiteral("memberName")));
        order->insert(QStringLiteral("memberPhone"), member->value(QStringLiteral("phone")));
        m_store.addOrder(storeCd, number, order->value(QStringLiteral("createdTime")).toString(), *order);
        return envelope(0, ok);
    });
}
