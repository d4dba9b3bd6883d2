#include "SnakeLogic.h"

#include "components/shell/Shell.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "http/HttpApi.h"
#include "pages/choose_table/ChooseTableLogic.h"
#include "pages/dinein/DineinState.h"
#include "pages/layout/LayoutState.h"
#include "utils/Log.h"
#include "utils/TicketPrinter.h"
#include "utils/ToastUtil.h"

#include <QClipboard>
#include <QGuiApplication>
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

SnakeLogic::SnakeLogic() = default;

void SnakeLogic::onInit() {
    Shell::registerOverlay(QStringLiteral("productDialog"),
                           QUrl(QStringLiteral("qrc:/Plattix/pages/snake/ProductDialog.qml")));
    Shell::registerOverlay(QStringLiteral("personNumber"),
                           QUrl(QStringLiteral("qrc:/Plattix/pages/snake/PersonNumberDialog.qml")));
    Shell::registerOverlay(QStringLiteral("payPopup"),
                           QUrl(QStringLiteral("qrc:/Plattix/pages/snake/PayPopup.qml")));
    Shell::registerOverlay(QStringLiteral("memberDialog"),
                           QUrl(QStringLiteral("qrc:/Plattix/pages/snake/MemberDialog.qml")));
    // One payment 1 s after the last change of the code.
    m_payCodeTimer.setSingleShot(true);
    m_payCodeTimer.setInterval(1000);
    connect(&m_payCodeTimer, &QTimer::timeout, this, [this] {
        Log::d(QStringLiteral("执行动作: 付款码为 ") + m_inputText);
        payment(m_inputText);
    });
    SnakeState& s = state();
    connect(&s.cartList(), &ListModel::refreshed, this, &SnakeLogic::cartChanged);
    connect(&s, &SnakeState::merOrderNoChanged, this, &SnakeLogic::cartChanged);
    // A polling loop belongs to its order: another order number ends it.
    connect(&s, &SnakeState::merOrderNoChanged, this, [this] {
        if (m_polling.running() && state().merOrderNo() != m_polling.merOrderNo()) {
            m_polling.stop();
        }
    });
    connect(&s, &SnakeState::addBatchNoChanged, this, &SnakeLogic::cartChanged);
    connect(&s, &SnakeState::memberPriceOnChanged, this, &SnakeLogic::cartChanged);
    connect(&s, &SnakeState::totalPriceChanged, this, &SnakeLogic::totalsChanged);
    connect(&s, &SnakeState::totalDiscountChanged, this, &SnakeLogic::totalsChanged);
    connect(&s, &SnakeState::payablePriceChanged, this, &SnakeLogic::totalsChanged);
    connect(&s, &SnakeState::currentProductChanged, this, &SnakeLogic::dialogChanged);
    connect(&s, &SnakeState::selectedSkuIndChanged, this, &SnakeLogic::dialogChanged);
    connect(&s, &SnakeState::selectedAttrsChanged, this, &SnakeLogic::dialogChanged);
    if (LayoutState* shared = Registry::instance().find<LayoutState>()) {
        connect(&shared->categoryList(), &ListModel::refreshed, this, &SnakeLogic::categoryTabsChanged);
    }
}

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
    Log::d(QStringLiteral("product goodsAttrInfo:") +
           QString::fromStdString(toJsonValue(product.goodsAttrInfo).dump()));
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

namespace {

LayoutState& layout() {
    return Registry::instance().get<LayoutState>();
}

void orderFailed(int, const QString& message) {
    ToastUtil::showToast(message);
}

void showPlaced() {
    ToastUtil::showSnackBar(QStringLiteral("操作成功"), QStringLiteral("已落单"), ToastUtil::kSuccessGreen);
}

}  // namespace

