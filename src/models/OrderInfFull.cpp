/*
 * Maps the complete order record to and from JSON with one field list shared by both directions.
 * Reading then corrects one field, discountAmt, whose absent form differs here from the other
 * records. Writing has no such step and passes the record straight through the list.
 */
#include "OrderInfFull.h"

#include "RecordWriter.h"

namespace {

// Each literal is the exact key looked up in the JSON, so its spelling must match the data and not
// just the member. Whether a key may be missing follows from the member's type. RecordReader
// starts each search after the last key found, so an order close to the data's keeps lookups
// short.
template <class IO, class R>
void visit(IO& io, R& r) {
    // The only key passed with omitIfAbsent; keep the flag if the list is reordered.
    io("orderDetailList", r.orderDetailList, As::omitIfAbsent);
    io("timestamp", r.timestamp);
    io("pwd", r.pwd);
    io("merchantOrderComment", r.merchantOrderComment);
    io("orderSource", r.orderSource);
    io("goodsSumAmt", r.goodsSumAmt);
    io("ind", r.ind);
    io("proId", r.proId);
    io("merCd", r.merCd);
    io("merMccCd", r.merMccCd);
    io("storeCd", r.storeCd);
    io("storeName", r.storeName);
    io("merOrderNo", r.merOrderNo);
    io("orderBsType", r.orderBsType);
    io("orderBsTypeStr", r.orderBsTypeStr);
    io("payType", r.payType);
    io("payTypeArr", r.payTypeArr);
    io("payTypeStr", r.payTypeStr);
    io("payStatus", r.payStatus);
    io("payStatusStr", r.payStatusStr);
    io("payOrderNo", r.payOrderNo);
    io("payDate", r.payDate);
    io("payTime", r.payTime);
    io("orderSettleTime", r.orderSettleTime);
    io("serviceFee", r.serviceFee);
    io("orderSumAmt", r.orderSumAmt);
    io("orderAmt", r.orderAmt);
    // Text form accepts a number or a text, but gives the word "null" for a missing key; fromJson
    // replaces that afterwards.
    io("discountAmt", r.discountAmt, As::textForm);
    io("discountInfo", r.discountInfo);
    io("ponumAmt", r.ponumAmt);
    io("payDiscountAmt", r.payDiscountAmt);
    io("couponCds", r.couponCds);
    io("couponSta", r.couponSta);
    io("couponMsg", r.couponMsg);
    io("couponTime", r.couponTime);
    io("orderDesc", r.orderDesc);
    io("orderWindDesc", r.orderWindDesc);
    io("workerNo", r.workerNo);
    io("memberCd", r.memberCd);
    io("memberName", r.memberName);
    io("memberPhone", r.memberPhone);
    io("memberOpenId", r.memberOpenId);
    io("memberAppId", r.memberAppId);
    io("erid", r.erid);
    io("scheduleInd", r.scheduleInd);
    io("scheduleName", r.scheduleName);
    io("batchNo", r.batchNo);
    io("ext1", r.ext1);
    io("ext2", r.ext2);
    io("ext3", r.ext3);
    io("ext4", r.ext4);
    io("ext5", r.ext5);
    io("ext6", r.ext6);
    io("revision", r.revision);
    io("createdBy", r.createdBy);
    io("createdTime", r.createdTime);
    io("updatedBy", r.updatedBy);
    io("updatedTime", r.updatedTime);
    io("userNum", r.userNum);
    io("goodsStatus", r.goodsStatus);
    io("isWaimaiOrder", r.isWaimaiOrder);
    io("isNeedMerchantDelivery", r.isNeedMerchantDelivery);
    io("isNeedConfirm", r.isNeedConfirm);
    io("waimaiFee", r.waimaiFee);
    io("tableName", r.tableName);
    io("tableInd", r.tableInd);
    io("couponAmt", r.couponAmt);
    io("payCouponAmt", r.payCouponAmt);
    io("workerName", r.workerName);
    io("createdTimeFormat", r.createdTimeFormat);
    io("orderSettleTimeFormat", r.orderSettleTimeFormat);
    io("orderCount", r.orderCount);
    io("areaName", r.areaName);
    io("queryOrderTimeBegin", r.queryOrderTimeBegin);
    io("queryOrderTimeEnd", r.queryOrderTimeEnd);
    io("signnumime", r.signnumime);
    io("signOutTime", r.signOutTime);
    io("trxId", r.trxId);
    io("refundSta", r.refundSta);
}

}  // namespace

// Runs the shared list first and fixes discountAmt second; the other order would let the list
// overwrite the fix.
OrderInfFull OrderInfFull::fromJson(JsonElement json) {
    OrderInfFull r = readRecord<OrderInfFull>(json, "OrderInfFull", visit<RecordReader, OrderInfFull>);
    // Absent or null reads as "" here, not "null".
    if (!RecordReader(json, "OrderInfFull").optional("discountAmt")) {
        // The field alone cannot tell a missing value from a sent text "null", so the JSON is
        // asked again. A sent text "null" stays, a JSON null becomes "".
        r.discountAmt = "";
    }
    return r;
}

Json OrderInfFull::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const OrderInfFull>);
}
