#pragma once

#include "RecordIO.h"

// The day's totals; every member is required. Amounts are reals, whole numbers included.
struct WholeChart {
    int64_t newMemberCount = 0;
    int64_t refundOrderCount = 0;
    double refundAmt = 0;
    int64_t todaySuccessOrderCount = 0;
    double todaySuccessOrderAmt = 0;
    int64_t yesterdaySuccessOrderCount = 0;
    double yesterdaySuccessOrderAmt = 0;
    int64_t totalMemberCount = 0;

    static WholeChart fromJson(JsonElement json);
    Json toJson() const;
    // The advice prompt's text form: ends with a lone "}" and leaves totalMemberCount out.
    std::string toString() const;
    bool operator==(const WholeChart&) const = default;
};