OrderInf SnakeLogic::orderBody(bool update) {
    SnakeState& s = state();
    const TableStatus& table = layout().currentTable();
    OrderInf order;
    std::vector<OrderDetail> lines;
    for (CartProduct& line : s.cartList().edit()) {
        OrderDetail& detail = line.detail;
        detail.goodsType = categoryOf(line.product);
        if (!update) {
            detail.goodsInd = line.product.ind;
        }
        detail.goodsSukVO = toJsonValue(detail.goodsSuk).dump();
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
    order.payType = "TX4558";
    order.erid = "";
    order.ext2 = table.userNum ? numberText(*table.userNum) : std::string("1");
    order.ext5 = "cashier";
    order.orderWindDesc = numberText(table.tableInd);
    return order;
}

QCoro::Task<void> SnakeLogic::createOrUpdateMerOrder() {
    if (state().merOrderNo().isEmpty()) {
        co_await createMerOrder();
    } else {
        co_await updateMerOrder();
    }
}

QCoro::Task<void> SnakeLogic::createMerOrder() {
    const OrderInf order = orderBody(false);
    QStringList categories;
    for (const CartProduct& line : state().cartList().items()) {
        categories.append(QString::fromStdString(categoryOf(line.product)));
    }
    Log::d(QStringLiteral("商品分类: ") + categories.join(QLatin1Char(',')));
    // Arguments of awaited calls are named and moved in: the compiler mishandles temporaries there.
    QString path = QStringLiteral("/order/v2");
    std::optional<Json> body = order.toJson();
    HttpApi::Success onCreated = [this](std::optional<JsonElement> data) {
        Navigator::instance().backTimes(2);
        std::string_view number;
        JsonElement value;
        const bool hasNumber = data && data->at_key("merOrderNo").get(value) == simdjson::SUCCESS;
        Log::d(QStringLiteral("下单成功:") +
               (hasNumber ? QString::fromStdString(textFormOf(value)) : QStringLiteral("null")));
        if (!hasNumber || value.get_string().get(number) != simdjson::SUCCESS) {
            throw RecordError("order: merOrderNo is not a text");
        }
        state().setMerOrderNo(QString::fromUtf8(number.data(), qsizetype(number.size())));
        JsonElement amount;
        state().setOrderAmt(data->at_key("orderAmt").get(amount) == simdjson::SUCCESS
                                ? QString::fromStdString(textFormOf(amount))
                                : QStringLiteral("null"));
        showPlaced();
    };
    HttpApi::Fail onFailed = orderFailed;
    co_await HttpApi::request(Method::post, std::move(path), std::move(body), std::move(onCreated),
                              std::move(onFailed));
}

QCoro::Task<void> SnakeLogic::updateMerOrder() {
    HttpApi::Success onUpdated = [](std::optional<JsonElement>) {
        Navigator::instance().back();
        showPlaced();
    };
    // Arguments of awaited calls are named and moved in (see createMerOrder).
    QString path = QStringLiteral("/order/v2");
    co_await sendLines(Method::put, std::move(path), std::move(onUpdated));
}

QCoro::Task<void> SnakeLogic::addGoods() {
    const QString number = state().merOrderNo();
    HttpApi::Success onAdded = [this, number](std::optional<JsonElement>) {
        Navigator::instance().back();
        // The table order view, when there is one, reloads on this; without one nothing else happens.
        Q_EMIT goodsAdded(number);
    };
    QString path = QStringLiteral("/order/addGoods");
    co_await sendLines(Method::post, std::move(path), std::move(onAdded));
}

QCoro::Task<void> SnakeLogic::sendLines(Method method, QString path, HttpApi::Success onDone) {
    state().setOrderAmt(QString::fromStdString(numberText(state().payablePrice())));
    const OrderInf order = orderBody(true);
    std::optional<Json> body = order.toJson();
    HttpApi::Fail onFailed = orderFailed;
    co_await HttpApi::request(method, std::move(path), std::move(body), std::move(onDone),
                              std::move(onFailed));
}

void SnakeLogic::localPrint() {
    const TableStatus& table = layout().currentTable();
    OrderInf order;
    order.merOrderNo = state().merOrderNo().toStdString();
    order.orderAmt = Num::ofReal(state().totalPrice());
    std::vector<OrderDetail> lines;
    for (const CartProduct& line : state().cartList().items()) {
        lines.push_back(line.detail);
    }
    order.orderDetailList = std::move(lines);
    order.tableName = table.tableName;
    order.ext2 = table.userNum ? numberText(*table.userNum) : std::string("null");
    TicketPrinter::printOrder(order, layout().nickName());
}

int SnakeLogic::showChoosePersonNumber() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("personNumber");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("修改用餐人数")}};
    overlay.barrierDismissible = true;
    overlay.onAction = [this](const QString& action, const QVariant& value) {
        if (action == QLatin1String("choose")) {
            choosePersonNumber(value.toInt());
        } else if (action == QLatin1String("confirm")) {
            confirmPersonNumber();
        } else if (action == QLatin1String("close")) {
            Navigator::instance().close(m_personDialogId);
        }
    };
    m_personDialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_personDialogId;
}

