/*
 * Drives the checkout page: it turns the layout's current order, the chosen pay way and the member
 * into the page's texts and buttons, and changes that order through manual discounts. Texts are
 * worked out afresh on each read, and onInit forwards the shared state's change signals so that
 * the page reads again. A discount runs from a dialog to applyDiscount, which remembers the old
 * order and shows the new one, then to update2Server, which sends it and undoes it on refusal.
 * m_sending lets one discount through at a time. Dialog callbacks and resumed coroutines ask the
 * registry whether it still holds the controller before they touch it.
 */
#include "CheckoutController.h"

#include "CheckoutState.h"
#include "ManualDiscount.h"
#include "components/kit/BrnDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/OptionalText.h"
#include "core/support/ScopeGuard.h"
#include "http/OrderApi.h"
#include "http/PaymentApi.h"
#include "models/OrderCodes.h"
#include "session/LayoutState.h"
#include "utils/StatusTagColor.h"
#include "utils/ToastUtil.h"

#include <QPointer>

namespace {

// The codes kept as the chosen way. Where a label or a payment is picked, a value that is neither
// cash nor balance counts as the code way.
const QString kCash = QStringLiteral("cash");
const QString kCode = QStringLiteral("qrcode");
const QString kBalance = QStringLiteral("balance");

// A missing amount becomes an empty text, so it is not mistaken for an amount of zero.
QString amount(const std::optional<Num>& value) {
    return value ? QString::fromStdString(OrderCodes::amountText(*value)) : QString();
}

QString amount(const Num& value) {
    return QString::fromStdString(OrderCodes::amountText(value));
}

// For balances: a missing one reads "--", which keeps it apart from a real 0.
QString numberOrDash(const std::optional<Num>& value) {
    return value ? QString::fromStdString(numberText(*value)) : QStringLiteral("--");
}

// A discount that failed, and what the service keeps not read: the order as it was before it, while it is
// still the one shown (also after the checkout was left).
void putBack(const std::optional<OrderInf>& before, const std::optional<std::string>& number) {
    LayoutState& shared = Registry::instance().get<LayoutState>();
    // The remembered, the sent and the shown order must all carry the same number. If the discount
    // of order A fails while order B is on the screen, B stays as it is.
    if (before && before->merOrderNo == number && shared.currentOrder().merOrderNo == number) {
        shared.setCurrentOrder(*before);
    }
}

}  // namespace

void CheckoutController::onInit() {
    // One order change sends two signals: the panel listens to orderChanged, while the pay
    // button's text, which holds the amount, listens to payWaysChanged.
    connect(&layout(), &LayoutState::currentOrderChanged, this, &CheckoutController::orderChanged);
    connect(&layout(), &LayoutState::currentOrderChanged, this, &CheckoutController::payWaysChanged);
    connect(&layout().payChannelList(), &ListModel::refreshed, this, &CheckoutController::payWaysChanged);
    connect(&state(), &CheckoutState::payWayChanged, this, &CheckoutController::payWayChanged);
    connect(&state(), &CheckoutState::payWayChanged, this, &CheckoutController::payWaysChanged);
    // The member decides whether the balance button is enabled and what memberRows returns; both
    // are announced by payWaysChanged.
    connect(&sale().member(), &MemberLookup::chosenMemberChanged, this, &CheckoutController::payWaysChanged);
    connect(&sale().payment(), &PaymentFlow::busyChanged, this, &CheckoutController::payingChanged);
    // Comes after the connections, so that any of these signals it sets off already reaches the
    // page.
    sale().visitStarts();
}

CheckoutSale& CheckoutController::sale() const {
    return Registry::instance().get<CheckoutSale>();
}

LayoutState& CheckoutController::layout() const {
    return Registry::instance().get<LayoutState>();
}

CheckoutState& CheckoutController::state() const {
    return Registry::instance().get<CheckoutState>();
}

// A reference to the shared order, not a copy: whoever needs the earlier order after
// setCurrentOrder must copy it first, as applyDiscount does.
const OrderInf& CheckoutController::order() const {
    return layout().currentOrder();
}

bool CheckoutController::paid() const {
    return OrderCodes::isPaid(order().payStatus);
}

QString CheckoutController::payWay() const {
    return state().payWay();
}

// ---- what the page shows ----

