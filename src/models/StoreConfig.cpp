/*
 * Maps the single cashierMode key both ways; an unset mode is written as null, because the key is
 * not visited with omitIfAbsent.
 */
#include "StoreConfig.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("cashierMode", r.cashierMode);
}

}  // namespace

StoreConfig StoreConfig::fromJson(JsonElement json) {
    return readRecord<StoreConfig>(json, "StoreConfig", visit<RecordReader, StoreConfig>);
}

Json StoreConfig::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const StoreConfig>);
}
