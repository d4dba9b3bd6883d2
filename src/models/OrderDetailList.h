/*
 * Holds an order line with its values close to how they arrived, so it can be shown or written
 * again with little conversion. Nearly all fields are optional, which keeps "not sent" apart from
 * an empty text or a zero; the fields read in text form use the word "null" for that instead.
 */
#pragma once

#include "RecordIO.h"

// One line of an order in its full shape (order-history detail). Every key is optional.
struct OrderDetailList {
    // Num remembers whether the number was an integer or a real, so 2 and 2.0 stay distinct.
    std::optional<Num> ind;
    std::optional<std::string> merCd;
    std::optional<std::string> storeCd;
    std::optional<std::string> merOrderNo;
    std::optional<std::string> payStatus;
    std::optional<Num> goodsInd;
    std::optional<std::string> goodsType;
    std::optional<std::string> goodsName;
    std::optional<std::string> goodsSuk;
    std::optional<std::string> goodsSkuVO;
    std::optional<std::string> goodsAttrsVO;
    std::optional<std::string> goodsAttrs;
    std::optional<std::string> goodsUnit;
    std::optional<Num> goodsSum;
    std::optional<Num> goodsOrgPrice;
    std::optional<std::string> goodsTruePrice;
    std::optional<Num> goodsSumAmt;
    // Same word that reading gives for an absent or null key, so a line built in code equals one
    // read without it.
    std::string discountAmt = "null";
    std::string goodsAmt = "null";
    std::optional<std::string> goodsOutWindow;
    std::optional<std::string> supplierId;
    std::optional<std::string> orderDesc;
    std::optional<std::string> scheduleInd;
    std::optional<std::string> scheduleName;
    std::optional<std::string> memberCd;
    std::optional<std::string> workerNo;
    std::string ext1 = "null";
    std::optional<std::string> ext2;
    std::optional<std::string> ext3;
    std::optional<std::string> ext4;
    std::optional<std::string> ext5;
    std::optional<std::string> ext6;
    std::optional<std::string> waimaiFee;
    std::optional<std::string> revision;
    std::optional<std::string> createdBy;
    std::optional<std::string> createdTime;
    std::optional<std::string> updatedBy;
    std::optional<std::string> updatedTime;
    std::optional<std::string> goodsPic;

    // Throws RecordError when a present value has the wrong type; absent keys do not fail.
    static OrderDetailList fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const OrderDetailList&) const = default;
};
