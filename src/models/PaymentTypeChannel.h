#pragma once

#include "RecordIO.h"

// A payment channel configured for the store. Every key is optional.
struct PaymentTypeChannel {
    std::optional<int64_t> ind;
    std::optional<std::string> merCd;
    std::optional<std::string> proCd;
    std::optional<std::string> txnType;
    std::optional<std::string> channelCd;
    std::optional<std::string> channelName;
    std::optional<std::string> channelNameShort;
    std::optional<std::string> channelDescription;
    std::optional<std::string> channelIconUrl;
    std::optional<int64_t> discountType;
    std::optional<std::string> discountName;
    std::optional<std::string> discountValue;
    std::optional<int64_t> status;
    std::optional<std::string> remarks;
    std::optional<int64_t> sortIndex;
    std::optional<std::string> ext1;
    std::optional<std::string> ext2;
    std::optional<std::string> ext3;
    std::optional<std::string> ext4;
    std::optional<std::string> ext5;
    // Audit fields: never read, always written as null.
    std::optional<std::string> createUser;
    std::optional<std::string> createTime;
    std::optional<std::string> updateUser;
    std::optional<std::string> updateTime;

    static PaymentTypeChannel fromJson(JsonElement json);
    Json toJson() const;
    // The log's text form: the JSON of toJson.
    std::string toString() const { return toJson().dump(); }
    bool operator==(const PaymentTypeChannel&) const = default;
};
