#pragma once

#include "models/Product.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace testing {

// A variant as the catalogue lists it: always in stock.
inline Sku variant(int64_t ind, const char* name, Num sell, Num member, bool isDefault = false) {
    return Sku{ind, name, 99, sell, member, isDefault};
}

// Where a dish is listed and what may be chosen with it; what is left out, the dish does not have.
struct Shelf {
    std::optional<std::string> category = {};
    std::vector<std::string> categorys = {};
    std::vector<GoodsAttrInfo> choices = {};
};

// A dish with these variants, the first its default one; with none it has neither.
inline Product dish(int64_t ind, const char* name, std::vector<Sku> variants, Shelf shelf = {}) {
    Product p;
    p.ind = ind;
    p.goodsName = name;
    p.category = std::move(shelf.category);
    p.categorys = std::move(shelf.categorys);
    if (!variants.empty()) {
        p.defaultSku = variants.front();
        p.skuList = std::move(variants);
    }
    if (!shelf.choices.empty()) {
        p.goodsAttrInfo = std::move(shelf.choices);
    }
    return p;
}

// Most dishes of the tests: "标准" (ind × 10, the default) at a price and a member price in whole yuan,
// then any further variants.
inline Product dish(int64_t ind, const char* name, int64_t price, int64_t member, Shelf shelf = {},
                    std::vector<Sku> more = {}) {
    std::vector<Sku> variants{variant(ind * 10, "标准", Num::ofInt(price), Num::ofInt(member), true)};
    variants.insert(variants.end(), more.begin(), more.end());
    return dish(ind, name, std::move(variants), std::move(shelf));
}

// The dish as the stand-in's catalogue takes it.
inline QJsonObject catalogueJson(const Product& product) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(product.toJson().dump())).object();
}

}  // namespace testing
