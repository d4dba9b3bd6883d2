/*
 * One visit function names both keys for reading and writing alike, so the two directions cannot
 * drift apart.
 */
#include "TableArea.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("ind", r.ind);
    io("areaName", r.areaName);
}

}  // namespace

TableArea TableArea::fromJson(JsonElement json) {
    return readRecord<TableArea>(json, "TableArea", visit<RecordReader, TableArea>);
}

Json TableArea::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const TableArea>);
}
