#include "OrderDetailList.h"

#include "RecordWriter.h"

OrderDetailList OrderDetailList::fromJson(JsonElement json) {
    RecordReader io(json, "OrderDetailList");
    OrderDetailList r;
    io("ind", r.ind);
    io("merCd", r.merCd);
    io("storeCd", r.storeCd);
    io("merOrderNo", r.merOrderNo);
    io("payStatus", r.payStatus);
    io("goodsInd", r.goodsInd);
    io("goodsType", r.goodsType);
    io("goodsName", r.goodsName);
    io("goodsSuk", r.goodsSuk);
    io("goodsSkuVO", r.goodsSkuVO);
    io("goodsAttrsVO", r.goodsAttrsVO);
    io("goodsAttrs", r.goodsAttrs);
    io("goodsUnit", r.goodsUnit);
    io("goodsSum", r.goodsSum);
    io("goodsOrgPrice", r.goodsOrgPrice);
    io("goodsTruePrice", r.goodsTruePrice);
    io("goodsSumAmt", r.goodsSumAmt);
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
    return r;
}

Json OrderDetailList::toJson() const {
    RecordWriter io;
    io("ind", ind);
    io("merCd", merCd);
    io("storeCd", storeCd);
    io("merOrderNo", merOrderNo);
    io("payStatus", payStatus);
    io("goodsInd", goodsInd);
    io("goodsType", goodsType);
    io("goodsName", goodsName);
    io("goodsSuk", goodsSuk);
    io("goodsSkuVO", goodsSkuVO);
    io("goodsAttrsVO", goodsAttrsVO);
    io("goodsAttrs", goodsAttrs);
    io("goodsUnit", goodsUnit);
    io("goodsSum", goodsSum);
    io("goodsOrgPrice", goodsOrgPrice);
    io("goodsTruePrice", goodsTruePrice);
    io("goodsSumAmt", goodsSumAmt);
    io("discountAmt", discountAmt);
    io("goodsAmt", goodsAmt);
    io("goodsOutWindow", goodsOutWindow);
    io("supplierId", supplierId);
    io("orderDesc", orderDesc);
    io("scheduleInd", scheduleInd);
    io("scheduleName", scheduleName);
    io("memberCd", memberCd);
    io("workerNo", workerNo);
    io("ext1", ext1);
    io("ext2", ext2);
    io("ext3", ext3);
    io("ext4", ext4);
    io("ext5", ext5);
    io("ext6", ext6);
    io("waimaiFee", waimaiFee);
    io("revision", revision);
    io("createdBy", createdBy);
    io("createdTime", createdTime);
    io("updatedBy", updatedBy);
    io("updatedTime", updatedTime);
    io("goodsPic", goodsPic);
    return std::move(io.json);
}
