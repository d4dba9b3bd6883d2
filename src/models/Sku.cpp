/*
 * Reads and writes a Sku through one visit function, so keys, their order and the field types stay
 * the same in both directions.
 */
#include "Sku.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("ind", r.ind);
    io("skuName", r.skuName);
    io("stockNum", r.stockNum);
    io("sellPrice", r.sellPrice);
    io("memberPrice", r.memberPrice);
    io("defFlag", r.defFlag);
}

}  // namespace

Sku Sku::fromJson(JsonElement json) {
    return readRecord<Sku>(json, "Sku", visit<RecordReader, Sku>);
}

Json Sku::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const Sku>);
}
