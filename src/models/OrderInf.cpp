/*
 * Reads and writes an order together with its lines, each line going through OrderDetail. Reading
 * and writing have separate key lists because they differ: payTime, payDate and tableName are read
 * but not written back. A new field therefore has to be added in both places.
 */
#include "OrderInf.h"

#include "RecordWriter.h"

OrderInf OrderInf::fromJson(JsonElement json) {
    RecordReader io(json, "OrderInf");
    OrderInf r;
    // Reading into a plain vector instead of the optional field makes the key required; an order
    // without its lines is refused.
    std::vector<OrderDetail> lines;
    io("orderDetailList", lines);
    r.orderDetailList = std::move(lines);
    io("merOrderNo", r.merOrderNo);
    io("orderDesc", r.orderDesc);
    io("orderSumAmt", r.orderSumAmt);
    io("createdTime", r.createdTime);
    io("payTime", r.payTime);
    io("payDate", r.payDate);
    io("discountAmt", r.discountAmt);
    io("orderAmt", r.orderAmt);
    io("discountInfo", r.discountInfo);
    io("memberCd", r.memberCd);
    io("payType", r.payType);
    io("payStatus", r.payStatus);
    io("memberName", r.memberName);
    io("memberPhone", r.memberPhone);
    io("memberOpenId", r.memberOpenId);
    io("memberAppId", r.memberAppId);
    io("tableName", r.tableName);
    // A present tableId that is not an integer makes the whole read fail, while absent or null
    // passes.
    std::optional<int64_t> tableId;  // checked, not kept
    io("tableId", tableId);
    io("erid", r.erid);
    io("ext1", r.ext1);
    io("ext2", r.ext2);
    io("ext3", r.ext3);
    io("ext4", r.ext4);
    io("ext5", r.ext5);
    io("orderWindDesc", r.orderWindDesc);
    io("refundSta", r.refundSta);
    return r;
}

Json OrderInf::toJson() const {
    RecordWriter io;
    // A null list leaves the key out, whereas an empty list is still written.
    if (orderDetailList) {
        io("orderDetailList", *orderDetailList);
    }
    io("merOrderNo", merOrderNo);
    io("orderDesc", orderDesc);
    io("orderSumAmt", orderSumAmt);
    io("discountAmt", discountAmt);
    io("orderAmt", orderAmt);
    io("discountInfo", discountInfo);
    io("payType", payType);
    io("payStatus", payStatus);
    io("memberCd", memberCd);
    io("memberName", memberName);
    io("memberPhone", memberPhone);
    io("memberOpenId", memberOpenId);
    io("createdTime", createdTime);
    io("memberAppId", memberAppId);
    io("erid", erid);
    io("ext1", ext1);
    io("ext2", ext2);
    io("ext3", ext3);
    io("ext4", ext4);
    io("ext5", ext5);
    io("orderWindDesc", orderWindDesc);
    io("refundSta", refundSta);
    return std::move(io.json);
}
