#include "SnakeLogic.h"

#include "core/base/Navigator.h"
#include "utils/Log.h"
#include "utils/ToastUtil.h"

#include <QLocale>

namespace {

// A money text read as a number; what does not read counts as 0.
double amount(const std::string& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(QString::fromStdString(text), &ok);
    return ok ? value : 0.0;
}

std::string categoryOf(const Product& product) {
    if (product.category) {
        return *product.category;
    }
    std::string joined;
    for (const std::string& category : product.categorys) {
        joined += category;
    }
    return joined;
}

// The fields every new cart line starts with.
OrderDetail newLine(const Product& product, const Sku& sku) {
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

}  // namespace

SnakeState& SnakeLogic::state() const {
    return Registry::instance().get<SnakeState>();
}

bool SnakeLogic::addsDirectly(const Product& product) {
    return (!product.skuList || product.skuList->size() < 2) &&
           (!product.goodsAttrInfo || product.goodsAttrInfo->empty());
}

void SnakeLogic::tapProduct(int row) {
    const auto& products = state().productList().items();
    if (row < 0 || row >= int(products.size())) {
        return;
    }
    const Product& product = products[size_t(row)];
    if (dialogSkus(product).empty()) {
        ToastUtil::showToast(QStringLiteral("该商品暂无可售规格"));
        return;
    }
    if (addsDirectly(product) && product.defaultSku) {
        addProduct(product);
    } else {
        showProductDialog(product);
    }
}

void SnakeLogic::addProduct(const Product& product) {
    if (!product.defaultSku) {
        return;
    }
    const Sku& sku = *product.defaultSku;
    OrderDetail line = newLine(product, sku);
    line.goodsTruePrice = numberText(sku.memberPrice);
    line.goodsAmt = numberText(state().memberPriceOn() ? sku.memberPrice : sku.sellPrice);
    line.goodsOrgPrice = numberText(sku.sellPrice);
    line.goodsSumAmt = sku.sellPrice.toDouble();
    line.goodsType = categoryOf(product);
    state().cartList().edit().push_back({product, std::move(line)});
    state().cartList().refresh();
    refreshPrice();
}

std::vector<Sku> SnakeLogic::dialogSkus(const Product& product) {
    if (product.skuList && !product.skuList->empty()) {
        return *product.skuList;
    }
    return product.defaultSku ? std::vector<Sku>{*product.defaultSku} : std::vector<Sku>{};
}

int SnakeLogic::showProductDialog(const Product& product) {
    SnakeState& s = state();
    // An independent copy: the dialog never changes the catalogue's record.
    Product copy = recordFromText<Product>(product.toJson().dump());
    const std::vector<Sku> skus = dialogSkus(copy);
    s.setCurrentProduct(copy);
    s.setSelectedSkuInd(int(copy.defaultSku ? copy.defaultSku->ind : skus.empty() ? 0 : skus.front().ind));
    s.setSelectedAttrs({});
    refreshCurrentProductPrice();
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("productDialog");
    overlay.barrierDismissible = true;
    overlay.onAction = [this](const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(m_dialogId);
        } else if (action == QLatin1String("confirm")) {
            confirmProductDialog();
        }
    };
    m_dialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_dialogId;
}

void SnakeLogic::selectSku(qint64 ind) {
    state().setSelectedSkuInd(int(ind));
    refreshCurrentProductPrice();
}

void SnakeLogic::toggleAttr(qint64 groupIndex, qint64 valueIndex) {
    const auto& groups = state().currentProduct().goodsAttrInfo;
    if (!groups || groupIndex < 0 || groupIndex >= qint64(groups->size())) {
        return;
    }
    const auto& values = (*groups)[size_t(groupIndex)].valueList;
    if (valueIndex < 0 || valueIndex >= qint64(values.size())) {
        return;
    }
    toggleAttr(values[size_t(valueIndex)]);
}

