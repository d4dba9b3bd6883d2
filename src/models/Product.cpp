/*
 * Reads and writes a catalogue product with its variants and attributes. The two key lists are
 * separate because writing leaves out some unset keys; a new field belongs in both.
 */
#include "Product.h"

#include "RecordWriter.h"

Product Product::fromJson(JsonElement json) {
    RecordReader io(json, "Product");
    Product r;
    io("ind", r.ind);
    io("goodsName", r.goodsName);
    io("goodsDescription", r.goodsDescription);
    io("goodsPic", r.goodsPic);
    io("goodsUnit", r.goodsUnit);
    io("defaultSku", r.defaultSku);
    io("skuList", r.skuList);
    // With ind, one of the two keys that must be present: a product with no categories has to send
    // an empty list, not null.
    io("categorys", r.categorys);
    io("category", r.category);
    io("goodsAttrInfo", r.goodsAttrInfo);
    io("needWeight", r.needWeight);
    io("limitBought", r.limitBought);
    io("limitNum", r.limitNum);
    io("recommendFlag", r.recommendFlag);
    io("goodsSum", r.goodsSum);
    io("goodsSumAmt", r.goodsSumAmt);
    return r;
}

Json Product::toJson() const {
    RecordWriter io;
    io("ind", ind);
    io("goodsName", goodsName);
    io("goodsDescription", goodsDescription);
    io("goodsPic", goodsPic);
    io("goodsUnit", goodsUnit);
    io("category", category);
    // An unset variant, variant list or attribute list leaves its key out of the output
    // altogether.
    if (defaultSku) {
        io("defaultSku", *defaultSku);
    }
    if (skuList) {
        io("skuList", *skuList);
    }
    io("categorys", categorys);
    if (goodsAttrInfo) {
        io("goodsAttrInfo", *goodsAttrInfo);
    }
    io("needWeight", needWeight);
    io("limitBought", limitBought);
    io("limitNum", limitNum);
    io("recommendFlag", recommendFlag);
    io("goodsSum", goodsSum);
    io("goodsSumAmt", goodsSumAmt);
    return std::move(io.json);
}