void SnakeLogic::choosePersonNumber(int number) {
    if (number >= 1) {
        Registry::instance().get<DineinState>().setPersonNum(number);
    }
}

void SnakeLogic::confirmPersonNumber() {
    const int guests = Registry::instance().get<DineinState>().personNum();
    LayoutState& state = layout();
    TableStatus table = state.currentTable();
    table.userNum = guests;
    state.setCurrentTable(table);
    HttpApi::send(Method::put, QStringLiteral("/order/userNum/") + this->state().merOrderNo() +
                                   QLatin1Char('/') + QString::number(guests));
    Q_EMIT state.currentTableChanged();
    Navigator::instance().back();
}

QVariantList SnakeLogic::categoryTabs() const {
    QVariantList tabs{QVariantMap{{QStringLiteral("id"), QStringLiteral("all")},
                                  {QStringLiteral("name"), QStringLiteral("全部")}},
                      QVariantMap{{QStringLiteral("id"), QStringLiteral("recommend")},
                                  {QStringLiteral("name"), QStringLiteral("推荐")}}};
    if (LayoutState* shared = Registry::instance().find<LayoutState>()) {
        for (const ProductCategory& category : shared->categoryList().items()) {
            tabs.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(category.id)},
                                    {QStringLiteral("name"), QString::fromStdString(category.name)}});
        }
    }
    return tabs;
}

void SnakeLogic::changeCategory(const QString& id) {
    SnakeState& s = state();
    s.setCurrentCategoryId(id);
    const auto& catalogue = layout().goodsList().shared();
    if (id == QLatin1String("all")) {
        s.productList().share(catalogue);  // the catalogue itself, not a copy
        return;
    }
    const std::string wanted = id.toStdString();
    const bool recommend = wanted == "recommend";
    std::vector<Product> shown;
    for (const Product& product : *catalogue) {
        const bool tagged =
            std::find(product.categorys.begin(), product.categorys.end(), wanted) != product.categorys.end();
        if (tagged || (recommend && product.recommendFlag.value_or(false))) {
            shown.push_back(product);
        }
    }
    s.productList().share(std::make_shared<std::vector<Product>>(std::move(shown)));
}

QVariantList SnakeLogic::cartRows() const {
    const SnakeState& s = state();
    const auto& lines = const_cast<SnakeState&>(s).cartList().items();
    QVariantList rows;
    rows.reserve(qsizetype(lines.size()));
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const OrderDetail& line = it->detail;
        QString attrs;
        for (const GoodsAttr& attr : line.goodsAttrs.value_or(std::vector<GoodsAttr>{})) {
            attrs += QString::fromStdString(attr.valueName) + QLatin1Char(' ');
        }
        rows.append(
            QVariantMap{{QStringLiteral("placed"), !line.merOrderNo.empty()},
                        {QStringLiteral("name"), QString::fromStdString(it->product.goodsName.value_or(""))},
                        {QStringLiteral("sku"),
                         line.goodsSuk ? QString::fromStdString(line.goodsSuk->skuName) : QString()},
                        {QStringLiteral("attrs"), attrs},
                        {QStringLiteral("price"),
                         QString::fromStdString(s.memberPriceOn() ? line.goodsTruePrice.value_or("")
                                                                  : line.goodsOrgPrice)},
                        {QStringLiteral("orgPrice"), QString::fromStdString(line.goodsOrgPrice)},
                        {QStringLiteral("quantity"), int(line.goodsSum)}});
    }
    return rows;
}

bool SnakeLogic::cartEmpty() const {
    return const_cast<SnakeState&>(state()).cartList().items().empty();
}