CheckoutPanel CheckoutController::panel() const {
    const OrderInf& o = order();
    const StatusTag tag = OrderCodes::buildPayStatusWidget(o.payStatus.value_or(""), o.payType.value_or(""));
    // The table name wins whenever it is present; without one the place line shows ext3, the same
    // field as the serial line.
    const QString place = o.tableName ? optionalText(o.tableName) : optionalText(o.ext3);
    CheckoutPanel panel;
    panel.orderNo = QStringLiteral("订单号：") + optionalText(o.merOrderNo);
    panel.serial = QStringLiteral("订单流水：") + optionalText(o.ext3);
    panel.created = QStringLiteral("创建时间：") + QString::fromStdString(OrderCodes::formatt(o.createdTime));
    panel.place = QStringLiteral("餐桌/流水号：") + place;
    panel.sumAmt = amount(o.orderSumAmt);
    panel.discountAmt = amount(o.discountAmt);
    // The four parts of the breakdown are read out of the order's discountInfo, unlike the totals,
    // which are fields of the order.
    panel.manualAmt = amount(OrderCodes::manualAmtNum(o.discountInfo));
    panel.memberPriceAmt = amount(OrderCodes::parseDiscountInfoNum(o.discountInfo, "memberPrice"));
    panel.couponAmt = amount(OrderCodes::parseDiscountInfoNum(o.discountInfo, "couponAmt"));
    panel.campaignAmt = amount(OrderCodes::parseDiscountInfoNum(o.discountInfo, "campaignAmt"));
    panel.orderAmt = amount(o.orderAmt);
    panel.payTag = QString::fromStdString(tag.text + tag.secondText);
    panel.payColor = statusTagColor(tag.role);
    return panel;
}

QList<PayWayButton> CheckoutController::payWays() const {
    const auto& channels = layout().payChannelList().items();
    // Only the first channel names and pictures the code button. With no channels, or an empty
    // short name, the label falls back to "扫码支付".
    const PaymentTypeChannel* first = channels.empty() ? nullptr : &channels.front();
    const QString channelLabel = first && first->channelNameShort && !first->channelNameShort->empty()
                                     ? optionalText(first->channelNameShort)
                                     : QStringLiteral("扫码支付");
    const QString channelIcon =
        first && first->channelIconUrl ? optionalText(first->channelIconUrl) : QString();
    const bool withMember = sale().member().chosenMember().isMember();
    // A button is the chosen one when its code equals the state's pay way. The three codes differ,
    // so no two buttons can be chosen together.
    const auto way = [this](const QString& label, const QString& icon, const QString& iconUrl,
                            const QString& code, bool enabled) {
        return PayWayButton{label, icon, iconUrl, code, state().payWay() == code, enabled};
    };
    return {way(QStringLiteral("现金支付"), QStringLiteral("payments"), QString(), kCash, true),
            way(channelLabel, QStringLiteral("qr_code_2"), channelIcon, kCode, true),
            way(QStringLiteral("会员余额"), QStringLiteral("diamond"), QString(), kBalance, withMember)};
}

QString CheckoutController::payButtonText() const {
    // Without an amount the button still shows its label and the bare "￥".
    const QString shown =
        order().orderAmt ? QString::fromStdString(numberText(*order().orderAmt)) : QString();
    if (paid()) {
        return QStringLiteral("已支付 ￥") + shown;
    }
    const QString& way = state().payWay();
    const QString label = way == kCash      ? QStringLiteral("现金支付")
                          : way == kBalance ? QStringLiteral("会员余额")
                                            : QStringLiteral("扫码支付");
    return label + QStringLiteral("   ￥") + shown;
}

QList<InfoRow> CheckoutController::memberRows() const {
    const MemberInfo& m = sale().member().chosenMember();
    // Without a member there are no rows at all, rather than six rows of blanks and dashes.
    if (!m.isMember()) {
        return {};
    }
    return {{QStringLiteral("会员号："), optionalText(m.memberCd)},
            {QStringLiteral("手机号："), optionalText(m.phone)},
            {QStringLiteral("会员等级："), optionalText(m.memberLevelName)},
            {QStringLiteral("姓名："), optionalText(m.memberName)},
            {QStringLiteral("储值余额（元）："), numberOrDash(m.moneyBalance)},
            {QStringLiteral("积分余额："), numberOrDash(m.integralBalance)}};
}

// ---- pay way and member ----

void CheckoutController::changePayWay(const QString& way) {
    if (way == kBalance && !sale().member().chosenMember().isMember()) {
        return;  // drawn faint and inert without a member
    }
    // Other codes are dropped, so the page can put only the three known ways into the state.
    if (way == kCash || way == kCode || way == kBalance) {
        state().setPayWay(way);
    }
}

