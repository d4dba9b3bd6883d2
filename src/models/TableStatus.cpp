/*
 * Converts a table record to and from JSON through one visit function, and builds the placeholder
 * table.
 */
#include "TableStatus.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    // Truncation matters for reading only: 3.7 reads as 3, and the writer ignores it.
    io("tableInd", r.tableInd, As::truncate);
    io("tableName", r.tableName);
    io("areaInd", r.areaInd, As::truncate);
    io("tableStatus", r.tableStatus);
    io("orderCreateTime", r.orderCreateTime, As::truncate);
    io("merOrderNo", r.merOrderNo);
    io("userNum", r.userNum, As::truncate);
    io("payStatus", r.payStatus);
}

}  // namespace

TableStatus TableStatus::fromJson(JsonElement json) {
    return readRecord<TableStatus>(json, "TableStatus", visit<RecordReader, TableStatus>);
}

Json TableStatus::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const TableStatus>);
}

TableStatus TableStatus::empty() {
    TableStatus table;
    // The fields not set here stay unset and are written as null.
    table.tableInd = -1;
    table.tableName = "";
    table.areaInd = -1;
    table.tableStatus = "";
    table.userNum = 1;
    return table;
}
