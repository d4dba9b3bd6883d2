#pragma once

#include "HttpApi.h"
#include "OrderApi.h"
#include "models/Num.h"

// One refund of a payment, as the service lists them.
struct RefundRecord {
    std::string refundDate;  // yyyyMMdd
    std::string refundTime;  // HHmmss
    std::string refundAmt;   // the amount's text form
};

// The service's refund calls.
class RefundApi {
public:
    static const QString kRefundPath;

    // POST "/order/refund/refundTblOrderInfPartlyV2" {payOrderNo, refundMoney, merOrderNo}: the whole order.
    static Json wholeBody(const std::optional<std::string>& payOrderNo, const std::optional<Num>& orderAmt,
                          const std::optional<std::string>& merOrderNo);
    // The same path {merOrderNo, payOrderNo, refundMoney as text, detailInd}: one dish.
    static Json dishBody(const std::string& merOrderNo, const std::optional<std::string>& payOrderNo,
                         const QString& refundMoney, const std::optional<Num>& detailInd);
    // Sends one of those bodies, once per request id.
    static QCoro::Task<ApiResult<Done>> refund(Json body, QByteArray requestId);
    // POST "/order/refund/list" {oriMerOrderNo}: the refunds of a payment.
    static QCoro::Task<ApiResult<std::vector<RefundRecord>>> records(std::string payOrderNo);
};