void CheckoutController::clearMember() {
    // Balance needs a member, so the way goes back to code before the member is cleared; otherwise
    // the chosen way would be one whose button is disabled.
    if (state().payWay() == kBalance) {
        state().setPayWay(kCode);
    }
    sale().member().clearChosen();
}

int CheckoutController::showInputMemberDialog() {
    // The order is the one shown when the dialog opens.
    const QString number = optionalText(order().merOrderNo);
    QPointer<CheckoutController> self(this);
    return sale().member().openDialog(QStringLiteral("选择"), [self, number] {
        // The dialog can outlast the page, so the controller is checked before it is used. When
        // chooseSearched returns false the dialog stays open for another search.
        if (!Registry::instance().holds(self.data()) || !self->sale().member().chooseSearched()) {
            return;
        }
        self->sale().member().dismissDialog();
        // The way turns to balance at once, without waiting for the service's answer to
        // attachMember.
        self->state().setPayWay(kBalance);
        PaymentApi::attachMember(
            self, number, self->sale().member().chosenMember(), [] {},
            [](int, const QString& message) { ToastUtil::showFailToast(message); });
    });
}

// ---- manual discounts ----

void CheckoutController::setSending(bool sending) {
    if (m_sending != sending) {
        m_sending = sending;
        Q_EMIT sendingChanged();
    }
}

bool CheckoutController::discountable() const {
    // More than a query: a paid order also shows a toast. A discount under way is refused
    // silently.
    if (paid()) {
        ToastUtil::showToast(QStringLiteral("该订单已支付"));
        return false;
    }
    return !m_sending;
}

void CheckoutController::applyDiscount(OrderInf changed) {
    // The copy has to be taken before setCurrentOrder, or it would already hold the changed order
    // and putBack would restore nothing.
    m_beforeDiscount = order();
    layout().setCurrentOrder(std::move(changed));
    // The pointer is a parameter and not a capture: a coroutine keeps its parameters in its own
    // frame, while captures would end with this local lambda.
    auto send = [](QPointer<CheckoutController> self) -> QCoro::Task<void> {
        if (self) {
            co_await self->update2Server();
        }
    };
    ErrorHelper::spawn(send(this), "send discount");
}

int CheckoutController::showAmountDialog(const QString& title, bool logInput, AmountChange change) {
    if (!discountable()) {
        return 0;
    }
    QPointer<CheckoutController> self(this);
    // The callback needs the dialog's id, which is known only once showInput has returned. The
    // shared int is filled in then and read at the click.
    auto dialogId = std::make_shared<int>(0);
    *dialogId = BrnDialog::showInput(
        title, title, {QStringLiteral("取消"), QStringLiteral("确定")},
        [self, dialogId, logInput, change = std::move(change)](int index, const QString& typed) {
            if (index == 0 || !Registry::instance().holds(self.data())) {
                Navigator::instance().close(*dialogId);
                return;
            }
            // Asked again at the click, since the order may have been paid, or another discount
            // begun, while the dialog was open. The dialog then stays.
            if (!self->discountable()) {
                return;
            }
            if (logInput) {
                Log::d(typed);
            }
            const std::optional<Num> entered = ManualDiscount::parseAmount(typed);
            // Unreadable input and a change that yields no order both end as nothing, so they
            // share one toast, and the dialog stays open for another amount. The change works on
            // the order of this moment, not on the one at opening.
            std::optional<OrderInf> changed = entered ? change(self->order(), *entered) : std::nullopt;
            if (!changed) {
                ToastUtil::showFailToast(QStringLiteral("金额无效"));
                return;
            }
            self->applyDiscount(std::move(*changed));
            Navigator::instance().close(*dialogId);
        });
    return *dialogId;
}

int CheckoutController::showFixedAmountDialog() {
    return showAmountDialog(
        QStringLiteral("请输入订单金额"), true,
        [](const OrderInf& order, const Num& amount) { return ManualDiscount::fixedAmount(order, amount); });
}

int CheckoutController::showDiscountAmountDialog() {
    return showAmountDialog(QStringLiteral("请输入优惠金额"), false,
                            [](const OrderInf& order, const Num& amount) {
                                return std::optional<OrderInf>(ManualDiscount::discountAmount(order, amount));
                            });
}

