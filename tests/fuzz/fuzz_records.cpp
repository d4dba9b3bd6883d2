// Arbitrary bytes into every record reader: each input reads or raises a record error, nothing else.
#include "models/AppVersion.h"
#include "models/ChartByHour.h"
#include "models/ChartsByProd.h"
#include "models/HotGoods.h"
#include "models/MemberInfo.h"
#include "models/OrderCodes.h"
#include "models/OrderInfFull.h"
#include "models/OrderPaging.h"
#include "models/PaymentTypeChannel.h"
#include "models/Product.h"
#include "models/ProductCategory.h"
#include "models/StoreConfig.h"
#include "models/TableArea.h"
#include "models/TableStatus.h"
#include "models/UserInfo.h"
#include "models/WholeChart.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads the element as T, dumps the record and reads that text again through recordFromText. A
// RecordError from either read ends the attempt quietly; any other exception leaves the fuzz
// target and stops the run.
template <class T>
void tryRead(JsonElement element) {
    try {
        const T record = T::fromJson(element);
        // What was read must also write and read back.
        (void)recordFromText<T>(record.toJson().dump());
    } catch (const RecordError&) {
    }
}

// The amounts leave as number texts: each must read back as the same number.
void tryDay(JsonElement element) {
    // The comparison is between numbers, not texts, so an amount of 12.5 may be written as "12.5"
    // or "12.50". Text that does not parse as a decimal aborts just as a different number does.
    try {
        const ChartsByProd day = ChartsByProd::fromJson(element);
        const Json written = day.toJson();
        for (const auto& [key, amount] :
             {std::pair{"totalAmt", day.totalAmt}, std::pair{"hy1005Amt", day.hy1005Amt},
              std::pair{"hy1004Amt", day.hy1004Amt}, std::pair{"hy1003Amt", day.hy1003Amt}}) {
            Num back;
            if (!parseDecimal(written.at(key).get<std::string>(), back) || !(back == amount)) {
                std::abort();
            }
        }
    } catch (const RecordError&) {
    }
}

template <class T>
void tryList(JsonElement element) {
    simdjson::dom::array array;
    // Input that is not an array is passed over. Each item then gets a tryRead of its own, so one
    // refused item does not keep the later ones from being read.
    if (element.get_array().get(array) != simdjson::SUCCESS) {
        return;
    }
    for (JsonElement item : array) {
        tryRead<T>(item);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    simdjson::dom::parser parser;
    // The element points into memory the parser owns, so the parser has to outlive it and must not
    // parse again while it is in use.
    JsonElement root;
    // simdjson needs spare bytes after the text, which the fuzzer's buffer does not promise;
    // passing true lets the parser copy the text into a padded buffer.
    if (parser.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS) {
        try {
            (void)recordFromText<Product>(text);
        } catch (const RecordError&) {
        }
        return 0;
    }
    tryRead<Sku>(root);
    tryRead<GoodsAttr>(root);
    tryRead<GoodsAttrInfo>(root);
    tryRead<ProductCategory>(root);
    tryRead<TableArea>(root);
    tryRead<TableStatus>(root);
    tryRead<PaymentTypeChannel>(root);
    tryRead<StoreConfig>(root);
    tryRead<UserInfo>(root);
    tryRead<AppVersion>(root);
    tryRead<GoodsSku>(root);
    tryRead<OrderInfFull>(root);
    tryRead<OrderDetailList>(root);
    tryRead<MemberInfo>(root);
    tryRead<OrderPaging>(root);
    tryRead<HotGoods>(root);
    tryRead<ChartByHour>(root);
    tryRead<WholeChart>(root);
    tryDay(root);
    // OrderInf and OrderDetail do not read their own output back (nested texts leave as JSON).
    for (auto read : {+[](JsonElement e) { (void)OrderInf::fromJson(e).toJson().dump(); },
                      +[](JsonElement e) { (void)OrderDetail::fromJson(e).toJson().dump(); }}) {
        // The try sits inside the loop so that an element refused as OrderInf is still read as
        // OrderDetail.
        try {
            read(root);
        } catch (const RecordError&) {
        }
    }
    tryList<Product>(root);
    (void)OrderCodes::parseDiscountInfo(std::string(text), "manualAmt");
    (void)OrderCodes::formatt(std::string(text));
    return 0;
}
