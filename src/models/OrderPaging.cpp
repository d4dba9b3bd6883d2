/*
 * Maps one page of orders to and from JSON with a field list shared by both directions.
 */
#include "OrderPaging.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    // The counters may arrive as reals: 2.0 reads as 2, and 2.7 also as 2.
    io("total", r.total, As::truncate);
    io("pageNum", r.pageNum, As::truncate);
    io("pageSize", r.pageSize, As::truncate);
    io("hasNextPage", r.hasNextPage);
    io("pages", r.pages, As::truncate);
    io("list", r.list);
}

}  // namespace

OrderPaging OrderPaging::fromJson(JsonElement json) {
    return readRecord<OrderPaging>(json, "OrderPaging", visit<RecordReader, OrderPaging>);
}

Json OrderPaging::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const OrderPaging>);
}
