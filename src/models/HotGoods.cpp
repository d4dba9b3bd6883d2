/*
 * Converts a best-selling dish to and from JSON through visit, and into the sentence used in the
 * advice prompt.
 */
#include "HotGoods.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("goodsName", r.goodsName);
    io("sellCount", r.sellCount);
    io("sellAmt", r.sellAmt);
    io("ratio", r.ratio);
}

// Gives an empty optional the visible text "null", so a missing count reads "销量: null".
template <class T>
std::string orNull(const std::optional<T>& value) {
    return value ? numberText(*value) : std::string("null");
}

}  // namespace

HotGoods HotGoods::fromJson(JsonElement json) {
    return readRecord<HotGoods>(json, "HotGoods", visit<RecordReader, HotGoods>);
}

Json HotGoods::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const HotGoods>);
}

std::string HotGoods::toString() const {
    // The ratio is left out of the sentence; a real amount of 12 appears as "12.0".
    return "商品名: " + goodsName + ", 销量: " + orNull(sellCount) + ", 销售金额: " + orNull(sellAmt) + "。";
}
