/*
 * Holds a loyalty member as received, with optional fields throughout so that an absent value
 * stays distinct from an empty text or a zero. Whether the record stands for a real member is
 * decided by isMember() alone, so callers test that before relying on the other fields.
 */
#pragma once

#include "RecordIO.h"

// A loyalty member. A member whose memberCd is null counts as no member.
struct MemberInfo {
    // Only its presence counts for isMember(): an empty text still makes a member.
    std::optional<std::string> memberCd;
    std::optional<std::string> memberTp;
    std::optional<std::string> merCd;
    std::optional<std::string> storeCd;
    std::optional<std::string> proCd;
    std::optional<std::string> realAuthFlag;
    std::optional<std::string> memberStatus;
    std::optional<std::string> loginPwd;
    std::optional<std::string> loginPwdVdate;
    std::optional<std::string> payPwd;
    std::optional<std::string> payPwdFlag;
    std::optional<std::string> pwdKey;
    std::optional<std::string> phone;
    std::optional<std::string> wxOpenId;
    std::optional<std::string> memberName;
    std::optional<std::string> alipayAppId;
    std::optional<std::string> memberEmail;
    // Kept as text, like the created and updated times; the record does not check that it is a
    // date.
    std::optional<std::string> memberBirthday;
    std::optional<std::string> otherAppId;
    std::optional<std::string> memberSex;
    std::optional<std::string> idCard;
    std::optional<std::string> addr;
    std::optional<std::string> regProductName;
    std::optional<std::string> remarks;
    std::optional<std::string> ext2;
    std::optional<std::string> ext3;
    std::optional<std::string> ext4;
    std::optional<int64_t> revision;
    std::optional<std::string> createdBy;
    std::optional<std::string> createdTime;
    std::optional<std::string> updatedBy;
    std::optional<std::string> updatedTime;
    // Num remembers whether an integer or a real arrived, and the comparison below sees 100 and
    // 100.0 as different.
    std::optional<Num> integralBalance;
    std::optional<Num> moneyBalance;
    std::optional<std::string> memberLevelName;

    static MemberInfo fromJson(JsonElement json);
    Json toJson() const;
    // Compares field by field, so two records with the same memberCd but another balance are
    // unequal.
    bool operator==(const MemberInfo&) const = default;

    bool isMember() const { return memberCd.has_value(); }
};
