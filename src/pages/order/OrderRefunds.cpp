// The chosen order's panel: its texts, refunds after the numeric password, refund records and reprints.
#include "OrderLogic.h"
#include "OrderState.h"
#include "RefundAmount.h"
#include "components/kit/BrnDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/OptionalText.h"
#include "flows/SafePasswordPrompt.h"
#include "http/RefundApi.h"
#include "models/OrderCodes.h"
#include "session/LayoutState.h"
#include "utils/TicketPrinter.h"
#include "utils/ToastUtil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

// The fallback goes through Latin-1, so it has to stay plain ASCII such as "0"; callers put the
// currency sign or "x" in front themselves.
QString numberOr(const std::optional<Num>& value, const char* absent) {
    return value ? QString::fromStdString(numberText(*value)) : QString::fromLatin1(absent);
}

// Text for the dish refund dialog only, calculating nothing: dish amount over the total of the
// dishes, times what was paid. A dish of 20 in a total of 100, with 90 paid, comes to 18.
const QString kFormula = QStringLiteral(
    "$$  \\text{退款金额} = \\frac{\\text{菜品金额}}{\\text{菜品总金额}} \\times \\text{订单实付金额} $$");

// Only toasts follow: nothing of the page is touched, so a late answer is harmless.
QCoro::Task<void> reprintInKitchen(QString merOrderNo) {
    // The number is a by-value parameter, so it lives in the coroutine's own frame; a reference
    // could dangle once the caller has returned.
    ApiResult<Done> done = co_await OrderApi::reprint(std::move(merOrderNo));
    if (done) {
        ToastUtil::showSuccessToast(QStringLiteral("补打成功"));
    } else {
        ToastUtil::showFailToast(done.message);
    }
}

}  // namespace

// lineRoles() runs while the members declared after m_lines are still uninitialised. It may
// capture `this` for later but must not read those members itself.
OrderLogic::OrderLogic() : m_lines(lineRoles()) {}

// Each role pairs a name with a getter that is run later, on a line's record. "refundable" also
// reads the chosen row from the state, so its answer can change while the line stays the same.
std::vector<RecordList<OrderDetailList>::Role> OrderLogic::lineRoles() {
    return {
        {"goodsName", [](const OrderDetailList& l) { return QVariant(optionalText(l.goodsName)); }},
        {"skuTag", [](const OrderDetailList& l) { return QVariant(skuTag(l.goodsSuk)); }},
        {"countText",
         [](const OrderDetailList& l) { return QVariant(QStringLiteral("x") + numberOr(l.goodsSum, "0")); }},
        {"amountText",
         [](const OrderDetailList& l) {
             return QVariant(QStringLiteral("￥") + numberOr(l.goodsSumAmt, "0"));
         }},
        {"refunded", [](const OrderDetailList& l) { return QVariant(l.payStatus == PayStatus::kRefunded); }},
        // From the list's row: the tag offers what that row says may be refunded.
        {"refundable",
         [this](const OrderDetailList& l) {
             // A paid order that was refunded in part still passes: its untouched lines stay
             // refundable, while lines already refunded do not.
             const OrderInf& row = state().selectedOrder();
             return QVariant(row.payStatus == PayStatus::kPaid && row.refundSta != RefundState::kFull &&
                             l.payStatus != PayStatus::kRefunded);
         }},
    };
}

// For example {"skuName":"L"} gives "L", while {} or a numeric skuName gives "套餐". Absent, empty
// or malformed text, or a JSON array, gives "".
QString OrderLogic::skuTag(const std::optional<std::string>& goodsSuk) {
    if (!goodsSuk || goodsSuk->empty()) {
        return QString();
    }
    const QJsonDocument record = QJsonDocument::fromJson(QByteArray::fromStdString(*goodsSuk));
    if (!record.isObject()) {
        return QString();
    }
    const QJsonValue name = record.object().value(QStringLiteral("skuName"));
    return name.isString() ? name.toString() : QStringLiteral("套餐");
}

// ---- the panel ----

QString OrderLogic::detailNumberText() const {
    const auto& number = state().selectedOrderDetail().merOrderNo;
    return number ? QString::fromStdString(*number) : QStringLiteral("未知订单号");
}

QString OrderLogic::detailTableText() const {
    const OrderInfFull& d = state().selectedOrderDetail();
    // Presence decides, not content: a table name that is there but empty still wins over ext3.
    return optionalText(d.tableName ? d.tableName : d.ext3);
}

QString OrderLogic::lineCountText() const {
    const auto& lines = state().selectedOrderDetail().orderDetailList;
    // Counts lines, not portions: a single line of three portions shows as 1, and a missing list
    // as 0.
    return QStringLiteral("菜品列表x") + QString::number(lines ? lines->size() : 0);
}

