/*
 * Runs the counter's sale: it turns taps into cart changes, places the cart as an order, updates
 * it or adds dishes to it, and answers the payment flow before and after a payment. The order
 * number in SnakeState steers the sale: empty means the next placing creates an order, otherwise
 * it updates that one. While m_placing is set no other placing starts, and line changes go through
 * editable() so that an order whose payment is unclear keeps its lines. Cart, state and layout are
 * shared objects from the Registry, and their signals are wired up in onInit.
 */
#include "SnakeLogic.h"

#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/ScopeGuard.h"
#include "flows/CartJournal.h"
#include "flows/DinersRange.h"
#include "http/OrderApi.h"
#include "res/Themes.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "session/Session.h"
#include "utils/TicketPrinter.h"
#include "utils/ToastUtil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {

LayoutState& layout() {
    return Registry::instance().get<LayoutState>();
}

// Leaves the quick cashier when a table's order view pushed it to take more dishes.
void leavePushedCashier() {
    Navigator& navigator = Navigator::instance();
    const RouteRef top = navigator.topPage();
    // With a single route the cashier is the base page itself and must stay; only one pushed over
    // another page is closed.
    if (top.name == QLatin1String("/snake") && navigator.routeNames().size() > 1) {
        navigator.close(top.id);
    }
}

}  // namespace

// The payment flow is handed this object as the sale it works on, together with the counter's
// member lookup.
SnakeLogic::SnakeLogic() : m_payment(PaymentFlow::Mode::counter, m_member, *this) {}

void SnakeLogic::startSale(bool keepOrder) {
    // A sale taken up after a crash, or one whose last payment has no known outcome, pays its own order:
    // the customer may have paid that one already.
    const CartJournal* journal = Registry::instance().find<CartJournal>();
    // Clearing the number makes the next placing create a new order; without a journal it is
    // cleared unless keepOrder is set.
    if (!keepOrder && (!journal || !journal->resumes(state().merOrderNo()))) {
        state().setMerOrderNo(QString());
    }
}

QCoro::Task<std::optional<int>> SnakeLogic::prepare() {
    m_placedSnack = 0;
    // Read before the wait, since creating an order fills in the number.
    const bool updating = !state().merOrderNo().isEmpty();
    m_placeFailed = false;
    co_await createOrUpdateMerOrder();
    if (updating && m_placeFailed) {
        // The order's lines were not brought up to the cart: it is not paid as it stands.
        co_return std::nullopt;
    }
    // 0 when no snack bar was shown, for instance after a creation that failed, which also leaves
    // the order number empty.
    co_return m_placedSnack;
}

void SnakeLogic::paid(const PaymentFlow::Paid& paid) {
    if (!paid.current) {
        // The cart is another sale's by now: the paid order's own ticket, and the cart stays.
        TicketPrinter::printOrder(paid.order, layout().nickName());
        return;
    }
    if (paid.waited) {
        // Found paid later (in the background, or asked before paying again): the ticket is the order as
        // the service was paid for it.
        TicketPrinter::printOrder(paid.order, layout().nickName());
    } else {
        // The ticket is built from the cart and the current table, so it has to be printed before
        // either is reset below.
        localPrint();
    }
    // A code payment also marks the sale as paid and resets the table; the other ways just empty
    // the cart.
    if (paid.way == PaymentFlow::Way::code) {
        state().setPaySucceeded(true);
        initPayStatus();
    } else {
        cart().removeAll();
    }
}

std::optional<PaymentFlow::Sale::Offline> SnakeLogic::offlineSale() {
    if (cartEmpty()) {
        return std::nullopt;
    }
    const TableStatus table = layout().currentTable();
    // The order body and the ticket are taken from the same cart and table, so the ticket printed
    // in soldOffline matches the order that was recorded.
    return Offline{cart().orderBody(table, false), cart().ticketOrder(table)};
}

void SnakeLogic::soldOffline(const QString& localNo, const QDateTime& soldAt, const OrderInf& ticket) {
    TicketPrinter::printOfflineOrder(ticket, layout().nickName(), localNo, soldAt);
    cart().removeAll();
    state().setMerOrderNo(QString());
    // After the cart's own word on clearing.
    ToastUtil::showToast(QStringLiteral("离线单 %1 已收款，联网后同步").arg(localNo));
}

