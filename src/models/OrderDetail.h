#pragma once

#include "GoodsAttr.h"
#include "GoodsSku.h"
#include "RecordIO.h"

struct Product;

// One line of an order in its working shape.
struct OrderDetail {
    std::optional<std::string> createdBy;
    std::optional<std::string> createdTime;
    std::string discountAmt = "null";  // text form
    Json ext1;                         // the placement number, as it came
    std::optional<std::string> ext2;
    std::optional<std::string> ext3;
    std::optional<std::string> ext4;
    std::optional<std::string> ext5;
    std::optional<std::string> ext6;
    std::string goodsAmt = "null";  // text form
    std::optional<std::vector<GoodsAttr>> goodsAttrs;
    int64_t goodsInd = 0;
    std::string goodsName;
    std::string goodsOrgPrice = "null";  // text form
    std::optional<std::string> goodsOutWindow;
    std::optional<std::string> goodsPic;
    std::optional<GoodsSku> goodsSuk;
    double goodsSum = 0;
    double minusGoodsSum = 0;
    double goodsSumAmt = 0;
    std::optional<std::string> goodsTruePrice;
    std::optional<std::string> goodsType;
    std::string goodsUnit;
    int64_t ind = 0;
    std::optional<std::string> memberCd;
    std::string merCd;
    std::string merOrderNo;
    std::optional<std::string> orderDesc;
    std::string payStatus;
    std::optional<std::string> revision;
    std::optional<std::string> scheduleInd;
    std::optional<std::string> scheduleName;
    std::string storeCd;
    std::optional<std::string> supplierId;
    std::optional<std::string> updatedBy;
    std::optional<std::string> updatedTime;
    std::optional<std::string> waimaiFee;
    std::optional<std::string> workerNo;
    // Text copies of goodsAttrs and goodsSuk, filled just before lines are sent.
    std::optional<std::string> goodsAttrsVO;
    std::optional<std::string> goodsSukVO;

    static OrderDetail fromJson(JsonElement json);
    // A new cart line for a catalogue product; the cart sets prices, quantity and variant.
    static OrderDetail fromProduct(const Product& product);
    Json toJson() const;
    // The dish-return log's text form.
    std::string toString() const;
    bool operator==(const OrderDetail&) const = default;
};
