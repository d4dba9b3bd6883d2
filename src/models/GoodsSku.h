#pragma once

#include "RecordIO.h"
#include "Sku.h"

// The snapshot of the chosen variant inside an order line.
struct GoodsSku {
    int64_t goodsSkuId = -1;
    std::string skuName = "套餐";
    Num sellPrice;
    Num memberPrice;

    static GoodsSku fromJson(JsonElement json);
    static GoodsSku fromSku(const Sku& sku);
    Json toJson() const;
    bool operator==(const GoodsSku&) const = default;
};
