#include "UserInfo.h"

#include "RecordWriter.h"

UserInfo UserInfo::fromJson(JsonElement json) {
    RecordReader io(json, "UserInfo");
    UserInfo r;
    io("userId", r.userId, As::textForm);
    io("merCd", r.merCd);
    io("storeCd", r.storeCd);
    io("userName", r.userName);
    io("nickName", r.nickName);
    io("phonenumber", r.phonenumber);
    io("openid", r.openid);
    std::optional<std::string> deviceId;
    io("deviceId", deviceId);
    r.deviceId = deviceId.value_or("");
    io("ext5", r.ext5);
    if (!r.ext5) {
        r.ext5 = "";
    }
    return r;
}

Json UserInfo::toJson() const {
    RecordWriter io;
    io("userId", userId);
    io("merCd", merCd);
    io("storeCd", storeCd);
    io("userName", userName);
    io("nickName", nickName);
    io("phonenumber", phonenumber);
    io("openid", openid);
    io("deviceId", deviceId);
    io("ext5", ext5);
    return std::move(io.json);
}

UserInfo UserInfo::empty() {
    UserInfo user;
    user.userId = "";
    user.openid = "";
    return user;
}
