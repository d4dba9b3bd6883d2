/*
 * Holds a product as the catalogue delivers it, with its variants and attribute choices nested
 * inside. OrderDetail::fromProduct takes its number, name and picture to start a cart line.
 */
#pragma once

#include "GoodsAttrInfo.h"
#include "RecordIO.h"
#include "Sku.h"

// A dish or article of the store's catalogue.
struct Product {
    int64_t ind = 0;
    std::optional<std::string> goodsName;
    std::optional<std::string> goodsDescription;
    std::optional<std::string> goodsPic;
    std::optional<std::string> goodsUnit;
    std::optional<Sku> defaultSku;
    // Null means the key was not sent; an empty list is a different value and is written back.
    std::optional<std::vector<Sku>> skuList;
    // Not optional, so reading fails without it.
    std::vector<std::string> categorys;
    std::optional<std::string> category;
    std::optional<std::vector<GoodsAttrInfo>> goodsAttrInfo;
    std::optional<bool> needWeight;
    std::optional<bool> limitBought;
    std::optional<bool> limitNum;
    std::optional<bool> recommendFlag;
    std::optional<Num> goodsSum;
    std::optional<Num> goodsSumAmt;

    static Product fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const Product&) const = default;
};