void SnakeLogic::left(bool unsettled) {
    // The sale is over at once: a sale started right after keeps its own order number, unless this
    // order may still be paid.
    if (!unsettled) {
        state().setMerOrderNo(QString());
    }
    state().setPaySucceeded(false);
}

void SnakeLogic::onInit() {
    SnakeState& s = state();
    // The sale on disk keeps every payment of the counter until it has its final answer.
    if (CartJournal* journal = Registry::instance().find<CartJournal>()) {
        journal->watchPayments(m_payment);
    }
    // An order sent again after no answer belongs to the cart that is gone now.
    connect(&Session::instance(), &Session::ended, this, [this] {
        m_createId.settle(true, 0);
        m_addId.settle(true, 0);
    });
    connect(&s.cartList(), &ListModel::refreshed, this, &SnakeLogic::cartChanged);
    connect(&s, &SnakeState::merOrderNoChanged, this, &SnakeLogic::cartChanged);
    // A polling loop belongs to its order: another order number ends it.
    connect(&s, &SnakeState::merOrderNoChanged, &m_payment, &PaymentFlow::orderNumberChanged);
    connect(&s, &SnakeState::orderAmtChanged, &m_payment, &PaymentFlow::orderChanged);
    connect(&s, &SnakeState::paySucceededChanged, &m_payment, &PaymentFlow::orderChanged);
    connect(&s, &SnakeState::addBatchNoChanged, this, &SnakeLogic::cartChanged);
    connect(&s, &SnakeState::memberPriceOnChanged, this, &SnakeLogic::cartChanged);
    connect(&s, &SnakeState::totalPriceChanged, this, &SnakeLogic::totalsChanged);
    connect(&s, &SnakeState::totalDiscountChanged, this, &SnakeLogic::totalsChanged);
    connect(&s, &SnakeState::payablePriceChanged, this, &SnakeLogic::totalsChanged);
    connect(&s, &SnakeState::currentProductChanged, this, &SnakeLogic::dialogChanged);
    connect(&s, &SnakeState::selectedSkuIndChanged, this, &SnakeLogic::dialogChanged);
    connect(&s, &SnakeState::selectedAttrsChanged, this, &SnakeLogic::dialogChanged);
    connect(&m_member, &MemberLookup::chosenMemberChanged, this, &SnakeLogic::chosenMemberChanged);
    if (LayoutState* shared = Registry::instance().find<LayoutState>()) {
        connect(&shared->categoryList(), &ListModel::refreshed, this, [this] {
            // New categories: the cashier starts again from "全部".
            state().setCurrentCategoryId(QStringLiteral("all"));
            Q_EMIT categoryTabsChanged();
        });
        // The catalogue itself, not a copy, is what "全部" shows.
        connect(&shared->goodsList(), &ListModel::refreshed, this, [this, shared] {
            // Compared by pointer: when the page already shows this very catalogue there is
            // nothing to share again.
            if (state().productList().shared() != shared->goodsList().shared()) {
                state().productList().share(shared->goodsList().shared());
            }
        });
    }
}

SnakeState& SnakeLogic::state() const {
    return Registry::instance().get<SnakeState>();
}

Cart& SnakeLogic::cart() const {
    return Registry::instance().get<Cart>();
}

// More than a query: unreadable money also shows the cashier a toast, so it is asked right before
// an order is built.
bool SnakeLogic::moneyReadable() const {
    if (cart().moneyReadable()) {
        return true;
    }
    ToastUtil::showFailToast(QStringLiteral("金额有误"));
    return false;
}

std::function<void()> SnakeLogic::startPlacing() {
    // The cart's order is on its way for as long as the scope lives (also when it ends by an exception).
    m_placing = true;
    // The returned function clears the flag and belongs in a ScopeGuard. It holds a QPointer
    // because the coroutine that owns the guard may end after this object is gone.
    return [self = QPointer<SnakeLogic>(this)] {
        if (self) {
            self->m_placing = false;
        }
    };
}

