#pragma once

#include "RecordIO.h"

// The store's configuration: its cashier mode, "snake" or "table" (null: not chosen yet).
struct StoreConfig {
    std::optional<std::string> cashierMode;
    static StoreConfig fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const StoreConfig&) const = default;
};
