#pragma once

#include "RecordIO.h"

// One of the day's best-selling dishes.
struct HotGoods {
    std::string goodsName;
    std::optional<int64_t> sellCount;
    std::optional<Num> sellAmt;
    std::optional<Num> ratio;  // the bar's share, 0 to 1

    static HotGoods fromJson(JsonElement json);
    Json toJson() const;
    // The advice prompt's text form: "商品名: …, 销量: …, 销售金额: …。".
    std::string toString() const;
    bool operator==(const HotGoods&) const = default;
};