// Asked before the cashier's tap changes or sends lines. It may show a toast, so it suits a tap
// and not a binding that is read repeatedly.
bool SnakeLogic::editable() const {
    if (!idle()) {
        return false;
    }
    // The order's payment may have gone through: its lines stay as they were paid for, until it is asked
    // about (the next payment does) or the cart is emptied.
    if (m_payment.unsettled(state().merOrderNo())) {
        ToastUtil::showToast(QStringLiteral("上一笔付款结果待确认"));
        return false;
    }
    return true;
}

bool SnakeLogic::mayBePaid(const QString& merOrderNo) const {
    const CartJournal* journal = Registry::instance().find<CartJournal>();
    return journal && journal->resumes(merOrderNo);
}

void SnakeLogic::addProduct(const Product& product) {
    if (editable()) {
        cart().addProduct(product);
    }
}

void SnakeLogic::changeQuantity(int row, int quantity) {
    if (editable()) {
        cart().changeQuantity(row, quantity);
    }
}

void SnakeLogic::removeProduct(int row) {
    if (editable()) {
        cart().removeProduct(row);
    }
}

// Asks idle() and not editable(): emptying the cart is one of the ways out of a payment whose
// outcome is unknown.
void SnakeLogic::removeAllCart() {
    if (idle()) {
        cart().removeAll();
    }
}

void SnakeLogic::tapProduct(int row) {
    if (!editable()) {
        return;
    }
    const auto& products = state().productList().items();
    if (row < 0 || row >= int(products.size())) {
        return;
    }
    const Product& product = products[size_t(row)];
    Log::d(QStringLiteral("product goodsAttrInfo:") +
           QString::fromStdString(toJsonValue(product.goodsAttrInfo).dump()));
    if (Cart::dialogSkus(product).empty()) {
        ToastUtil::showToast(QStringLiteral("该商品暂无可售规格"));
        return;
    }
    // Goes straight into the cart when the cart allows it and there is a default variant to add;
    // otherwise the cashier chooses in the dialog.
    if (Cart::addsDirectly(product) && product.defaultSku) {
        addProduct(product);
    } else {
        showProductDialog(product);
    }
}

int SnakeLogic::showProductDialog(const Product& product) {
    // Opened in the cart first, because dialogProduct fills the dialog from the state's current
    // product.
    cart().openProduct(product);
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("productDialog");
    overlay.barrierDismissible = true;
    overlay.onAction = [this](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        } else if (action == QLatin1String("confirm")) {
            confirmProductDialog();
        }
    };
    m_dialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_dialogId;
}

void SnakeLogic::confirmProductDialog() {
    Navigator::instance().close(m_dialogId);
    // Asked again since a payment may have started while the dialog was open; the dialog is closed
    // either way.
    if (editable()) {
        cart().addCurrentProduct();
    }
}

OrderInf SnakeLogic::orderBody(bool update) {
    return cart().orderBody(layout().currentTable(), update);
}

// Keeps the snack bar's id so that prepare can hand it to the payment flow.
void SnakeLogic::showPlaced() {
    m_placedSnack = Navigator::instance().showSnackBar(QStringLiteral("操作成功"), QStringLiteral("已落单"),
                                                       Themes::instance().success(), 1500);
}

QCoro::Task<void> SnakeLogic::createOrUpdateMerOrder() {
    if (state().merOrderNo().isEmpty()) {
        co_await createMerOrder();
    } else {
        co_await updateMerOrder();
    }
}