QString OrderLogic::orderSumText() const {
    return QStringLiteral("订单总额:￥") + numberOr(state().selectedOrderDetail().orderSumAmt, "0");
}

QString OrderLogic::discountText() const {
    // The discount is already text and is shown as it came, without the number formatting the
    // other sums get.
    const std::string& discount = state().selectedOrderDetail().discountAmt;
    return QStringLiteral("优惠金额:￥") +
           (discount.empty() ? QStringLiteral("0") : QString::fromStdString(discount));
}

QString OrderLogic::paidAmountText() const {
    return QStringLiteral("￥") + numberOr(state().selectedOrderDetail().orderAmt, "0");
}

bool OrderLogic::canCheckout() const {
    // Asks the list's row rather than the loaded detail; checkout() hands on that same row, so the
    // test and the order passed along agree.
    return state().selectedOrder().payStatus == PayStatus::kUnpaid;
}

bool OrderLogic::canRefundAll() const {
    const OrderInfFull& d = state().selectedOrderDetail();
    // Judged on the loaded detail. A partly refunded order still qualifies, since only kFull rules
    // it out; an order paid by balance never does.
    return d.payStatus == PayStatus::kPaid && d.payType != PayType::kBalance &&
           d.refundSta != RefundState::kFull;
}

bool OrderLogic::paidByBalance() const {
    return state().selectedOrderDetail().payType == PayType::kBalance;
}

bool OrderLogic::showRefundRecords() const {
    // A full refund counts only on a paid order, a partial one under any pay status.
    // refundRecordsEnabled() asks for kPaid separately, so records can be shown yet disabled.
    const OrderInfFull& d = state().selectedOrderDetail();
    return (d.payStatus == PayStatus::kPaid && d.refundSta == RefundState::kFull) ||
           d.refundSta == RefundState::kPartly;
}

bool OrderLogic::refundRecordsEnabled() const {
    return state().selectedOrderDetail().payStatus == PayStatus::kPaid;
}

bool OrderLogic::refunding() const {
    // Covers both stages of a refund: the keypad being open, then the request being out. Asking
    // isOpen() keeps the id of a keypad closed earlier from blocking the next refund.
    return m_refunding || (m_padId != 0 && Navigator::instance().isOpen(m_padId));
}

// Signals only changes of the request flag; the keypad stage is announced by askPassword().
void OrderLogic::setRefunding(bool refunding) {
    if (m_refunding != refunding) {
        m_refunding = refunding;
        Q_EMIT refundingChanged();
    }
}

void OrderLogic::copyOrderNumber() {
    QGuiApplication::clipboard()->setText(detailNumberText());
    ToastUtil::showToast(QStringLiteral("订单号已复制"));
}

void OrderLogic::checkout() {
    if (!canCheckout()) {
        return;
    }
    // The current order has to be in place before the route is pushed, so that the checkout opens
    // onto it.
    layout().setCurrentOrder(state().selectedOrder());
    Navigator::instance().push(QStringLiteral("/checkout"));
}

// ---- the numeric password ----

void OrderLogic::showSettings() {
    // The menu index is the page's position in this list, so it is looked up each time; when the
    // layout has no settings page the menu stays where it is.
    const auto& pages = layout().pages();
    const auto found = std::find(pages.begin(), pages.end(), PageKind::settings);
    if (found != pages.end()) {
        layout().setMenuIndex(int(found - pages.begin()));
    }
}

// Returns the keypad's id, or 0 when a refund is already under way. Closing the keypad is the
// action's job: both callers close it on every path, including when this controller is gone.
int OrderLogic::askPassword(std::function<void(int padId)> action) {
    if (refunding()) {
        return 0;  // one refund at a time
    }
    QPointer<OrderLogic> self(this);
    m_padId = SafePasswordPrompt::show(layout().safePassword(), std::move(action), [self] {
        if (self) {
            self->showSettings();
        }
    });
    // refunding() has just changed through m_padId while m_refunding is still false, so
    // setRefunding() would not signal it.
    Q_EMIT refundingChanged();
    return m_padId;
}

// ---- the whole order ----

int OrderLogic::refundCheck() {
    if (refunding()) {
        return 0;
    }
    // A copy, because another order may be chosen while the keypad is open; the refund must go to
    // the order that was on the panel when it was asked for.
    const OrderInfFull order = state().selectedOrderDetail();
    if (order.payStatus != PayStatus::kPaid) {
        ToastUtil::showToast(QStringLiteral("订单未支付"));
        return 0;
    }
    QPointer<OrderLogic> self(this);
    return askPassword([self, order](int padId) {
        Log::d(QStringLiteral("onUnlocked"));
        if (self) {
            ErrorHelper::spawn(self->refundTotal(order, padId), "refund order");
        } else {
            Navigator::instance().close(padId);
        }
    });
}

