#pragma once

#include "RecordIO.h"

// The newest application version reported by the update check.
struct AppVersion {
    std::optional<int64_t> ind;
    std::optional<std::string> productName;
    std::optional<std::string> version;
    std::optional<std::string> content;
    std::optional<bool> force;
    std::optional<std::string> apkUrl;
    std::optional<std::string> jumpUrl;
    std::optional<std::string> deviceBrand;
    // The ISO-8601 text of the parsed date-time; null when the received text was no date.
    std::optional<std::string> createTime;

    static AppVersion fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const AppVersion&) const = default;
};

// An ISO-8601 date-time in its canonical text (2024-08-22T11:39:59.000, with Z for UTC); none when it is no
// date.
std::optional<std::string> parseIsoDateTime(const std::string& text);