QCoro::Task<void> SnakeLogic::createMerOrder() {
    // A second tap while the first order is on its way ends here, so one cart does not become two
    // orders.
    if (m_placing || !moneyReadable()) {
        co_return;
    }
    const ScopeGuard placingScope(startPlacing());
    OrderInf order = orderBody(false);
    QStringList categories;
    for (const CartProduct& line : state().cartList().items()) {
        categories.append(QString::fromStdString(Cart::categoryOf(line.product)));
    }
    Log::d(QStringLiteral("商品分类: ") + categories.join(QLatin1Char(',')));
    // The id is worked out from the path and the body, so it is taken before the body is moved
    // into the request.
    QByteArray requestId = m_createId.idFor(OrderApi::kOrderPath, order.toJson());
    QPointer<SnakeLogic> self(this);
    // Noted before the wait: a login that ended meanwhile gives another generation, and the answer
    // then leaves the shared state alone.
    const quint64 session = Session::instance().generation();
    const ApiResult<CreatedOrder> created = co_await OrderApi::create(std::move(order), std::move(requestId));
    // The request id is settled with the answer even when the login has changed, hence ahead of
    // the session check.
    if (self) {
        m_createId.settle(created.ok, created.code);
    }
    if (!Session::instance().current(session)) {
        co_return;  // the cart it was made from is gone with its login
    }
    if (!created) {
        // Tells prepare that placing failed, as this coroutine returns nothing.
        m_placeFailed = true;
        ToastUtil::showToast(created.message);
        co_return;
    }
    Log::d(QStringLiteral("下单成功:") + QString::fromStdString(created.data->numberText));
    // Without a readable number the order could not be updated later. The exception also ends a
    // prepare that is waiting for this, and the scope guard still clears m_placing.
    if (!created.data->merOrderNo) {
        throw RecordError("order: merOrderNo is not a text");
    }
    leavePushedCashier();
    state().setMerOrderNo(*created.data->merOrderNo);
    state().setOrderAmt(created.data->orderAmt);
    showPlaced();
}

// Sends the cart's order body for an existing order, as an update or as added dishes. True means
// the service took the lines within the same login; the callers leave the page or report success
// on nothing less.
QCoro::Task<bool> SnakeLogic::sendLines(bool addDishes) {
    if (m_placing || !moneyReadable()) {
        co_return false;
    }
    const ScopeGuard placingScope(startPlacing());
    OrderInf order = orderBody(true);
    QPointer<SnakeLogic> self(this);
    const quint64 session = Session::instance().generation();
    // Two statements: GCC 12 miscompiles co_await inside a conditional expression.
    ApiResult<Done> sent;
    if (addDishes) {
        QByteArray requestId = m_addId.idFor(OrderApi::kAddGoodsPath, order.toJson());
        sent = co_await OrderApi::addGoods(std::move(order), std::move(requestId));
        if (self) {
            m_addId.settle(sent.ok, sent.code);
        }
    } else {
        sent = co_await OrderApi::update(std::move(order));
    }
    if (!Session::instance().current(session)) {
        co_return false;  // the cart it was sent from is gone with its login
    }
    if (!sent) {
        m_placeFailed = true;
        ToastUtil::showToast(sent.message);
        co_return false;
    }
    // The amount follows the lines once the service has them.
    state().setOrderAmt(QString::fromStdString(numberText(state().payablePrice())));
    co_return true;
}

QCoro::Task<void> SnakeLogic::updateMerOrder() {
    const bool sent = co_await sendLines(false);
    if (sent) {
        leavePushedCashier();
        showPlaced();
    }
}

QCoro::Task<void> SnakeLogic::addGoods() {
    // Read before the wait, so the signal names the order the dishes were sent for even if the
    // number changes meanwhile.
    const QString number = state().merOrderNo();
    const bool sent = co_await sendLines(true);
    if (sent) {
        leavePushedCashier();
        // The table order view, when there is one, reloads on this; without one nothing else happens.
        Q_EMIT cart().goodsAdded(number);
    }
}

void SnakeLogic::localPrint() {
    TicketPrinter::printOrder(cart().ticketOrder(layout().currentTable()), layout().nickName());
}

int SnakeLogic::showChoosePersonNumber() {
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("personNumber");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("修改用餐人数")},
                     {QStringLiteral("diners"), DinersRange::guests().toMap()}};
    overlay.barrierDismissible = true;
    overlay.onAction = [this](int id, const QString& action, const QVariant& value) {
        // Choosing just stores the number in DineinState; the table and the order get it on
        // confirm. Closing changes neither.
        if (action == QLatin1String("choose")) {
            choosePersonNumber(value.toInt());
        } else if (action == QLatin1String("confirm")) {
            confirmPersonNumber();
        } else if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        }
    };
    m_personDialogId = Navigator::instance().showOverlay(std::move(overlay));
    return m_personDialogId;
}

void SnakeLogic::choosePersonNumber(int number) {
    // A number outside the allowed range leaves the last accepted one standing.
    if (DinersRange::guests().accepts(number)) {
        Registry::instance().get<DineinState>().setPersonNum(number);
    }
}