bool SnakeLogic::hasPlacedLine() const {
    const auto& lines = const_cast<SnakeState&>(state()).cartList().items();
    return std::any_of(lines.begin(), lines.end(),
                       [](const CartProduct& line) { return !line.detail.merOrderNo.empty(); });
}

QString SnakeLogic::sectionLabel() const {
    const int batch = state().addBatchNo();
    return batch != 0 ? QStringLiteral("第") + QString::number(batch) + QStringLiteral("次加菜")
                      : QStringLiteral("已选商品");
}

void SnakeLogic::changeShownQuantity(int shownRow, int quantity) {
    const int count = int(state().cartList().items().size());
    changeQuantity(count - 1 - shownRow, quantity);
}

QVariantMap SnakeLogic::dialogProduct() const {
    const SnakeState& s = state();
    const Product& product = s.currentProduct();
    const auto money = [](const Num& value) {
        return QStringLiteral("￥") + QString::fromStdString(numberText(value));
    };
    QVariantList variants;
    for (const Sku& sku : dialogSkus(product)) {
        variants.append(QVariantMap{{QStringLiteral("ind"), QVariant::fromValue(sku.ind)},
                                    {QStringLiteral("name"), QString::fromStdString(sku.skuName)},
                                    {QStringLiteral("sellPrice"), money(sku.sellPrice)},
                                    {QStringLiteral("memberPrice"), money(sku.memberPrice)},
                                    {QStringLiteral("selected"), sku.ind == s.selectedSkuInd()}});
    }
    QVariantList groups;
    for (const GoodsAttrInfo& group : product.goodsAttrInfo.value_or(std::vector<GoodsAttrInfo>{})) {
        QVariantList chips;
        for (const GoodsAttr& value : group.valueList) {
            const QString name = QString::fromStdString(value.valueName);
            const qsizetype length = name.size();
            const int width = length < 7 ? 76 : length <= 8 ? 100 : length <= 12 ? 110 : 130;
            const bool chosen = std::any_of(s.selectedAttrs().begin(), s.selectedAttrs().end(),
                                            [&](const GoodsAttr& attr) { return attr.id == value.id; });
            chips.append(QVariantMap{
                {QStringLiteral("label"),
                 value.valuePrice.toDouble() != 0
                     ? name + QStringLiteral(" ￥") + QString::fromStdString(numberText(value.valuePrice))
                     : name},
                {QStringLiteral("width"), width},
                {QStringLiteral("selected"), chosen}});
        }
        groups.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(group.groupName)},
                                  {QStringLiteral("chips"), chips}});
    }
    return {{QStringLiteral("name"), QString::fromStdString(product.goodsName.value_or(""))},
            {QStringLiteral("variants"), variants},
            {QStringLiteral("hasVariants"), product.skuList.has_value() || product.defaultSku.has_value()},
            {QStringLiteral("groups"), groups},
            {QStringLiteral("price"),
             QStringLiteral("￥") + QString::fromStdString(numberText(s.currentProductPrice()))},
            {QStringLiteral("memberPrice"),
             QStringLiteral("￥") + QString::fromStdString(numberText(s.currentProductMemberPrice()))}};
}

void SnakeLogic::copyOrderNumber() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString number = state().merOrderNo();
    clipboard->setText(number);
    if (clipboard->text() == number) {
        ToastUtil::showToast(QStringLiteral("订单号已复制"));
    }
}

void SnakeLogic::placeOrder() {
    ErrorHelper::spawn(createOrUpdateMerOrder(), "place order");
}

void SnakeLogic::addGoodsToOrder() {
    ErrorHelper::spawn(addGoods(), "add dishes");
}

void SnakeLogic::tapTableHeader() {
    if (layout().cashierMode() == QLatin1String("table")) {
        ToastUtil::showToast(QStringLiteral("切换人数"));
        showChoosePersonNumber();
        return;
    }
    const TableStatus& table = layout().currentTable();
    Registry::instance().get<DineinState>().setPersonNum(table.userNum ? int(*table.userNum) : 1);
    Registry::instance().get<ChooseTableLogic>().open();
}
