#pragma once

#include "HttpApi.h"
#include "models/MemberInfo.h"
#include "models/OrderCodes.h"
#include "models/OrderInf.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

// What the service answered to a payment request.
struct PayAnswer {
    std::optional<std::string> bizCode;
    std::optional<std::string> bizMsg;
    QString raw;  // the whole answer's text form, for the log

    // Paid, or waiting for the customer: both go on to the status query.
    bool accepted() const { return bizCode == BizCode::kPaid || bizCode == BizCode::kAccepted; }
    QString message() const { return bizMsg ? QString::fromStdString(*bizMsg) : QString(); }
    static PayAnswer read(const std::optional<JsonElement>& data);
};

// The payment protocol with the service, shared by the counter and the checkout: the payment request,
// the order-status query, the offline payment and the member requests.
class PaymentApi {
public:
    static inline const QString kPayByCode = QString::fromLatin1(PayType::kCode);
    static inline const QString kPayByBalance = QString::fromLatin1(PayType::kBalance);
    // The paths a caller's retry key names.
    static inline const QString kPaymentPath = QStringLiteral("/payment");
    static inline const QString kPayOutLinePath = QStringLiteral("/order/payOutLine");

    // {merOrderNo, qrCode (only with a code), payType, amount}.
    static Json payBody(const QString& merOrderNo, const std::optional<QString>& qrCode,
                        const QString& payType, Json amount);
    // POST "/payment". requestId: one per payment the cashier makes; a repeat is charged once.
    static QCoro::Task<ApiResult<PayAnswer>> payment(Json body, QByteArray requestId);
    // One status query: the order when it is paid; a failed query counts as not paid.
    static QCoro::Task<std::optional<OrderInf>> paidOrder(QString merOrderNo);
    // The same, telling a query that failed (not ok) from an order not paid (ok, no order).
    static QCoro::Task<ApiResult<std::optional<OrderInf>>> payStatus(QString merOrderNo);
    // POST "/order/payOutLine": the order was paid in cash, once per request id. data: the answer's text
    // form, for the log.
    static QCoro::Task<ApiResult<QString>> payOutLine(QString merOrderNo, QByteArray requestId);

    // 9–16 characters of an optional "+", an optional bracketed group of 1–4 digits, then digits,
    // spaces, dots, slashes and hyphens.
    static bool isPhoneNumber(const QString& text);
    // "/member/basic?phone=…" or "?memberCd=…", the value percent-encoded.
    static QString memberPath(const QString& text);
    // GET the member, not awaited.
    static void searchMember(const QObject* context, const QString& text,
                             std::function<void(const MemberInfo&)> onFound, HttpApi::Fail onFail);
    // POST "/order/updateMemberCd/" + number with the member record, not awaited.
    static void attachMember(const QObject* context, const QString& merOrderNo, const MemberInfo& member,
                             std::function<void()> onDone, HttpApi::Fail onFail = {});
    // The member as the log may show it: the credentials, the phone and the name masked.
    static QString maskedMember(const MemberInfo& member);
};