void SnakeLogic::toggleAttr(const GoodsAttr& value) {
    std::vector<GoodsAttr> chosen = state().selectedAttrs();
    const auto sameId = [&](const GoodsAttr& attr) { return attr.id == value.id; };
    if (std::any_of(chosen.begin(), chosen.end(), sameId)) {
        chosen.erase(std::remove_if(chosen.begin(), chosen.end(), sameId), chosen.end());
    } else {
        chosen.push_back(value);
    }
    state().setSelectedAttrs(chosen);
    refreshCurrentProductPrice();
}

template <class Price>
double SnakeLogic::dialogPrice(Price price) const {
    double total = 0.0;
    for (const Sku& sku : dialogSkus(state().currentProduct())) {
        if (sku.ind == state().selectedSkuInd()) {
            total = price(sku);  // the last matching variant counts
        }
    }
    for (const GoodsAttr& attr : state().selectedAttrs()) {
        total += attr.valuePrice.toDouble();
    }
    return total;
}

double SnakeLogic::calcCurrentProductPrice() const {
    return dialogPrice([](const Sku& sku) { return sku.sellPrice.toDouble(); });
}

double SnakeLogic::calcCurrentProductMemberPrice() const {
    return dialogPrice([](const Sku& sku) { return sku.memberPrice.toDouble(); });
}

void SnakeLogic::refreshCurrentProductPrice() {
    state().setCurrentProductPrice(calcCurrentProductPrice());
    state().setCurrentProductMemberPrice(calcCurrentProductMemberPrice());
}

void SnakeLogic::confirmProductDialog() {
    Navigator::instance().close(m_dialogId);
    SnakeState& s = state();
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
    s.cartList().edit().push_back({product, std::move(line)});
    s.cartList().refresh();
    Product placeholder;
    placeholder.ind = -1;
    placeholder.goodsName = "...";
    s.setCurrentProduct(placeholder);
    s.setSelectedAttrs({});
    refreshPrice();
}

void SnakeLogic::changeQuantity(int row, int quantity) {
    auto& lines = state().cartList().edit();
    if (row < 0 || row >= int(lines.size()) || quantity < 0) {
        return;
    }
    if (quantity == 0) {
        removeProduct(row);
        return;
    }
    OrderDetail& line = lines[size_t(row)].detail;
    line.goodsSum = quantity;
    line.goodsSumAmt = amount(line.goodsAmt) * quantity;
    state().cartList().refresh();
    refreshPrice();
}

void SnakeLogic::removeProduct(int row) {
    auto& lines = state().cartList().edit();
    if (row < 0 || row >= int(lines.size())) {
        return;
    }
    lines.erase(lines.begin() + row);
    calTotalDiscount();
    state().cartList().refresh();
    refreshPrice();
}

double SnakeLogic::calTotalDiscountPrice() const {
    if (!state().memberPriceOn()) {
        return 0.0;
    }
    double discount = 0.0;
    for (const CartProduct& line : state().cartList().items()) {
        discount += (amount(line.detail.goodsOrgPrice) - amount(line.detail.goodsTruePrice.value_or(""))) *
                    line.detail.goodsSum;
    }
    return discount;
}

void SnakeLogic::calTotalDiscount() {
    const double discount = calTotalDiscountPrice();
    Log::d(QStringLiteral("优惠价：") + QString::fromStdString(numberText(discount)));
    state().setTotalDiscount(twoDecimalRounding(discount));
}

void SnakeLogic::calTotalPrice() {
    double sum = 0.0;
    for (const CartProduct& line : state().cartList().items()) {
        sum += amount(line.detail.goodsOrgPrice) * line.detail.goodsSum;
    }
    state().setPayablePrice(twoDecimalRounding(sum - state().totalDiscount()));
    state().setTotalPrice(twoDecimalRounding(sum));
}

void SnakeLogic::refreshPrice() {
    calTotalDiscount();
    calTotalPrice();
}

void SnakeLogic::removeAllCart() {
    state().cartList().assign({});
    refreshPrice();
    state().setMerOrderNo(QString());
    ToastUtil::showToast(QStringLiteral("已清空"));
}
