/*
 * Describes an order with its lines, as the order list pages hold it. Apart from the lines every
 * value is optional, so an order can be built step by step and unset values stay distinct from
 * empty ones.
 */
#pragma once

#include "OrderDetail.h"
#include "RecordIO.h"

// An order in its working shape.
struct OrderInf {
    std::optional<std::vector<OrderDetail>>
        orderDetailList;  // required when read; null only when built empty
    std::optional<std::string> merOrderNo;
    std::optional<std::string> orderDesc;
    // The amounts are Num, so an integer amount is not turned into a real on the way through.
    std::optional<Num> orderSumAmt;
    std::optional<std::string> createdTime;
    std::optional<std::string> payTime;
    std::optional<std::string> payDate;
    std::optional<Num> discountAmt;
    std::optional<Num> orderAmt;
    // Still JSON text; OrderCodes parses it when a single discount is needed.
    std::optional<std::string> discountInfo;
    std::optional<std::string> memberCd;
    std::optional<std::string> payType;
    std::optional<std::string> payStatus;
    std::optional<std::string> memberName;
    std::optional<std::string> memberPhone;
    std::optional<std::string> memberOpenId;
    std::optional<std::string> memberAppId;
    // Filled by fromJson but not written by toJson.
    std::optional<std::string> tableName;
    std::optional<std::string> erid;
    std::optional<std::string> ext1;
    std::optional<std::string> ext2;
    std::optional<std::string> ext3;
    std::optional<std::string> ext4;
    std::optional<std::string> ext5;
    std::optional<std::string> orderWindDesc;
    std::optional<std::string> refundSta;

    static OrderInf fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const OrderInf&) const = default;
};
