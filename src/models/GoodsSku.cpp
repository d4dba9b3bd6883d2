/*
 * Builds the variant snapshot of an order line from JSON or from a Sku, and writes it back.
 * Reading is done by hand because the id may be a number or a text, the prices go through
 * parseDecimal, and several fields have fallbacks.
 */
#include "GoodsSku.h"

#include "RecordWriter.h"

#include <charconv>

GoodsSku GoodsSku::fromJson(JsonElement json) {
    RecordReader io(json, "GoodsSku");
    GoodsSku r;
    // When there is no id, the default -1 stays.
    if (auto id = io.optional("goodsSkuId")) {
        std::string_view text;
        if (id->is_int64()) {
            r.goodsSkuId = id->get_int64().value_unsafe();
        } else if (id->get_string().get(text) == simdjson::SUCCESS) {
            // std::from_chars takes neither leading blanks nor a plus sign, so both are skipped by
            // hand: " +42 " reads as 42.
            while (!text.empty() && text.front() == ' ') {
                text.remove_prefix(1);
            }
            while (!text.empty() && text.back() == ' ') {
                text.remove_suffix(1);
            }
            const char* first = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
            const auto result = std::from_chars(first, text.data() + text.size(), r.goodsSkuId);
            // The parse has to reach the end of the text, otherwise "12a" would pass as 12. Empty
            // and overflowing texts fail here too.
            if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
                io.fail("goodsSkuId", "is not a decimal integer");
            }
        } else {
            io.fail("goodsSkuId", "is not an integer");
        }
    }
    std::string sellText;
    io("sellPrice", sellText, As::textForm);
    // "12" becomes an integer price and "12.50" a real one.
    if (!parseDecimal(sellText, r.sellPrice)) {
        io.fail("sellPrice", "is not a decimal number");
    }
    if (io.optional("memberPrice")) {
        std::string memberText;
        io("memberPrice", memberText, As::textForm);
        if (!parseDecimal(memberText, r.memberPrice)) {
            io.fail("memberPrice", "is not a decimal number");
        }
    } else {
        // The fallback copies the price parsed above, so sellPrice has to be read first.
        r.memberPrice = r.sellPrice;
    }
    std::optional<std::string> skuName;
    io("skuName", skuName);
    // Without a name the default "套餐" stays.
    if (skuName) {
        r.skuName = *skuName;
    }
    return r;
}

GoodsSku GoodsSku::fromSku(const Sku& sku) {
    // The values are matched to the fields by position, so this order has to follow the
    // declaration.
    return {sku.ind, sku.skuName, sku.sellPrice, sku.memberPrice};
}

Json GoodsSku::toJson() const {
    RecordWriter io;
    io("goodsSkuId", goodsSkuId);
    io("skuName", skuName);
    io("sellPrice", sellPrice);
    io("memberPrice", memberPrice);
    return std::move(io.json);
}
