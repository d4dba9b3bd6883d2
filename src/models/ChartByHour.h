#pragma once

#include "RecordIO.h"

// The sales of one hour of the day.
struct ChartByHour {
    int64_t hour = 0;
    int64_t count = 0;
    Num amt;

    static ChartByHour fromJson(JsonElement json);
    Json toJson() const;
    // The log's text form: "ChartByHour{hour: …, count: …, amt: …}".
    std::string toString() const;
    bool operator==(const ChartByHour&) const = default;
};
