/*
 * Converts the user record through one visit function, with deviceId and ext5 made lenient on
 * reading.
 */
#include "UserInfo.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    // A numeric id 12 reads as "12".
    io("userId", r.userId, As::textForm);
    io("merCd", r.merCd);
    io("storeCd", r.storeCd);
    io("userName", r.userName);
    io("nickName", r.nickName);
    io("phonenumber", r.phonenumber);
    io("openid", r.openid);
    // Decided at compile time: the writer visits a const UserInfo, for which the assignment to
    // deviceId would not compile.
    if constexpr (std::is_same_v<IO, RecordReader>) {
        // Absent or null reads as an empty text.
        std::optional<std::string> deviceId;
        io("deviceId", deviceId);
        r.deviceId = deviceId.value_or("");
    } else {
        io("deviceId", r.deviceId);
    }
    io("ext5", r.ext5);
}

}  // namespace

UserInfo UserInfo::fromJson(JsonElement json) {
    UserInfo r = readRecord<UserInfo>(json, "UserInfo", visit<RecordReader, UserInfo>);
    // Absent or null reads as ""; only UserInfo::empty() has no safe password.
    if (!r.ext5) {
        r.ext5 = "";
    }
    return r;
}

Json UserInfo::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const UserInfo>);
}

// ext5 is written as null, which fromJson turns into "", so this user differs after a round trip.
UserInfo UserInfo::empty() {
    UserInfo user;
    user.userId = "";
    user.openid = "";
    return user;
}