QCoro::Task<void> OrderLogic::refundTotal(OrderInfFull order, int padId) {
    // Set before the keypad closes, so refunding() stays true without a gap in which a second
    // refund could start.
    setRefunding(true);
    Navigator::instance().close(padId);
    const int loading = ToastUtil::showLoading(QStringLiteral("退款中"));
    QPointer<OrderLogic> self(this);
    Json body = RefundApi::wholeBody(order.payOrderNo, order.orderAmt, order.merOrderNo);
    // The id is worked out from the path and body, so it has to be taken before the body is moved
    // into the request.
    QByteArray requestId = m_refundId.idFor(RefundApi::kRefundPath, body);
    ApiResult<Done> done = co_await RefundApi::refund(std::move(body), std::move(requestId));
    // Hidden before the check on `self`: the loading toast is not part of this controller and
    // would otherwise stay up after it is gone.
    ToastUtil::hideLoading(loading);
    if (!self) {
        co_return;
    }
    // Every answer is settled, failures included, hence ahead of the early return; whether the
    // next attempt counts as the same refund depends on it.
    m_refundId.settle(done.ok, done.code);
    setRefunding(false);
    if (!done) {
        ToastUtil::showFailToast(done.message);
        co_return;
    }
    ToastUtil::showSuccessToast(QStringLiteral("退款成功"));
    // Keeps the current page, as resetStart defaults to false.
    reload();
}

// ---- one dish ----

