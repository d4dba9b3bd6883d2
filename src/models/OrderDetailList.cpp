/*
 * Maps the full order line to and from JSON through one field list that serves both directions.
 * fromJson runs the list with a RecordReader and toJson with a RecordWriter, so a key added to the
 * list is both read and written.
 */
#include "OrderDetailList.h"

#include "RecordWriter.h"

namespace {

// R is the plain struct when reading and const when writing, so the writing pass cannot change the
// record.
template <class IO, class R>
void visit(IO& io, R& r) {
    io("ind", r.ind);
    io("merCd", r.merCd);
    io("storeCd", r.storeCd);
    io("merOrderNo", r.merOrderNo);
    io("payStatus", r.payStatus);
    io("goodsInd", r.goodsInd);
    io("goodsType", r.goodsType);
    io("goodsName", r.goodsName);
    // Kept as the text it arrives as, not decoded as in OrderDetail; an object here fails the
    // read.
    io("goodsSuk", r.goodsSuk);
    io("goodsSkuVO", r.goodsSkuVO);
    io("goodsAttrsVO", r.goodsAttrsVO);
    io("goodsAttrs", r.goodsAttrs);
    io("goodsUnit", r.goodsUnit);
    io("goodsSum", r.goodsSum);
    io("goodsOrgPrice", r.goodsOrgPrice);
    io("goodsTruePrice", r.goodsTruePrice);
    io("goodsSumAmt", r.goodsSumAmt);
    // The textForm fields take a number or a text alike and never fail on a missing key.
    io("discountAmt", r.discountAmt, As::textForm);
    io("goodsAmt", r.goodsAmt, As::textForm);
    io("goodsOutWindow", r.goodsOutWindow);
    io("supplierId", r.supplierId);
    io("orderDesc", r.orderDesc);
    io("scheduleInd", r.scheduleInd);
    io("scheduleName", r.scheduleName);
    io("memberCd", r.memberCd);
    io("workerNo", r.workerNo);
    io("ext1", r.ext1, As::textForm);
    io("ext2", r.ext2);
    io("ext3", r.ext3);
    io("ext4", r.ext4);
    io("ext5", r.ext5);
    io("ext6", r.ext6);
    io("waimaiFee", r.waimaiFee);
    io("revision", r.revision);
    io("createdBy", r.createdBy);
    io("createdTime", r.createdTime);
    io("updatedBy", r.updatedBy);
    io("updatedTime", r.updatedTime);
    io("goodsPic", r.goodsPic);
}

}  // namespace

OrderDetailList OrderDetailList::fromJson(JsonElement json) {
    return readRecord<OrderDetailList>(json, "OrderDetailList", visit<RecordReader, OrderDetailList>);
}

Json OrderDetailList::toJson() const {
    return writeRecord(*this, visit<RecordWriter, const OrderDetailList>);
}
