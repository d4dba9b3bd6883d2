/*
 * Moves a loyalty member between JSON and the record, one key per field. The single visit template
 * serves reader and writer, so a field added there takes part in both directions, while one left
 * out is neither read nor written.
 */
#include "MemberInfo.h"

#include "RecordWriter.h"

namespace {

template <class IO, class R>
void visit(IO& io, R& r) {
    io("memberCd", r.memberCd);
    io("memberTp", r.memberTp);
    io("merCd", r.merCd);
    io("storeCd", r.storeCd);
    io("proCd", r.proCd);
    io("realAuthFlag", r.realAuthFlag);
    io("memberStatus", r.memberStatus);
    // The password fields pass through like the others, so the output of toJson() contains them.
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
    // The balances are Num values, so the difference between 100 and 100.0 is kept in the record.
    io("integralBalance", r.integralBalance);
    io("moneyBalance", r.moneyBalance);
    io("memberLevelName", r.memberLevelName);
}

}  // namespace

MemberInfo MemberInfo::fromJson(JsonElement json) {
    // The instance is named explicitly because a template cannot be passed on without choosing its
    // reader and record types.
    return readRecord<MemberInfo>(json, "MemberInfo", visit<RecordReader, MemberInfo>);
}

Json MemberInfo::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const MemberInfo>);
}
