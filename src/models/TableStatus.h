#pragma once

#include "RecordIO.h"

// A table with its present status and order.
struct TableStatus {
    int64_t tableInd = 0;
    std::string tableName;
    int64_t areaInd = 0;
    std::optional<std::string> tableStatus;
    std::optional<int64_t> orderCreateTime;
    std::optional<std::string> merOrderNo;
    std::optional<int64_t> userNum;
    std::optional<std::string> payStatus;
    static TableStatus fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const TableStatus&) const = default;

    // The placeholder while no table is chosen.
    static TableStatus empty();
};

#include <QMetaType>
// Route arguments carry a table.
Q_DECLARE_METATYPE(TableStatus)
