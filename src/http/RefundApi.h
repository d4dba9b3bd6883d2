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
    // POST "/order/refund/refundTblOrderInfPartlyV2" {payOrderNo, refundMoney, merOrderNo}: the whole order.
    static QCoro::Task<ApiResult<Done>> refundWhole(std::optional<std::string> payOrderNo,
                                                    std::optional<Num> orderAmt,
                                                    std::optional<std::string> merOrderNo);
    // The same path {merOrderNo, payOrderNo, refundMoney as text, detailInd}: one dish.
    static QCoro::Task<ApiResult<Done>> refundDish(std::string merOrderNo,
                                                   std::optional<std::string> payOrderNo, QString refundMoney,
                                                   std::optional<Num> detailInd);
    // POST "/order/refund/list" {oriMerOrderNo}: the refunds of a payment.
    static QCoro::Task<ApiResult<std::vector<RefundRecord>>> records(std::string payOrderNo);
};
