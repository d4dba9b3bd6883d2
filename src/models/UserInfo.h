#pragma once

#include "RecordIO.h"

// The logged-in user.
struct UserInfo {
    std::string userId = "null";  // any value as its text
    std::string merCd;
    std::string storeCd;
    std::string userName;
    std::string nickName;
    std::string phonenumber;
    std::optional<std::string> openid;
    std::string deviceId;
    std::optional<std::string> ext5;  // the numeric safe password: never shown, masked in the log

    static UserInfo fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const UserInfo&) const = default;

    // The layout state's initial user: eight empty texts and no safe password.
    static UserInfo empty();
};
