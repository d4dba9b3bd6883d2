/*
 * Reads and writes one day's totals, with the keys spelled out once per direction because amounts
 * are read as numbers but written as text. A new field has to be added to both lists.
 */
#include "ChartsByProd.h"

#include "RecordWriter.h"

ChartsByProd ChartsByProd::fromJson(JsonElement json) {
    RecordReader io(json, "ChartsByProd");
    ChartsByProd r;
    io("date", r.date);
    io("totalCount", r.totalCount);
    io("totalAmt", r.totalAmt);
    io("hy1005Count", r.hy1005Count);
    io("hy1005Amt", r.hy1005Amt);
    io("hy1004Count", r.hy1004Count);
    io("hy1004Amt", r.hy1004Amt);
    io("hy1003Count", r.hy1003Count);
    io("hy1003Amt", r.hy1003Amt);
    return r;
}

Json ChartsByProd::toJson() const {
    RecordWriter io;
    io("date", date);
    io("totalCount", totalCount);
    // An integer 12 leaves as "12" and a real as "12.0"; the counts stay JSON numbers.
    io("totalAmt", numberText(totalAmt));
    io("hy1005Count", hy1005Count);
    io("hy1005Amt", numberText(hy1005Amt));
    io("hy1004Count", hy1004Count);
    io("hy1004Amt", numberText(hy1004Amt));
    io("hy1003Count", hy1003Count);
    io("hy1003Amt", numberText(hy1003Amt));
    return std::move(io.json);
}
