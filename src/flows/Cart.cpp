/*
 * Turns picked products into cart lines and keeps the totals in step with them, with lines and
 * totals held in CartState. A product enters directly through addProduct(), or through the dialog,
 * whose choice and prices sit in the state until addCurrentProduct() makes a line of them. Both
 * ways end in appendLine(), which extends the kept sums while they still match the list's
 * generation and otherwise recounts through refreshPrice(). A recount takes the discount first,
 * since the payable amount subtracts the stored one. orderBody() and ticketOrder() copy the totals
 * as they stand, so these must be current by then.
 */
#include "Cart.h"

#include "core/support/Log.h"
#include "models/OrderCodes.h"
#include "session/Session.h"
#include "utils/ToastUtil.h"

#include <QLocale>

#include <charconv>
#include <unordered_map>

namespace {

// Tells a text that reads as zero from one that does not read at all, which amount() cannot: "0"
// passes here, an empty text fails.
bool readable(const std::string& text) {
    bool ok = false;
    QLocale::c().toDouble(QString::fromStdString(text), &ok);
    return ok;
}

// A plain decimal ("28", "-3.5") read directly: both this and the locale's reading round correctly, so
// they agree; every other form goes through the locale as before.
bool plainDecimal(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // A leading minus is stepped over here, so the loop below refuses a sign anywhere else.
    const char* at = first + (first != last && *first == '-' ? 1 : 0);
    bool digits = false;
    bool point = false;
    // A point counts only after a digit and only once, so ".5", "1.2.3", "1e3" and " 28" all
    // return false and are left to the locale.
    for (const char* c = at; c != last; ++c) {
        if (*c >= '0' && *c <= '9') {
            digits = true;
        } else if (*c == '.' && !point && digits) {
            point = true;
        } else {
            return false;
        }
    }
    // Without a digit the text is empty or a lone "-"; testing that first also keeps back() from
    // being called on an empty string. "28." is left to the locale too.
    if (!digits || text.back() == '.') {
        return false;
    }
    // A number out of double's range sets error, so it also falls back to the locale in amount().
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

// A money text read as a number; what does not read counts as 0 here (moneyReadable stops the sale).
double amount(const std::string& text) {
    double value = 0.0;
    if (plainDecimal(text, value)) {
        return value;
    }
    bool ok = false;
    value = QLocale::c().toDouble(QString::fromStdString(text), &ok);
    return ok ? value : 0.0;
}

// One line's part of the list price and of the member discount, in the order the totals add them up.
double linePrice(const OrderDetail& line) {
    return amount(line.goodsOrgPrice) * line.goodsSum;
}
// List price minus member price, times the quantity: "30" against "28" for 2 pieces gives 4. A
// missing member price counts as 0 here; moneyReadable() reports such a line while member prices
// are on.
double lineDiscount(const OrderDetail& line) {
    return (amount(line.goodsOrgPrice) - amount(line.goodsTruePrice.value_or(""))) * line.goodsSum;
}

// The fields every new cart line starts with.
OrderDetail newLine(const Product& product, const Sku& sku) {
    // Prices are left to the caller, because a direct add takes them from the variant and the
    // dialog from its computed prices. goodsAttrs starts as an empty list, not as absent, and
    // reprice() refreshes the values just where the list is present.
    OrderDetail line = OrderDetail::fromProduct(product);
    line.goodsInd = product.ind;
    line.goodsName = product.goodsName.value_or("");
    line.goodsSuk = GoodsSku::fromSku(sku);
    line.goodsSum = 1;
    line.goodsAttrs = std::vector<GoodsAttr>{};
    line.goodsSukVO = "";
    line.goodsAttrsVO = "";
    line.goodsUnit = "";
    line.merCd = "";
    line.merOrderNo = "";
    line.payStatus = "";
    line.storeCd = "";
    line.ind = 0;
    line.minusGoodsSum = 0;
    return line;
}

// A line's variant and chosen values as today's record of its product prices them.
struct TodayPrice {
    Sku sku;
    std::vector<GoodsAttr> attrs;
    // Both sums hold the variant's price plus the chosen values' prices, so they compare directly
    // with a line's goodsOrgPrice and goodsTruePrice.
    double sell = 0.0;
    double member = 0.0;
    std::string sellText;
    std::string memberText;
};

// The pointer leads into the product's own record and is valid only while that record lives
// unchanged; null means no group has the id.
const GoodsAttr* findAttr(const Product& product, int64_t id) {
    if (product.goodsAttrInfo) {
        for (const GoodsAttrInfo& group : *product.goodsAttrInfo) {
            for (const GoodsAttr& value : group.valueList) {
                if (value.id == id) {
                    return &value;
                }
            }
        }
    }
    return nullptr;
}

// No result means the line cannot be sold as it was chosen: its variant or one of its values is
// gone, and reprice() then drops it.
std::optional<TodayPrice> priceToday(const Product& product, const OrderDetail& line) {
    std::vector<Sku> skus = product.skuList.value_or(std::vector<Sku>{});
    if (product.defaultSku) {
        // The default variant goes last, so an entry of the list with the same ind is found before
        // it.
        skus.push_back(*product.defaultSku);
    }
    // A line without a variant looks for ind -1, which normally matches nothing and gets the line
    // dropped.
    const int64_t skuId = line.goodsSuk ? line.goodsSuk->goodsSkuId : -1;
    const auto sku = std::find_if(skus.begin(), skus.end(), [&](const Sku& s) { return s.ind == skuId; });
    if (sku == skus.end()) {
        return std::nullopt;
    }
    TodayPrice today{*sku, {}, sku->sellPrice.toDouble(), sku->memberPrice.toDouble(), {}, {}};
    for (const GoodsAttr& chosen : line.goodsAttrs.value_or(std::vector<GoodsAttr>{})) {
        const GoodsAttr* value = findAttr(product, chosen.id);
        if (!value) {
            return std::nullopt;
        }
        today.attrs.push_back(*value);
        // A value costs the same for members: a variant at 28 and 25 with a value of 2.5 comes to
        // 30.5 and 27.5.
        today.sell += value->valuePrice.toDouble();
        today.member += value->valuePrice.toDouble();
    }
    // The texts a new line would get (addProduct without values, addCurrentProduct with them).
    today.sellText = today.attrs.empty() ? numberText(sku->sellPrice) : numberText(today.sell);
    today.memberText = today.attrs.empty() ? numberText(sku->memberPrice) : numberText(today.member);
    return today;
}

// Compared after rounding to cents, so "28" and "28.00" are no price change, nor is a tiny
// remainder from adding doubles.
bool samePrice(const std::string& text, double price) {
    return twoDecimalRounding(amount(text)) == twoDecimalRounding(price);
}

}  // namespace

Cart::Cart(CartState& state, QObject* parent) : QObject(parent), m_state(state) {
    connect(&Session::instance(), &Session::ended, this, &Cart::resetSession);
}

// A product with a single variant still passes without a default one; addProduct() then adds
// nothing.
bool Cart::addsDirectly(const Product& product) {
    return (!product.skuList || product.skuList->size() < 2) &&
           (!product.goodsAttrInfo || product.goodsAttrInfo->empty());
}

std::vector<Sku> Cart::dialogSkus(const Product& product) {
    if (product.skuList && !product.skuList->empty()) {
        return *product.skuList;
    }
    return product.defaultSku ? std::vector<Sku>{*product.defaultSku} : std::vector<Sku>{};
}

// The category list is joined without a separator, so "A" and "B" become "AB"; a category of its
// own takes precedence, even an empty one.
std::string Cart::categoryOf(const Product& product) {
    if (product.category) {
        return *product.category;
    }
    std::string joined;
    for (const std::string& category : product.categorys) {
        joined += category;
    }
    return joined;
}

void Cart::addProduct(const Product& product) {
    if (!product.defaultSku) {
        return;
    }
    const Sku& sku = *product.defaultSku;
    OrderDetail line = newLine(product, sku);
    line.goodsTruePrice = numberText(sku.memberPrice);
    // goodsAmt records the price the line is taken at, by the member setting of this moment.
    // reprice() later compares it with the other two texts to tell which price that was.
    line.goodsAmt = numberText(m_state.memberPriceOn() ? sku.memberPrice : sku.sellPrice);
    line.goodsOrgPrice = numberText(sku.sellPrice);
    line.goodsSumAmt = sku.sellPrice.toDouble();
    line.goodsType = categoryOf(product);
    appendLine({product, std::move(line)});
}

void Cart::appendLine(CartProduct line) {
    CartList& list = m_state.cartList();
    // Sums made from exactly the lines before this one grow by its part: the same additions, in the
    // same order, as counting the whole list again.
    const quint64 before = list.generation();
    const bool sumsCurrent = m_sums.generation == before && m_sums.member == m_state.memberPriceOn();
    // Both parts are worked out before the line is moved into the list, because its texts cannot
    // be relied on afterwards.
    const double price = linePrice(line.detail);
    const double discount = lineDiscount(line.detail);
    list.append(std::move(line));
    // Whoever heard of the new row may have changed the list or counted it already: then count afresh.
    if (!sumsCurrent || m_sums.generation != before || list.generation() != before + 1) {
        refreshPrice();
        return;
    }
    // With a kept sum of 28, a new line of "30.5" and quantity 1 makes it 58.5 without visiting
    // the older lines.
    m_sums.sum += price;
    // With member prices off the discount stays at 0, just as calTotalDiscountPrice() would return
    // it.
    if (m_sums.member) {
        m_sums.discount += discount;
    }
    // The sums now describe the list with the new row, so the next append can build on them again.
    m_sums.generation = list.generation();
    applySums();
}

void Cart::openProduct(const Product& product) {
    // An independent copy: the dialog never changes the catalogue's record.
    Product copy = recordFromText<Product>(product.toJson().dump());
    const std::vector<Sku> skus = dialogSkus(copy);
    m_state.setCurrentProduct(copy);
    // The default variant is preselected, else the first one offered; 0 stands in when the product
    // has no variant at all.
    m_state.setSelectedSkuInd(copy.defaultSku ? copy.defaultSku->ind : skus.empty() ? 0 : skus.front().ind);
    m_state.setSelectedAttrs({});
    // Comes last because it computes from the product, variant and values just stored in the
    // state.
    refreshCurrentProductPrice();
}

void Cart::selectSku(qint64 ind) {
    m_state.setSelectedSkuInd(ind);
    refreshCurrentProductPrice();
}

// Indexes outside the current product's groups or values are ignored, as is a product without
// groups.
void Cart::toggleAttr(qint64 groupIndex, qint64 valueIndex) {
    const auto& groups = m_state.currentProduct().goodsAttrInfo;
    if (!groups || groupIndex < 0 || groupIndex >= qint64(groups->size())) {
        return;
    }
    const auto& values = (*groups)[size_t(groupIndex)].valueList;
    if (valueIndex < 0 || valueIndex >= qint64(values.size())) {
        return;
    }
    toggleAttr(values[size_t(valueIndex)]);
}

// Values are matched by id alone, across groups, and nothing limits a group to one choice: a
// second value of the same group is added beside the first.
void Cart::toggleAttr(const GoodsAttr& value) {
    std::vector<GoodsAttr> chosen = m_state.selectedAttrs();
    const auto sameId = [&](const GoodsAttr& attr) { return attr.id == value.id; };
    if (std::any_of(chosen.begin(), chosen.end(), sameId)) {
        chosen.erase(std::remove_if(chosen.begin(), chosen.end(), sameId), chosen.end());
    } else {
        chosen.push_back(value);
    }
    m_state.setSelectedAttrs(chosen);
    refreshCurrentProductPrice();
}

// The price argument picks which price of the variant counts, so list and member price share one
// calculation. Without a matching variant the total is that of the chosen values alone.
template <class Price>
double Cart::dialogPrice(Price price) const {
    double total = 0.0;
    for (const Sku& sku : dialogSkus(m_state.currentProduct())) {
        if (sku.ind == m_state.selectedSkuInd()) {
            total = price(sku);  // the last matching variant counts
        }
    }
    for (const GoodsAttr& attr : m_state.selectedAttrs()) {
        total += attr.valuePrice.toDouble();
    }
    return total;
}

double Cart::calcCurrentProductPrice() const {
    return dialogPrice([](const Sku& sku) { return sku.sellPrice.toDouble(); });
}

double Cart::calcCurrentProductMemberPrice() const {
    return dialogPrice([](const Sku& sku) { return sku.memberPrice.toDouble(); });
}

// Has to follow each change of variant or values, since addCurrentProduct() takes the stored
// prices and does not compute them again.
void Cart::refreshCurrentProductPrice() {
    m_state.setCurrentProductPrice(calcCurrentProductPrice());
    m_state.setCurrentProductMemberPrice(calcCurrentProductMemberPrice());
}

void Cart::addCurrentProduct() {
    CartState& s = m_state;
    // A copy, because the state's product is replaced by the placeholder below while the new line
    // still needs this one.
    const Product product = s.currentProduct();
    const std::vector<Sku> skus = dialogSkus(product);
    const auto sku = std::find_if(skus.begin(), skus.end(),
                                  [&](const Sku& candidate) { return candidate.ind == s.selectedSkuInd(); });
    if (sku == skus.end()) {
        return;  // no variant chosen: nothing to add
    }
    OrderDetail line = newLine(product, *sku);
    line.goodsAttrs = s.selectedAttrs();
    line.goodsAmt = numberText(s.currentProductPrice());
    line.goodsOrgPrice = numberText(s.currentProductPrice());
    line.goodsSumAmt = s.currentProductPrice();
    line.goodsTruePrice = numberText(s.currentProductMemberPrice());
    // The dialog's state is cleared only after the line has taken its values and prices from it,
    // and before the append tells others of the new row.
    s.setCurrentProduct(CartState::placeholderProduct());
    s.setSelectedAttrs({});
    appendLine({product, std::move(line)});
}

// A negative quantity or a row outside the list changes nothing.
void Cart::changeQuantity(int row, int quantity) {
    auto& lines = m_state.cartList().edit();
    if (row < 0 || row >= int(lines.size()) || quantity < 0) {
        return;
    }
    if (quantity == 0) {
        removeProduct(row);
        // Returning here matters: the row is gone, so the code below would write to another line
        // or past the end.
        return;
    }
    OrderDetail& line = lines[size_t(row)].detail;
    line.goodsSum = quantity;
    // The line's amount follows the price it was taken at: "28" times 3 gives 84.
    line.goodsSumAmt = amount(line.goodsAmt) * quantity;
    m_state.cartList().refreshRow(row);
    refreshPrice();
}

void Cart::removeProduct(int row) {
    if (row < 0 || row >= m_state.cartList().count()) {
        return;
    }
    m_state.cartList().removeAt(row);
    calTotalDiscount();
    refreshPrice();
}

// Adds unrounded parts; rounding happens once, when the total is stored, so cents lost per line do
// not pile up.
double Cart::calTotalDiscountPrice() const {
    if (!m_state.memberPriceOn()) {
        return 0.0;
    }
    double discount = 0.0;
    for (const CartProduct& line : m_state.cartList().items()) {
        discount += lineDiscount(line.detail);
    }
    return discount;
}

void Cart::calTotalDiscount() {
    // A part counted alone: only refreshPrice() makes the kept sums current again.
    m_sums.generation = ~quint64(0);
    m_sums.discount = calTotalDiscountPrice();
    Log::d(QStringLiteral("优惠价：") + QString::fromStdString(numberText(m_sums.discount)));
    m_state.setTotalDiscount(twoDecimalRounding(m_sums.discount));
}

void Cart::calTotalPrice() {
    double sum = 0.0;
    for (const CartProduct& line : m_state.cartList().items()) {
        sum += linePrice(line.detail);
    }
    // This generation value marks the sums as matching no list, so an append after a lone call
    // recounts in full.
    m_sums.generation = ~quint64(0);
    m_sums.sum = sum;
    m_state.setPayablePrice(twoDecimalRounding(sum - m_state.totalDiscount()));
    m_state.setTotalPrice(twoDecimalRounding(sum));
}

// Keeps the order of a full count: the payable amount reads back the rounded discount stored one
// line earlier.
void Cart::applySums() {
    Log::d(QStringLiteral("优惠价：") + QString::fromStdString(numberText(m_sums.discount)));
    m_state.setTotalDiscount(twoDecimalRounding(m_sums.discount));
    m_state.setPayablePrice(twoDecimalRounding(m_sums.sum - m_state.totalDiscount()));
    m_state.setTotalPrice(twoDecimalRounding(m_sums.sum));
}

// An empty cart passes. The member price is checked only while member prices are on, and a missing
// one then fails like an unreadable text.
bool Cart::moneyReadable() const {
    const bool member = m_state.memberPriceOn();
    return std::all_of(m_state.cartList().items().begin(), m_state.cartList().items().end(),
                       [member](const CartProduct& line) {
                           const OrderDetail& detail = line.detail;
                           return readable(detail.goodsOrgPrice) && readable(detail.goodsAmt) &&
                                  (!member || readable(detail.goodsTruePrice.value_or("")));
                       });
}

void Cart::refreshPrice() {
    calTotalDiscount();
    calTotalPrice();
    // Stamped last, because both counts above mark the sums as stale. The member setting is kept
    // as well, so switching it makes the next append recount.
    m_sums.member = m_state.memberPriceOn();
    m_sums.generation = m_state.cartList().generation();
}

void Cart::removeAll() {
    m_state.cartList().assign({});
    refreshPrice();
    m_state.setMerOrderNo(QString());
    ToastUtil::showToast(QStringLiteral("已清空"));
}

// The order number is left alone, which is what sets this apart from removeAll().
void Cart::emptyLines() {
    m_state.cartList().assign({});
    refreshPrice();
}

void Cart::resetSession() {
    CartState& s = m_state;
    s.setMerOrderNo(QString());
    s.setOrderAmt(QString());
    s.setPaySucceeded(false);
    s.setPageMode(CartState::PageMode::Snake);
    s.setAddBatchNo(0);
    // Switched off before the lines are emptied, so the recount at the end already runs under the
    // fresh setting.
    s.setMemberPriceOn(false);
    s.setOrderDesc(QString());
    s.setCurrentProduct(CartState::placeholderProduct());
    s.setSelectedSkuInd(0);
    s.setSelectedAttrs({});
    s.setCurrentProductPrice(0.0);
    s.setCurrentProductMemberPrice(0.0);
    // No toast, unlike removeAll(): nobody asked for it.
    emptyLines();
}

void Cart::takeOrderLines(const std::vector<OrderDetail>& lines, bool reprice) {
    std::vector<CartProduct> taken;
    taken.reserve(lines.size());
    for (const OrderDetail& line : lines) {
        // The product holds just the ind and name from the line; prices, variant and values are
        // found in the detail alone.
        Product product;
        product.ind = line.ind;
        product.goodsName = line.goodsName;
        taken.push_back({std::move(product), line});
    }
    m_state.cartList().edit() = std::move(taken);
    // Without the recount the kept sums may no longer fit these lines, and totals in the state
    // still describe the earlier ones.
    if (reprice) {
        refreshPrice();
    }
}

// Works on the given lines and touches no cart or totals, so the caller puts them into the list
// and calls refreshPrice(), as restoreSaved() does. Lines that stay keep their order.
Cart::Repriced Cart::reprice(std::vector<CartProduct>& lines, const std::vector<Product>& catalogue) {
    std::unordered_map<int64_t, const Product*> products;
    for (const Product& product : catalogue) {
        // The map points into the catalogue, which must stay unchanged during the call. If two
        // products share an ind, the first one counts.
        products.emplace(product.ind, &product);
    }
    Repriced result;
    std::vector<CartProduct> kept;
    kept.reserve(lines.size());
    for (CartProduct& line : lines) {
        OrderDetail& detail = line.detail;
        const QString name = QString::fromStdString(detail.goodsName);
        // goodsInd is 0 on a line that never had it filled; the product kept with the line then
        // gives the ind.
        const auto product = products.find(detail.goodsInd != 0 ? detail.goodsInd : line.product.ind);
        const std::optional<TodayPrice> today =
            product == products.end() ? std::nullopt : priceToday(*product->second, detail);
        if (!today) {
            result.dropped.append(name);
            continue;
        }
        const bool listChanged = !samePrice(detail.goodsOrgPrice, today->sell);
        // A line without a member price is judged by its list price alone, so it is not reported
        // merely for lacking one.
        if (listChanged || (detail.goodsTruePrice && !samePrice(*detail.goodsTruePrice, today->member))) {
            // Copied as a string, since the texts are overwritten below and the message needs the
            // old price.
            const std::string before = listChanged ? detail.goodsOrgPrice : *detail.goodsTruePrice;
            // The amount stays on the price it was taken at: the member's or the list price.
            const bool memberAmount = detail.goodsTruePrice && detail.goodsAmt == *detail.goodsTruePrice &&
                                      detail.goodsAmt != detail.goodsOrgPrice;
            detail.goodsOrgPrice = today->sellText;
            detail.goodsTruePrice = today->memberText;
            detail.goodsAmt = memberAmount ? today->memberText : today->sellText;
            detail.goodsSumAmt = amount(detail.goodsAmt) * detail.goodsSum;
            detail.goodsSuk = GoodsSku::fromSku(today->sku);
            if (detail.goodsAttrs) {
                detail.goodsAttrs = today->attrs;
            }
            // Only a line with a changed price takes over today's product record; the others keep
            // the one they came with.
            line.product = *product->second;
            const std::string& after = listChanged ? detail.goodsOrgPrice : *detail.goodsTruePrice;
            // One message per line: if both prices moved, the list price is the one shown, for
            // example from 28 to 30.5.
            const QString form =
                listChanged ? QStringLiteral("%1 ￥%2 → ￥%3") : QStringLiteral("%1 会员价 ￥%2 → ￥%3");
            result.changed.append(
                form.arg(name, QString::fromStdString(before), QString::fromStdString(after)));
        }
        kept.push_back(std::move(line));
    }
    lines = std::move(kept);
    return result;
}

// update is true for an order that already exists: the body then carries its number and each line
// the batch number. The lines are filled in the cart itself and then copied, so the cart keeps the
// same texts as the order.
OrderInf Cart::orderBody(const TableStatus& table, bool update) {
    CartState& s = m_state;
    OrderInf order;
    std::vector<OrderDetail> lines;
    for (CartProduct& line : s.cartList().edit()) {
        OrderDetail& detail = line.detail;
        detail.goodsType = categoryOf(line.product);
        // On an update the line keeps its goodsInd, because a line from takeOrderLines() has a
        // product whose ind came from the line's own ind.
        if (!update) {
            detail.goodsInd = line.product.ind;
        }
        detail.goodsSukVO = toJsonValue(detail.goodsSuk).dump();
        // A line without values is sent as an empty JSON list, the same text as one whose list is
        // empty.
        detail.goodsAttrsVO = detail.goodsAttrs ? toJsonValue(*detail.goodsAttrs).dump() : std::string("[]");
        if (update) {
            detail.ext1 = s.addBatchNo();
            Log::d(QStringLiteral("商品单价: ") + QString::fromStdString(detail.goodsAmt));
            Log::d(QStringLiteral("商品数量: ") + QString::fromStdString(numberText(detail.goodsSum)));
            Log::d(QStringLiteral("商品总价: ") + QString::fromStdString(numberText(detail.goodsSumAmt)));
        }
        lines.push_back(detail);
    }
    order.orderDetailList = std::move(lines);
    if (update) {
        order.merOrderNo = s.merOrderNo().toStdString();
    }
    order.orderDesc = s.orderDesc().toStdString();
    order.orderSumAmt = Num::ofReal(s.totalPrice());
    order.discountAmt = Num::ofReal(s.totalDiscount());
    order.orderAmt = Num::ofReal(s.payablePrice());
    order.payType = PayType::kCode;
    order.erid = "";
    // A table without a guest count is sent as one guest.
    order.ext2 = table.userNum ? numberText(*table.userNum) : std::string("1");
    order.ext5 = "cashier";
    order.orderWindDesc = numberText(table.tableInd);
    return order;
}

// Copies the lines as they are and fills in nothing, so unlike orderBody() it leaves the cart
// unchanged.
OrderInf Cart::ticketOrder(const TableStatus& table) const {
    OrderInf order;
    order.merOrderNo = m_state.merOrderNo().toStdString();
    order.orderAmt = Num::ofReal(m_state.totalPrice());
    std::vector<OrderDetail> lines;
    for (const CartProduct& line : m_state.cartList().items()) {
        lines.push_back(line.detail);
    }
    order.orderDetailList = std::move(lines);
    order.tableName = table.tableName;
    order.ext2 = table.userNum ? numberText(*table.userNum) : std::string("null");
    return order;
}
