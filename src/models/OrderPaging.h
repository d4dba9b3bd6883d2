/*
 * Holds a page of orders with its paging counters.
 */
#pragma once

#include "OrderInf.h"
#include "RecordIO.h"

// One page of the order list.
struct OrderPaging {
    // The defaults serve pages built in code; reading throws when a counter is missing.
    int64_t total = 0;
    int64_t pageNum = 0;
    int64_t pageSize = 10;
    bool hasNextPage = true;
    int64_t pages = 1;
    std::vector<OrderInf> list;

    static OrderPaging fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const OrderPaging&) const = default;
};
