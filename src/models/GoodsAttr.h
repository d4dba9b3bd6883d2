#pragma once

#include "RecordIO.h"

// One value of an attribute group: a way of cooking or an extra ingredient.
struct GoodsAttr {
    std::string valueName;
    Num valuePrice;
    int64_t id = 0;
    bool isDefault = false;
    static GoodsAttr fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const GoodsAttr&) const = default;
};
