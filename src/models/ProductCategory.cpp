/*
 * Maps a catalogue category to and from JSON with one shared field list.
 */
#include "ProductCategory.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    // None of the three fields is optional, so a missing or null key fails the read.
    io("id", r.id);
    io("level", r.level);
    io("name", r.name);
}

}  // namespace

ProductCategory ProductCategory::fromJson(JsonElement json) {
    return readRecord<ProductCategory>(json, "ProductCategory", visit<RecordReader, ProductCategory>);
}

Json ProductCategory::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const ProductCategory>);
}