void SnakeLogic::confirmPersonNumber() {
    const int guests = Registry::instance().get<DineinState>().personNum();
    LayoutState& shared = layout();
    TableStatus table = shared.currentTable();
    table.userNum = guests;
    shared.setCurrentTable(table);
    OrderApi::setUserNum(state().merOrderNo(), guests);
    shared.touchCurrentTable();
    Navigator::instance().close(m_personDialogId);
}

// All three ways to pay ask idle() and not editable(), because the next payment is what clears up
// an unsettled earlier one.
void SnakeLogic::payByScan() {
    if (idle()) {
        m_payment.startPay(PaymentFlow::Way::code);
    }
}

void SnakeLogic::payByCash() {
    if (idle()) {
        m_payment.startPay(PaymentFlow::Way::cash);
    }
}

void SnakeLogic::payByBalance() {
    if (idle()) {
        m_payment.startPay(PaymentFlow::Way::balance);
    }
}

QCoro::Task<void> SnakeLogic::leavePayPopup() {
    // There is nothing to wait for: the coroutine form lets callers await it, and the work is done
    // by the time the call returns.
    m_payment.leavePayPopup();
    co_return;
}

void SnakeLogic::initPayStatus() {
    layout().setCurrentTable(TableStatus::empty());
    cart().removeAll();
}

QList<CategoryTab> SnakeLogic::categoryTabs() const {
    // The two fixed ids are the ones changeCategory treats specially; they come first, and without
    // a LayoutState they are the only tabs.
    QList<CategoryTab> tabs{{QStringLiteral("all"), QStringLiteral("全部")},
                            {QStringLiteral("recommend"), QStringLiteral("推荐")}};
    if (LayoutState* shared = Registry::instance().find<LayoutState>()) {
        for (const ProductCategory& category : shared->categoryList().items()) {
            tabs.append({QString::fromStdString(category.id), QString::fromStdString(category.name)});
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
        // A product may be in several categories: with "3" and "12" in its list it shows under
        // both. Under "recommend" a set recommendFlag also lets it in, and a missing flag counts
        // as not set.
        const bool tagged =
            std::find(product.categorys.begin(), product.categorys.end(), wanted) != product.categorys.end();
        if (tagged || (recommend && product.recommendFlag.value_or(false))) {
            shown.push_back(product);
        }
    }
    // The matches are copied into a list of their own, so filtering leaves the shared catalogue
    // untouched.
    s.productList().share(std::make_shared<std::vector<Product>>(std::move(shown)));
}

QList<CartRow> SnakeLogic::cartRows() const {
    const SnakeState& s = state();
    const auto& lines = s.cartList().items();
    QList<CartRow> rows;
    rows.reserve(qsizetype(lines.size()));
    // Walked backwards so that the cart's last line is on top; changeShownQuantity turns a shown
    // row back into a cart index.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const OrderDetail& line = it->detail;
        QString attrs;
        for (const GoodsAttr& attr : line.goodsAttrs.value_or(std::vector<GoodsAttr>{})) {
            attrs += QString::fromStdString(attr.valueName) + QLatin1Char(' ');
        }
        CartRow row;
        // A line that carries an order number has already been placed.
        row.placed = !line.merOrderNo.empty();
        row.name = QString::fromStdString(it->product.goodsName.value_or(""));
        row.sku = line.goodsSuk ? QString::fromStdString(line.goodsSuk->skuName) : QString();
        row.attrs = attrs;
        row.price =
            QString::fromStdString(s.memberPriceOn() ? line.goodsTruePrice.value_or("") : line.goodsOrgPrice);
        row.orgPrice = QString::fromStdString(line.goodsOrgPrice);
        row.quantity = int(line.goodsSum);
        rows.append(row);
    }
    return rows;
}

bool SnakeLogic::cartEmpty() const {
    return state().cartList().items().empty();
}

bool SnakeLogic::hasPlacedLine() const {
    const auto& lines = state().cartList().items();
    return std::any_of(lines.begin(), lines.end(),
                       [](const CartProduct& line) { return !line.detail.merOrderNo.empty(); });
}

