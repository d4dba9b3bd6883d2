// Decodes a large generated catalogue and order page into records, as the data load does.
#include "models/OrderPaging.h"
#include "models/Product.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kWords[] = {"红烧", "清蒸", "麻辣", "香煎", "黄焖", "酸菜", "宫保", "糖醋", "椒盐", "干锅",
                              "牛肉", "鸡丁", "鱼片", "豆腐", "排骨", "虾仁", "茄子", "土豆", "米饭", "面条"};

// Joins randomly drawn words with no separator. Words are drawn independently, so one name can
// hold the same word twice.
std::string chineseName(std::mt19937& rng, int parts) {
    std::string name;
    for (int i = 0; i < parts; ++i) {
        name += kWords[rng() % std::size(kWords)];
    }
    return name;
}

// About one price in three is a whole number from 5 to 84. The others are drawn in hundredths,
// from 500 to 8499: 1234 becomes 12.34.
double price(std::mt19937& rng) {
    // Mixed: whole yuan as integers, others with two decimals.
    return rng() % 3 == 0 ? double(5 + rng() % 80) : (500 + rng() % 8000) / 100.0;
}

// Writes 12.0 as the integer 12 and leaves 12.34 a floating-point number, so the decoder meets
// both number forms in the same field.
Json priceJson(double value) {
    return value == double(int64_t(value)) ? Json(int64_t(value)) : Json(value);
}

// The fixed seed gives the same catalogue on each run, which keeps timings comparable. Adding,
// removing or moving a draw from rng changes all the data after it.
std::string makeCatalogue(int products) {
    std::mt19937 rng(20241214);
    Json list = Json::array();
    for (int p = 0; p < products; ++p) {
        Json product;
        product["ind"] = 100000 + p;
        product["goodsName"] = chineseName(rng, 2 + int(rng() % 2));
        product["goodsDescription"] = "精选食材，现点现做";
        product["goodsPic"] = "https://img.example.invalid/goods/" + std::to_string(p) + ".png";
        product["goodsUnit"] = "份";
        const int variants = 1 + int(rng() % 4);
        Json skus = Json::array();
        for (int v = 0; v < variants; ++v) {
            const double sell = price(rng);
            Json sku;
            // Unique across the catalogue because a dish has at most four variants: dish 12 with
            // variant 3 gets 123. More than ten variants would run into the next dish's numbers.
            sku["ind"] = p * 10 + v;
            sku["skuName"] = v == 0 ? "标准" : chineseName(rng, 1);
            sku["stockNum"] = int(rng() % 500);
            sku["sellPrice"] = priceJson(sell);
            sku["memberPrice"] = priceJson(std::max(0.0, sell - 1));
            sku["defFlag"] = v == 0;
            skus.push_back(sku);
        }
        // Repeats the first variant, the one flagged as default above, as a second full object.
        product["defaultSku"] = skus[0];
        product["skuList"] = skus;
        // Two independent draws from c0 to c11, so a dish can name the same category twice.
        product["categorys"] = Json::array({std::string("c").append(std::to_string(rng() % 12)),
                                            std::string("c").append(std::to_string(rng() % 12))});
        product["category"] = nullptr;
        // Zero to three groups. With zero the goodsAttrInfo key is left out altogether, so the
        // decoder also meets dishes that lack the field.
        const int groups = int(rng() % 4);
        if (groups > 0) {
            Json attrs = Json::array();
            for (int g = 0; g < groups; ++g) {
                Json values = Json::array();
                for (int v = 0; v < 3; ++v) {
                    // The first value of a group is the free default; the other two cost between 0
                    // and 2.99.
                    values.push_back({{"valueName", chineseName(rng, 1)},
                                      {"valuePrice", v == 0 ? Json(0) : priceJson((rng() % 300) / 100.0)},
                                      {"id", g * 10 + v},
                                      {"isDefault", v == 0}});
                }
                attrs.push_back({{"groupName", chineseName(rng, 1)},
                                 {"groupId", std::string("g").append(std::to_string(g))},
                                 {"valueList", values},
                                 {"attrType", "multi"}});
            }
            product["goodsAttrInfo"] = attrs;
        }
        product["needWeight"] = false;
        product["limitBought"] = false;
        product["limitNum"] = false;
        product["recommendFlag"] = rng() % 10 == 0;
        product["goodsSum"] = 0;
        product["goodsSumAmt"] = 0;
        list.push_back(std::move(product));
    }
    return list.dump();
}

