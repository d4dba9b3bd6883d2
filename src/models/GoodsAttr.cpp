/*
 * Converts one attribute value to and from JSON through a single visit template that serves both
 * the reader and the writer.
 */
#include "GoodsAttr.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("valueName", r.valueName);
    io("valuePrice", r.valuePrice);
    io("id", r.id);
    // Reading turns an empty flag into false. The branch is chosen at compile time because the
    // writer's record is const and could not be assigned to.
    if constexpr (std::is_same_v<IO, RecordReader>) {
        std::optional<bool> isDefault;
        io("isDefault", isDefault);
        r.isDefault = isDefault.value_or(false);
    } else {
        io("isDefault", r.isDefault);
    }
}

}  // namespace

GoodsAttr GoodsAttr::fromJson(JsonElement json) {
    return readRecord<GoodsAttr>(json, "GoodsAttr", visit<RecordReader, GoodsAttr>);
}

Json GoodsAttr::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const GoodsAttr>);
}