int OrderLogic::refundGoodsDetail(int line) {
    Log::d(QStringLiteral("退菜"));
    if (refunding()) {
        return 0;
    }
    const OrderInfFull order = state().selectedOrderDetail();
    const DishRefund refund = RefundAmount::dishRefund(order, size_t(std::max(line, 0)));
    if (!refund.error.isEmpty()) {
        ToastUtil::showFailToast(refund.error);
        return 0;
    }
    const OrderDetailList& dish = (*order.orderDetailList)[size_t(line)];
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("refundDish");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("退【 ") + optionalText(dish.goodsName) +
                                                   QStringLiteral(" 】") + numberOr(dish.goodsSum, "0") +
                                                   QStringLiteral("份")},
                     {QStringLiteral("amount"), refund.text},
                     {QStringLiteral("formula"), kFormula}};
    QPointer<OrderLogic> self(this);
    // Fixed when the dialog opens, so the amount sent is exactly the one the cashier saw.
    const QString amount = refund.text;
    // "confirm" leaves the dialog open beneath the keypad. refundDish() closes it only after
    // success, so a failed refund can be confirmed again from the same dialog.
    overlay.onAction = [self, order, line, amount](int id, const QString& action, const QVariant&) {
        if (action == QLatin1String("close")) {
            Navigator::instance().close(id);
        } else if (action == QLatin1String("confirm") && self) {
            self->confirmDishRefund(id, order, line, amount);
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

// Returns 0 when askPassword() refuses; the dialog then stays as it is.
int OrderLogic::confirmDishRefund(int dialogId, OrderInfFull order, int line, QString amount) {
    QPointer<OrderLogic> self(this);
    return askPassword([self, order, line, amount, dialogId](int padId) {
        Log::d(QStringLiteral("onUnlocked"));
        if (self) {
            ErrorHelper::spawn(self->refundDish(order, line, amount, dialogId, padId), "refund dish");
        } else {
            Navigator::instance().close(padId);
        }
    });
}

QCoro::Task<void> OrderLogic::refundDish(OrderInfFull order, int line, QString amount, int dialogId,
                                         int padId) {
    setRefunding(true);
    const int loading = ToastUtil::showLoading(QStringLiteral("正在退款"));
    Navigator::instance().close(padId);
    // Refers into this coroutine's own copy of the order, not the state, so choosing another order
    // cannot invalidate it.
    const OrderDetailList& dish = (*order.orderDetailList)[size_t(line)];
    QPointer<OrderLogic> self(this);
    Json body = RefundApi::dishBody(order.merOrderNo.value_or(""), order.payOrderNo, amount, dish.ind);
    QByteArray requestId = m_refundId.idFor(RefundApi::kRefundPath, body);
    ApiResult<Done> done = co_await RefundApi::refund(std::move(body), std::move(requestId));
    ToastUtil::hideLoading(loading);
    if (!self) {
        co_return;
    }
    m_refundId.settle(done.ok, done.code);
    setRefunding(false);
    Navigator& navigator = Navigator::instance();
    if (!done) {
        navigator.showToast(done.message, navigator.scaled(1500));
        co_return;
    }
    ToastUtil::showSuccessToast(QStringLiteral("退款成功"), 600);
    navigator.close(dialogId);
    // Still the order shown: its lines now say what was refunded.
    if (state().selectedOrderDetail().merOrderNo == order.merOrderNo) {
        co_await fetchOrderDetail(QString::fromStdString(order.merOrderNo.value_or("")));
    }
}

// ---- refund records ----

void OrderLogic::showRefundList() {
    ErrorHelper::spawn(fetchRefundList(state().selectedOrderDetail()), "refund records");
}

// The order is taken by value and nothing of the controller is used after the wait, so no QPointer
// is needed here. Cash refunded in part is still looked up through the service; only a full cash
// refund is answered locally.
QCoro::Task<void> OrderLogic::fetchRefundList(OrderInfFull order) {
    const auto row = [](const std::string& time, const QString& amount) {
        return QVariantMap{{QStringLiteral("title"),
                            QStringLiteral("退款时间：") + QString::fromStdString(OrderCodes::formatt(time))},
                           {QStringLiteral("note"), QStringLiteral("金额")},
                           {QStringLiteral("amount"), QStringLiteral("￥") + amount}};
    };
    if (order.payType == PayType::kCash && order.refundSta == RefundState::kFull) {
        // Cash goes back over the counter: the order itself is the one record.
        BrnDialogManager::showSingleButtonDialog(
            QString(), {}, {row(order.updatedTime.value_or(""), numberOr(order.orderAmt, "0"))});
        co_return;
    }
    // Without a payment number there is nothing to query, and the number is dereferenced below.
    if (!order.payOrderNo) {
        ToastUtil::showToast(QStringLiteral("订单未支付"));
        co_return;
    }
    // Shared, because the toast's callback and this coroutine both hold the flag and either may
    // finish first.
    auto cancelled = std::make_shared<bool>(false);
    const int loading =
        ToastUtil::showLoading(QStringLiteral("获取中"), true, [cancelled] { *cancelled = true; });
    ApiResult<std::vector<RefundRecord>> found = co_await RefundApi::records(*order.payOrderNo);
    // Two ways of giving up count: the cancel callback, or the loading toast having been closed by
    // other means. Either way the answer is dropped without a message.
    if (*cancelled || !Navigator::instance().isOpen(loading)) {
        co_return;  // the cashier gave up waiting
    }
    ToastUtil::hideLoading(loading);
    if (!found) {
        ToastUtil::showFailToast(found.message);
        co_return;
    }
    QVariantList rows;
    // An empty answer still opens the dialog, just without rows. Date and time are joined with no
    // separator before formatting.
    for (const RefundRecord& record : *found.data) {
        rows.append(row(record.refundDate + record.refundTime, QString::fromStdString(record.refundAmt)));
    }
    BrnDialogManager::showSingleButtonDialog(QString(), {}, rows);
}

// ---- reprints ----

OrderInf OrderLogic::ticketOrder(const OrderInfFull& detail) {
    // Only the fields set below are filled; the rest keep their defaults. The detail's userNum
    // travels in ext2.
    OrderInf order;
    order.merOrderNo = detail.merOrderNo;
    order.orderAmt = detail.orderAmt;
    order.tableName = detail.tableName;
    order.ext2 = detail.userNum;
    std::vector<OrderDetail> lines;
    // A missing list becomes an empty one, so the ticket's line list is always set.
    for (const OrderDetailList& from : detail.orderDetailList.value_or(std::vector<OrderDetailList>{})) {
        OrderDetail line;
        line.goodsName = from.goodsName.value_or("");
        Num price;
        // The unit price arrives as text: it is parsed and formatted afresh, and anything
        // unparsable becomes "0.0" instead of stopping the ticket.
        line.goodsAmt =
            parseDecimal(from.goodsAmt, price) ? numberText(price.toDouble()) : std::string("0.0");
        line.goodsSum = from.goodsSum ? from.goodsSum->toDouble() : 0.0;
        line.goodsSumAmt = from.goodsSumAmt ? from.goodsSumAmt->toDouble() : 0.0;
        // The raw SKU text is passed on, not the short tag that skuTag() makes for the panel.
        line.goodsSukVO = from.goodsSuk;
        lines.push_back(std::move(line));
    }
    order.orderDetailList = std::move(lines);
    return order;
}

void OrderLogic::printFront() {
    // Built from the detail already loaded, without asking the service for it again.
    TicketPrinter::printOrder(ticketOrder(state().selectedOrderDetail()), layout().nickName(),
                              PrintQueue::Kind::reprint);
}

void OrderLogic::reprintCloudOrder() {
    const auto& number = state().selectedOrderDetail().merOrderNo;
    // Without a number nothing is sent and no toast appears.
    if (number) {
        ErrorHelper::spawn(reprintInKitchen(QString::fromStdString(*number)), "kitchen reprint");
    }
}
