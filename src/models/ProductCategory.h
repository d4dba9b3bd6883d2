#pragma once

#include "RecordIO.h"

// A category tab of the catalogue.
struct ProductCategory {
    std::string id;
    Num level;
    std::string name;
    static ProductCategory fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const ProductCategory&) const = default;
};
