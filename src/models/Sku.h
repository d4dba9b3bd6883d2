/*
 * Plain value type for one variant; no field is optional, so a read needs all six keys, present
 * and not null.
 */
#pragma once

#include "RecordIO.h"

// One sellable variant of a product.
struct Sku {
    int64_t ind = 0;
    std::string skuName;
    int64_t stockNum = 0;
    Num sellPrice;
    Num memberPrice;
    bool defFlag = false;
    static Sku fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const Sku&) const = default;
};
