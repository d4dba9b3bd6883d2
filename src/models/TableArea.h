/*
 * Value type for one area, compared field by field; both keys are required.
 */
#pragma once

#include "RecordIO.h"

// A dining area.
struct TableArea {
    int64_t ind = 0;
    std::string areaName;
    static TableArea fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const TableArea&) const = default;
};
