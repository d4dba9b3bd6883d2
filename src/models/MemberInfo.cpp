#include "MemberInfo.h"

#include "RecordWriter.h"

MemberInfo MemberInfo::fromJson(JsonElement json) {
    RecordReader io(json, "MemberInfo");
    MemberInfo r;
    io("memberCd", r.memberCd);
    io("memberTp", r.memberTp);
    io("merCd", r.merCd);
    io("storeCd", r.storeCd);
    io("proCd", r.proCd);
    io("realAuthFlag", r.realAuthFlag);
    io("memberStatus", r.memberStatus);
    io("loginPwd", r.loginPwd);
    io("loginPwdVdate", r.loginPwdVdate);
    io("payPwd", r.payPwd);
    io("payPwdFlag", r.payPwdFlag);
    io("pwdKey", r.pwdKey);
    io("phone", r.phone);
    io("wxOpenId", r.wxOpenId);
    io("memberName", r.memberName);
    io("alipayAppId", r.alipayAppId);
    io("memberEmail", r.memberEmail);
    io("memberBirthday", r.memberBirthday);
    io("otherAppId", r.otherAppId);
    io("memberSex", r.memberSex);
    io("idCard", r.idCard);
    io("addr", r.addr);
    io("regProductName", r.regProductName);
    io("remarks", r.remarks);
    io("ext2", r.ext2);
    io("ext3", r.ext3);
    io("ext4", r.ext4);
    io("revision", r.revision);
    io("createdBy", r.createdBy);
    io("createdTime", r.createdTime);
    io("updatedBy", r.updatedBy);
    io("updatedTime", r.updatedTime);
    io("integralBalance", r.integralBalance);
    io("moneyBalance", r.moneyBalance);
    io("memberLevelName", r.memberLevelName);
    return r;
}

Json MemberInfo::toJson() const {
    RecordWriter io;
    io("memberCd", memberCd);
    io("memberTp", memberTp);
    io("merCd", merCd);
    io("storeCd", storeCd);
    io("proCd", proCd);
    io("realAuthFlag", realAuthFlag);
    io("memberStatus", memberStatus);
    io("loginPwd", loginPwd);
    io("loginPwdVdate", loginPwdVdate);
    io("payPwd", payPwd);
    io("payPwdFlag", payPwdFlag);
    io("pwdKey", pwdKey);
    io("phone", phone);
    io("wxOpenId", wxOpenId);
    io("memberName", memberName);
    io("alipayAppId", alipayAppId);
    io("memberEmail", memberEmail);
    io("memberBirthday", memberBirthday);
    io("otherAppId", otherAppId);
    io("memberSex", memberSex);
    io("idCard", idCard);
    io("addr", addr);
    io("regProductName", regProductName);
    io("remarks", remarks);
    io("ext2", ext2);
    io("ext3", ext3);
    io("ext4", ext4);
    io("revision", revision);
    io("createdBy", createdBy);
    io("createdTime", createdTime);
    io("updatedBy", updatedBy);
    io("updatedTime", updatedTime);
    io("integralBalance", integralBalance);
    io("moneyBalance", moneyBalance);
    io("memberLevelName", memberLevelName);
    return std::move(io.json);
}
