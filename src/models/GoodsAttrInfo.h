/*
 * Declares a product's attribute group, which holds its GoodsAttr values directly, so copying or
 * comparing a group covers the whole list.
 */
#pragma once

#include "GoodsAttr.h"
#include "RecordIO.h"
// An attribute group of a product.
struct GoodsAttrInfo {
    std::string groupName;
    std::string groupId;
    std::vector<GoodsAttr> valueList;
    std::string attrType;
    static GoodsAttrInfo fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const GoodsAttrInfo&) const = default;
};