QString SnakeLogic::sectionLabel() const {
    // Batch 0 gets the plain heading; batch 2 gives 第2次加菜.
    const int batch = state().addBatchNo();
    return batch != 0 ? QStringLiteral("第") + QString::number(batch) + QStringLiteral("次加菜")
                      : QStringLiteral("已选商品");
}

void SnakeLogic::changeShownQuantity(int shownRow, int quantity) {
    const int count = int(state().cartList().items().size());
    // With 5 lines, shown row 0 is cart row 4 and shown row 4 is cart row 0; the index has to be
    // worked out against the current line count.
    changeQuantity(count - 1 - shownRow, quantity);
}

DialogProduct SnakeLogic::dialogProduct() const {
    const SnakeState& s = state();
    const Product& product = s.currentProduct();
    const auto money = [](const Num& value) {
        return QStringLiteral("￥") + QString::fromStdString(numberText(value));
    };
    DialogProduct shown;
    shown.name = QString::fromStdString(product.goodsName.value_or(""));
    for (const Sku& sku : Cart::dialogSkus(product)) {
        shown.variants.append({sku.ind, QString::fromStdString(sku.skuName), money(sku.sellPrice),
                               money(sku.memberPrice), sku.ind == s.selectedSkuInd()});
    }
    shown.hasVariants = product.skuList.has_value() || product.defaultSku.has_value();
    for (const GoodsAttrInfo& group : product.goodsAttrInfo.value_or(std::vector<GoodsAttrInfo>{})) {
        DialogAttrGroup shownGroup{QString::fromStdString(group.groupName), {}};
        for (const GoodsAttr& value : group.valueList) {
            const QString name = QString::fromStdString(value.valueName);
            const qsizetype length = name.size();
            // The chip width grows in steps with the name's length: 6 characters give 76, 7 and 8
            // give 100, 12 gives 110 and 13 gives 130. The price text added below is not counted.
            const int width = length < 7 ? 76 : length <= 8 ? 100 : length <= 12 ? 110 : 130;
            const bool chosen = std::any_of(s.selectedAttrs().begin(), s.selectedAttrs().end(),
                                            [&](const GoodsAttr& attr) { return attr.id == value.id; });
            // A price of 0 is left out, so the chip shows just the name; a price of 2 adds ￥ and
            // the number.
            shownGroup.chips.append(
                {value.valuePrice.toDouble() != 0
                     ? name + QStringLiteral(" ￥") + QString::fromStdString(numberText(value.valuePrice))
                     : name,
                 width, chosen});
        }
        shown.groups.append(shownGroup);
    }
    shown.price = QStringLiteral("￥") + QString::fromStdString(numberText(s.currentProductPrice()));
    shown.memberPrice =
        QStringLiteral("￥") + QString::fromStdString(numberText(s.currentProductMemberPrice()));
    return shown;
}

void SnakeLogic::copyOrderNumber() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString number = state().merOrderNo();
    clipboard->setText(number);
    // Read back so that success is announced when the clipboard really holds the number.
    if (clipboard->text() == number) {
        ToastUtil::showToast(QStringLiteral("订单号已复制"));
    }
}

void SnakeLogic::placeOrder() {
    if (!editable()) {
        return;
    }
    // Started without waiting: the tap returns while the order is on its way, and m_placing holds
    // off a second one.
    ErrorHelper::spawn(createOrUpdateMerOrder(), "place order");
}

void SnakeLogic::addGoodsToOrder() {
    if (!editable()) {
        return;
    }
    ErrorHelper::spawn(addGoods(), "add dishes");
}

// In table mode a tap edits the guest count; in other modes it opens the table choice.
void SnakeLogic::tapTableHeader() {
    if (layout().cashierMode() == QLatin1String("table")) {
        ToastUtil::showToast(QStringLiteral("切换人数"));
        showChoosePersonNumber();
        return;
    }
    const TableStatus& table = layout().currentTable();
    // The guest count is set before the table choice opens, and a table without one starts from 1.
    Registry::instance().get<DineinState>().setPersonNum(table.userNum ? int(*table.userNum) : 1);
    Navigator::instance().open(QStringLiteral("chooseTable"));
}
