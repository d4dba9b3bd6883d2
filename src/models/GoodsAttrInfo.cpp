/*
 * Converts an attribute group, with its list of values, to and from JSON through one visit
 * template.
 */
#include "GoodsAttrInfo.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("groupName", r.groupName);
    io("groupId", r.groupId);
    io("valueList", r.valueList);
    io("attrType", r.attrType);
}

}  // namespace

GoodsAttrInfo GoodsAttrInfo::fromJson(JsonElement json) {
    return readRecord<GoodsAttrInfo>(json, "GoodsAttrInfo", visit<RecordReader, GoodsAttrInfo>);
}

Json GoodsAttrInfo::toJson() const {
    // The writer's instance takes a const record, so the template must not assign to r.
    return writeRecord(*this, visit<RecordWriter, const GoodsAttrInfo>);
}
