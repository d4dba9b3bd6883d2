/*
 * Turns one order line from JSON into the working struct and back, and builds a line from a
 * catalogue product. Reading passes each key through RecordReader, which throws RecordError when a
 * value breaks the rule for its field's type, so a line is read whole or not at all. The two
 * conversions do not mirror each other: goodsTruePrice is read but not written, and the text
 * copies goodsAttrsVO and goodsSukVO are written but not read.
 */
#include "OrderDetail.h"

#include "Product.h"
#include "RecordWriter.h"

namespace {

// goodsAttrs and goodsSuk arrive as JSON texts inside the line.
template <class Decode>
void readNested(RecordReader& io, const char* key, Decode decode) {
    // Absent and null both leave the target field unset.
    auto value = io.optional(key);
    if (!value) {
        return;
    }
    std::string_view text;
    if (value->get_string().get(text) != simdjson::SUCCESS) {
        io.fail(key, "is not a text");
    }
    // A simdjson parser holds one document at a time, and the outer line still lives in another
    // parser, so the nested text needs its own. The element is valid until this parser's next
    // parse; decode must copy what it keeps.
    thread_local simdjson::dom::parser nested;
    JsonElement element;
    // The last argument lets simdjson copy the text into a padded buffer, since this view promises
    // no spare bytes after its end.
    if (nested.parse(text.data(), text.size(), true).get(element) != simdjson::SUCCESS) {
        io.fail(key, "is not a JSON text");
    }
    decode(element);
}

}  // namespace

// Fields that are neither optional nor read as textForm must be present and not null, or the read
// throws. Two differ: minusGoodsSum is guarded below, and ext1 becomes a JSON null when absent.
OrderDetail OrderDetail::fromJson(JsonElement json) {
    RecordReader io(json, "OrderDetail");
    OrderDetail r;
    io("createdBy", r.createdBy);
    io("createdTime", r.createdTime);
    // A number or a text is accepted and kept as text; absent or null gives the word "null", the
    // same as the field's default.
    io("discountAmt", r.discountAmt, As::textForm);
    io("ext1", r.ext1);
    io("ext2", r.ext2);
    io("ext3", r.ext3);
    io("ext4", r.ext4);
    io("ext5", r.ext5);
    io("ext6", r.ext6);
    io("goodsAmt", r.goodsAmt, As::textForm);
    readNested(io, "goodsAttrs",
               [&](JsonElement element) { r.goodsAttrs = io.list<GoodsAttr>(element, "goodsAttrs"); });
    io("goodsInd", r.goodsInd);
    io("goodsName", r.goodsName);
    io("goodsOrgPrice", r.goodsOrgPrice, As::textForm);
    io("goodsOutWindow", r.goodsOutWindow);
    io("goodsPic", r.goodsPic);
    readNested(io, "goodsSuk", [&](JsonElement element) { r.goodsSuk = GoodsSku::fromJson(element); });
    io("goodsSum", r.goodsSum);
    // The double overload throws on a missing key, so this check keeps the default 0 for lines
    // without the key.
    if (io.optional("minusGoodsSum")) {
        io("minusGoodsSum", r.minusGoodsSum);
    }
    io("goodsSumAmt", r.goodsSumAmt);
    io("goodsTruePrice", r.goodsTruePrice);
    io("goodsType", r.goodsType);
    io("goodsUnit", r.goodsUnit);
    io("ind", r.ind);
    io("memberCd", r.memberCd);
    io("merCd", r.merCd);
    io("merOrderNo", r.merOrderNo);
    io("orderDesc", r.orderDesc);
    io("payStatus", r.payStatus);
    io("revision", r.revision);
    io("scheduleInd", r.scheduleInd);
    io("scheduleName", r.scheduleName);
    io("storeCd", r.storeCd);
    io("supplierId", r.supplierId);
    io("updatedBy", r.updatedBy);
    io("updatedTime", r.updatedTime);
    io("waimaiFee", r.waimaiFee);
    io("workerNo", r.workerNo);
    return r;
}

Json OrderDetail::toJson() const {
    RecordWriter io;
    io("createdBy", createdBy);
    io("createdTime", createdTime);
    io("discountAmt", discountAmt);
    io("ext1", ext1);
    io("ext2", ext2);
    io("ext3", ext3);
    io("ext4", ext4);
    io("ext5", ext5);
    io("ext6", ext6);
    io("goodsAmt", goodsAmt);
    io("goodsInd", goodsInd);
    io("goodsName", goodsName);
    io("goodsOrgPrice", goodsOrgPrice);
    io("goodsOutWindow", goodsOutWindow);
    io("goodsPic", goodsPic);
    io("goodsSum", goodsSum);
    io("minusGoodsSum", minusGoodsSum);
    io("goodsSumAmt", goodsSumAmt);
    io("goodsUnit", goodsUnit);
    io("ind", ind);
    io("goodsType", goodsType);
    io("memberCd", memberCd);
    io("merCd", merCd);
    io("merOrderNo", merOrderNo);
    io("orderDesc", orderDesc);
    io("payStatus", payStatus);
    io("revision", revision);
    io("scheduleInd", scheduleInd);
    io("scheduleName", scheduleName);
    io("storeCd", storeCd);
    io("supplierId", supplierId);
    io("updatedBy", updatedBy);
    io("updatedTime", updatedTime);
    io("waimaiFee", waimaiFee);
    io("workerNo", workerNo);
    io("goodsAttrsVO", goodsAttrsVO);
    io("goodsSukVO", goodsSukVO);
    io("goodsAttrs", goodsAttrs);
    // The key is written only when a variant is set.
    if (goodsSuk) {
        io("goodsSuk", *goodsSuk);
    }
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // JSON tree would be copied.
    return std::move(io.json);
}

std::string OrderDetail::toString() const {
    auto orNull = [](const std::optional<std::string>& text) { return text ? *text : std::string("null"); };
    return "merOrderNo " + merOrderNo + "\n goodsName " + goodsName + "\n  goodsSumAmt " +
           numberText(goodsSumAmt) + " \n goodsSum " + numberText(goodsSum) + "\n goodsPic " +
           orNull(goodsPic) + " \n goodsUnit " + goodsUnit + "\n goodsAttrs " +
           toJsonValue(goodsAttrs).dump() + "\n goodsSuk " + toJsonValue(goodsSuk).dump();
}

// Only the number, name and picture are taken over; a null name becomes "". The amount texts stay
// "null" and the sums 0 until the caller sets them.
OrderDetail OrderDetail::fromProduct(const Product& product) {
    OrderDetail line;
    line.goodsInd = product.ind;
    line.goodsName = product.goodsName.value_or("");
    line.goodsPic = product.goodsPic;
    return line;
}