int CheckoutController::showRateDialog() {
    if (!discountable()) {
        return 0;
    }
    const auto& rates = ManualDiscount::rates();
    QStringList titles;
    // Starts at 1: the first rate is not offered as a title and serves only for the rows shown at
    // the start.
    for (size_t i = 1; i < rates.size(); ++i) {
        titles.append(rates[i].title);
    }
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("discountRate");
    overlay.props = {{QStringLiteral("title"), QStringLiteral("选择折扣")},
                     {QStringLiteral("rows"), ManualDiscount::rateRows(order(), rates.front())},
                     {QStringLiteral("rates"), titles}};
    overlay.barrierDismissible = true;
    QPointer<CheckoutController> self(this);
    overlay.onAction = [self](int id, const QString& action, const QVariant& value) {
        if (action == QLatin1String("close") || !Registry::instance().holds(self.data())) {
            Navigator::instance().close(id);
        } else if (action == QLatin1String("rate")) {
            // Makes up for the first rate left out of the titles: a value of 0 from the overlay
            // means rates[1].
            self->changeDiscount(value.toInt() + 1, id);
        }
    };
    return Navigator::instance().showOverlay(std::move(overlay));
}

void CheckoutController::changeDiscount(int choice, int dialogId) {
    const auto& rates = ManualDiscount::rates();
    // The range is tested first, so a bad index shows no toast. Index 0 is accepted here, although
    // the dialog does not list it. A refusal leaves the dialog open.
    if (choice < 0 || choice >= int(rates.size()) || !discountable()) {
        return;
    }
    QStringList lines;
    OrderInf changed = ManualDiscount::rate(order(), rates[size_t(choice)].rate, &lines);
    for (const QString& line : std::as_const(lines)) {
        Log::d(line);
    }
    applyDiscount(std::move(changed));
    Navigator::instance().close(dialogId);
}

QCoro::Task<bool> CheckoutController::update2Server() {
    // Set before the first co_await, so a second discount is refused from the moment this one
    // starts.
    setSending(true);
    // The run-long sale hears the end of every discount, also one answered after this page went.
    CheckoutSale& sale = this->sale();
    sale.discountBegins();
    // Runs at every co_return and captures the sale rather than this, because the controller may
    // be gone by then.
    const ScopeGuard ended([&sale] { sale.discountEnds(); });
    QPointer<CheckoutController> self(this);
    OrderInf sent = order();
    // Copied into the coroutine's frame, since m_beforeDiscount goes with the controller. The
    // number is likewise taken before the order is moved into the request.
    const std::optional<OrderInf> before = m_beforeDiscount;
    const std::optional<std::string> number = sent.merOrderNo;
    const ApiResult<Done> stored = co_await OrderApi::discount(std::move(sent));
    // The page was left during the request: a stored discount needs nothing more, while a failed
    // one is undone in the shared layout without touching the controller.
    if (!Registry::instance().holds(self.data())) {
        if (!stored) {
            putBack(before, number);
        }
        co_return stored.ok;
    }
    if (stored) {
        setSending(false);
        co_return true;
    }
    ToastUtil::showFailToast(stored.message);
    // What the service keeps is shown again: no discount it refused stays on the screen.
    ApiResult<OrderInf> found = co_await OrderApi::get(optionalText(number));
    if (Registry::instance().holds(self.data())) {
        // The order read again is shown only if the same order is still current. In the other
        // cases putBack decides, and it makes the same comparison.
        if (found && found.data && order().merOrderNo == number) {
            layout().setCurrentOrder(std::move(*found.data));
        } else {
            putBack(before, number);
        }
        // Cleared only after the order is restored, so the next discount is worked out from the
        // restored order and not from the refused one.
        setSending(false);
    }
    co_return false;
}

// ---- paying ----

void CheckoutController::doPay() {
    if (paid()) {
        ToastUtil::showFailToast(QStringLiteral("订单已支付"));
        return;
    }
    // The way is translated for the payment flow; anything but cash or balance pays by code.
    const QString& way = state().payWay();
    sale().payment().startPay(way == kCash      ? PaymentFlow::Way::cash
                              : way == kBalance ? PaymentFlow::Way::balance
                                                : PaymentFlow::Way::code);
}

// Chooses like doPay, but awaits the payment flow, so a caller can wait for its end.
QCoro::Task<void> CheckoutController::payNow() {
    if (paid()) {
        ToastUtil::showFailToast(QStringLiteral("订单已支付"));
        co_return;
    }
    const QString& way = state().payWay();
    co_await sale().payment().pay(way == kCash      ? PaymentFlow::Way::cash
                                  : way == kBalance ? PaymentFlow::Way::balance
                                                    : PaymentFlow::Way::code);
}
