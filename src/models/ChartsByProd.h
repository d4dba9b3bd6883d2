#pragma once

#include "RecordIO.h"

// The totals of one day, by product line. Every key is required.
struct ChartsByProd {
    std::string date;
    int64_t totalCount = 0;
    Num totalAmt;
    int64_t hy1005Count = 0;
    Num hy1005Amt;
    int64_t hy1004Count = 0;
    Num hy1004Amt;
    int64_t hy1003Count = 0;
    Num hy1003Amt;

    static ChartsByProd fromJson(JsonElement json);
    // The amounts leave as number texts ("12.5"), so the output does not read back as is.
    Json toJson() const;
    bool operator==(const ChartsByProd&) const = default;
};