// Has a generator and seed of its own, so changes to the catalogue leave the order page as it is.
std::string makeOrderPage(int orders) {
    std::mt19937 rng(7);
    Json list = Json::array();
    for (int o = 0; o < orders; ++o) {
        // Order 7 becomes "202412140010007". Starting at 10000 keeps the numbers equally long for
        // up to 90,000 orders.
        const std::string number = "2024121400" + std::to_string(10000 + o);
        Json lines = Json::array();
        const int count = 1 + int(rng() % 6);
        for (int l = 0; l < count; ++l) {
            const double sell = price(rng);
            const Json sku = {{"goodsSkuId", int(rng() % 1000)},
                              {"skuName", "标准"},
                              {"sellPrice", priceJson(sell)},
                              {"memberPrice", priceJson(sell)}};
            // An array holding one object; the outermost braces are the list passed to array().
            const Json attrs =
                Json::array({{{"valueName", "微辣"}, {"valuePrice", 0}, {"id", 1}, {"isDefault", true}}});
            // dump() stores the variant and the attributes as JSON text inside a string, with
            // their quotes escaped, not as nested objects. goodsTruePrice is text as well, while
            // the other amounts are numbers.
            lines.push_back({{"createdBy", "cashier"},
                             {"createdTime", "20241214113959"},
                             {"discountAmt", 0},
                             {"ext1", 0},
                             {"goodsAmt", priceJson(sell)},
                             {"goodsAttrs", attrs.dump()},
                             {"goodsInd", 100000 + int(rng() % 20000)},
                             {"goodsName", chineseName(rng, 2)},
                             {"goodsOrgPrice", priceJson(sell)},
                             {"goodsPic", "https://img.example.invalid/g.png"},
                             {"goodsSuk", sku.dump()},
                             {"goodsSum", 1},
                             {"minusGoodsSum", 0},
                             {"goodsSumAmt", priceJson(sell)},
                             {"goodsTruePrice", numberText(sell)},
                             {"goodsType", "c1"},
                             {"goodsUnit", "份"},
                             {"ind", o * 10 + l},
                             {"merCd", "M001"},
                             {"merOrderNo", number},
                             {"payStatus", "0000"},
                             {"storeCd", "S001"}});
        }
        list.push_back({{"orderDetailList", lines},
                        {"merOrderNo", number},
                        {"orderDesc", "少辣"},
                        {"orderSumAmt", 88.5},
                        {"createdTime", "20241214113959"},
                        {"payTime", "114512"},
                        {"payDate", "20241214"},
                        {"discountAmt", 0},
                        {"orderAmt", 88.5},
                        {"discountInfo", nullptr},
                        {"payType", "TX4558"},
                        {"payStatus", "0000"},
                        {"tableName", "A1"},
                        {"erid", ""},
                        {"ext2", "2"},
                        {"ext3", std::to_string(o)},
                        {"ext5", "cashier"},
                        {"orderWindDesc", ""}});
    }
    // The paging fields describe one complete page: the total equals the page size and no page
    // follows.
    return Json({{"total", orders},
                 {"pageNum", 1},
                 {"pageSize", orders},
                 {"hasNextPage", false},
                 {"pages", 1},
                 {"list", list}})
        .dump();
}

// Runs the whole decode several times and returns the middle time, which a slow first run or a
// single disturbance hardly moves. Nine runs give index 4 after sorting; four give index 2, the
// upper middle. runs has to be at least 1, or there is no element to return.
template <class Decode>
double medianMs(int runs, Decode decode) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // A steady clock, so a change of the system time cannot distort a run.
        const auto start = std::chrono::steady_clock::now();
        decode();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The rate uses decimal megabytes: 20,000,000 bytes in 40 ms are 20 / 0.04 = 500 MB/s.
void report(const char* name, const std::string& bytes, double ms) {
    std::printf("%s_bytes: %zu bytes\n", name, bytes.size());
    std::printf("%s_decode_ms: %.2f ms\n", name, ms);
    std::printf("%s_decode_mb_per_s: %.1f MB/s\n", name, double(bytes.size()) / 1e6 / (ms / 1000));
}

}  // namespace

int main(int argc, char** argv) {
    const char* catalogueOut = nullptr;
    int runs = 9;  // more under a profiler, so that decoding outweighs generating the input
    for (int i = 1; i < argc; ++i) {
        // Needs a value after the option; as the last argument it falls through to the usage
        // message. ++i then skips the value, so it is not read as an option.
        if (std::strcmp(argv[i], "--write-catalogue") == 0 && i + 1 < argc) {
            catalogueOut = argv[++i];
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            // atoi gives 0 for text that is no number, and max lifts that and negative values to
            // 1, the least medianMs can work with.
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: plattix-bench-records [--write-catalogue FILE] [--runs N]\n");
            return 2;
        }
    }
    // Both inputs are built before the timing starts.
    const std::string catalogue = makeCatalogue(20000);
    const std::string page = makeOrderPage(1000);
    if (catalogueOut) {
        // The temporary stream is flushed and closed at the end of this statement.
        std::ofstream(catalogueOut, std::ios::binary) << catalogue;
    }

    // One parser serves all runs and both inputs, so its buffers are reused. Each parse
    // invalidates the elements of the one before; by then their records have been built.
    simdjson::dom::parser parser;
    size_t products = 0;
    const double catalogueMs = medianMs(runs, [&] {
        const JsonElement root = parseJsonText(parser, catalogue, "catalogue");
        const auto list = readList<Product>(root, "catalogue");
        // Carries the count out for the check below. The list itself is destroyed when the lambda
        // returns, so freeing the records is part of the measured time.
        products = list.size();
    });
    size_t orders = 0;
    const double pageMs = medianMs(runs, [&] {
        const OrderPaging paging = OrderPaging::fromJson(parseJsonText(parser, page, "page"));
        orders = paging.list.size();
    });
    // Checked before anything is reported: a decode that lost entries would otherwise print a
    // figure for less work.
    if (products != 20000 || orders != 1000) {
        std::fprintf(stderr, "decoded %zu products and %zu orders\n", products, orders);
        return 1;
    }
    report("catalogue", catalogue, catalogueMs);
    report("order_page", page, pageMs);
    return 0;
}
