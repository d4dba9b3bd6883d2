// The checkout's payments: cash, the customer's code and the member's balance.
#include "CheckoutController.h"
#include "CheckoutState.h"
#include "components/kit/BrnDialog.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "http/OrderApi.h"
#include "http/PaymentApi.h"
#include "pages/layout/LayoutState.h"
#include "utils/TicketPrinter.h"
#include "utils/ToastUtil.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

namespace {

const QString kCheckoutRoute = QStringLiteral("/checkout");
const QString kOrderViewRoute = QStringLiteral("/dineinOrder");

// The paid order becomes the current one and is printed; the page that paid may be gone by then.
void takePaidOrder(OrderInf order) {
    // Works on the shared layout and not on a controller, which is why it can still run after the
    // checkout has closed.
    LayoutState& layout = Registry::instance().get<LayoutState>();
    Log::d(QStringLiteral("printOrder") + QString::fromStdString(order.toJson().dump()));
    TicketPrinter::printOrder(order, layout.nickName());
    // Last, because it moves the order away; the log and the printer need it before.
    layout.setCurrentOrder(std::move(order));
}

// The order read again after an offline payment, then as above.
QCoro::Task<void> reloadPaidOrder(QString number) {
    ApiResult<OrderInf> found = co_await OrderApi::get(number);
    // A failed request and an answer without an order end alike: a toast, nothing printed, and the
    // current order left as it was.
    if (!found || !found.data) {
        ToastUtil::showFailToast(found.message);
        co_return;
    }
    takePaidOrder(std::move(*found.data));
}

}  // namespace

// Building the policy only stores lambdas that capture this; no order is read at that point.
CheckoutController::CheckoutController() : m_payment(m_member, checkoutPolicy()) {}

QString CheckoutController::payAmountText() const {
    const std::optional<Num>& amount = order().orderAmt;
    // An amount of 0 gives the same empty text as a missing one. payCash and payBalance rely on
    // this to refuse with "订单金额为空".
    return amount && amount->toDouble() != 0 ? QString::fromStdString(numberText(*amount)) : QString();
}

Json CheckoutController::amountJson() const {
    const Num amount = order().orderAmt.value_or(Num::ofInt(0));
    // Keeps the kind of number: 35 is sent as an integer, 35.5 as a decimal, and a missing amount
    // as 0.
    return amount.isInt ? Json(amount.i) : Json(amount.d);
}

void CheckoutController::setPaying(bool paying) {
    if (m_paying != paying) {
        m_paying = paying;
        Q_EMIT payingChanged();
    }
}

PaymentFlow::Policy CheckoutController::checkoutPolicy() {
    PaymentFlow::Policy policy;
    // These lambdas read the order when they are called, so a discount made after the controller
    // was built is counted.
    policy.merOrderNo = [this] {
        return order().merOrderNo ? QString::fromStdString(*order().merOrderNo) : QString();
    };
    policy.orderAmt = [this] { return payAmountText(); };
    policy.amount = [this] { return amountJson(); };
    policy.payable = [this] { return order().orderAmt ? order().orderAmt->toDouble() : 0.0; };
    policy.paySucceeded = [this] { return paid(); };
    // Nothing to set: whether the order is paid is read from its own status, which changes when
    // takePaidOrder makes the paid order current.
    policy.setPaySucceeded = [](bool) {};
    policy.startSale = [] {};
    policy.prepare = []() -> QCoro::Task<int> { co_return 0; };
    policy.leaveSale = [] {};
    // Empty because paidOrder already prints, through takePaidOrder; printing here too would give
    // a second ticket.
    policy.printTicket = [] {};
    policy.finishSale = [](PaymentFlow::Way) {};
    policy.dismissOnTapOutside = true;
    policy.paidOrder = [this](OrderInf order, bool waited) {
        const int page = Navigator::instance().pageNamed(kCheckoutRoute).id;
        takePaidOrder(std::move(order));
        if (!waited) {
            Navigator::instance().close(page);  // the table's order view shows the paid order
        }
        // The timer's context is the navigator and not this, so the message still appears when the
        // controller has gone with its page.
        QTimer::singleShot(300, &Navigator::instance(), [] {
            Navigator::instance().showSnackBar(QStringLiteral("支付成功"), QString(),
                                               ToastUtil::kSuccessGreen, 1500);
        });
    };
    policy.requestFailed = [this](const QString& message) {
        Navigator& navigator = Navigator::instance();
        // The popup goes first, while m_payment can still be asked for its id: closing the page
        // may end this controller.
        navigator.close(m_payment.payPopupId());
        navigator.close(navigator.pageNamed(kCheckoutRoute).id);
        navigator.showSnackBar(QStringLiteral("支付失败"), message, QColor(Qt::red), 1500);
    };
    return policy;
}

void CheckoutController::doPay() {
    ErrorHelper::spawn(payNow(), "checkout pay");
}

QCoro::Task<void> CheckoutController::payNow() {
    if (paid()) {
        ToastUtil::showFailToast(QStringLiteral("订单已支付"));
        co_return;
    }
    // A second press during a payment is ignored without a message.
    if (paying()) {
        co_return;
    }
    QPointer<CheckoutController> self(this);
    // A discount on its way is stored first: the payment is for the amount the service keeps.
    while (m_sending) {
        co_await qCoro(this, &CheckoutController::sendingChanged);
        // Must come before the loop reads m_sending again, because the controller may have gone
        // during the wait.
        if (!Registry::instance().holds(self.data())) {
            co_return;
        }
    }
    // Checked a second time, since the current order can have been replaced by a paid one during
    // the wait.
    if (paid()) {
        co_return;
    }
    // Read after the wait, so a way changed meanwhile is the one used. Anything but cash or
    // balance opens the popup.
    const QString& way = state().payWay();
    if (way == QLatin1String("cash")) {
        showCashDialog();
    } else if (way == QLatin1String("balance")) {
        co_await payBalance();
    } else {
        m_payment.showPayPopup();
    }
}

int CheckoutController::showCashDialog() {
    auto dialogId = std::make_shared<int>(0);
    QPointer<CheckoutController> self(this);
    *dialogId =
        BrnDialog::show(QStringLiteral("确认已现金收款"), QString(),
                        {QStringLiteral("取消"), QStringLiteral("确定")}, [self, dialogId](int index) {
                            // Cancel, or a page already left, only closes the dialog. While a
                            // payment runs, a further confirm does nothing.
                            if (index == 0 || !Registry::instance().holds(self.data())) {
                                Navigator::instance().close(*dialogId);
                            } else if (!self->paying()) {
                                ErrorHelper::spawn(self->payCash(*dialogId), "cash at checkout");
                            }
                        });
    return *dialogId;
}

QCoro::Task<void> CheckoutController::payCash(int dialogId) {
    // Tested before setPaying(true), so this early return cannot leave the page marked as paying.
    if (payAmountText().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("订单金额为空"));
        co_return;
    }
    setPaying(true);
    QPointer<CheckoutController> self(this);
    const int loading = ToastUtil::showLoading(QStringLiteral("支付中"));
    QString number = order().merOrderNo ? QString::fromStdString(*order().merOrderNo) : QString();
    // The original is moved into the request below; this copy is needed for reading the order
    // again.
    const QString paidNumber = number;
    QByteArray requestId =
        m_cashId.idFor(PaymentApi::kPayOutLinePath, Json{{"merOrderNo", number.toStdString()}});
    const ApiResult<QString> paid = co_await PaymentApi::payOutLine(std::move(number), std::move(requestId));
    // Outside the check that follows, so the loading sign also goes away when the page was left
    // during the request.
    ToastUtil::hideLoading(loading);
    // Only the controller's members depend on it still being there; the toasts and the reload go
    // on without it.
    if (Registry::instance().holds(self.data())) {
        m_cashId.settle(paid.ok, paid.code);
        setPaying(false);
    }
    // The dialog stays open after a failure, so the cashier can confirm again.
    if (!paid) {
        ToastUtil::showFailToast(paid.message);
        co_return;
    }
    Navigator::instance().close(dialogId);
    ToastUtil::showToast(QStringLiteral("付款成功"));
    co_await reloadPaidOrder(paidNumber);
}

QCoro::Task<void> CheckoutController::payBalance() {
    const MemberInfo& member = m_member.chosenMember();
    const double balance = member.moneyBalance ? member.moneyBalance->toDouble() : 0.0;
    const double amount = order().orderAmt ? order().orderAmt->toDouble() : 0.0;
    // A missing balance counts as 0. An order of 50 against a balance of 30 is refused, while a
    // balance of exactly 50 is enough.
    if (amount > balance) {
        ToastUtil::showFailToast(QStringLiteral("余额不足"));
        co_return;
    }
    if (payAmountText().isEmpty()) {
        ToastUtil::showToast(QStringLiteral("订单金额为空"));
        co_return;
    }
    setPaying(true);
    const QString number = order().merOrderNo ? QString::fromStdString(*order().merOrderNo) : QString();
    Navigator& navigator = Navigator::instance();
    // The pages the payment leaves: this one and the table's order view under it.
    const int page = navigator.pageNamed(kCheckoutRoute).id;
    const int orderView = navigator.pageNamed(kOrderViewRoute).id;
    QPointer<CheckoutController> self(this);
    Json body = PaymentApi::payBody(number, std::nullopt, PaymentApi::kPayByBalance, amountJson());
    // The id is made from the body before the body is moved into the call.
    QByteArray requestId = m_balanceId.idFor(PaymentApi::kPaymentPath, body);
    PaymentApi::pay(
        this, std::move(body), std::move(requestId),
        [self, number, page, orderView](const PayAnswer& answer) {
            if (Registry::instance().holds(self.data())) {
                // Any answer that arrives settles the id as a success, even one whose bizCode
                // refuses the payment; that is judged next.
                self->m_balanceId.settle(true, 0);
                self->setPaying(false);
            }
            // Only "000000" means paid. With any other code both pages stay open and the order is
            // not read again.
            if (answer.bizCode != "000000") {
                ToastUtil::showToast(answer.bizMsg ? answer.message() : QStringLiteral("处理失败"));
                return;
            }
            Navigator::instance().close(page);
            Navigator::instance().close(orderView);
            ToastUtil::showToast(QStringLiteral("付款成功"));
            // A free function with its own copy of the number, so it does not need the controller,
            // whose page has just been closed.
            ErrorHelper::spawn(reloadPaidOrder(number), "order paid from balance");
        },
        [self](int code, const QString& message) {
            // The flag is cleared here as well as on an answer; otherwise a failed request would
            // leave paying set and block further payments.
            if (Registry::instance().holds(self.data())) {
                self->m_balanceId.settle(false, code);
                self->setPaying(false);
            }
            ToastUtil::showFailToast(message);
        });
    // Reached as soon as pay returns, so awaiting this does not wait for the service's answer;
    // paying stays true until one of the callbacks runs.
    co_return;
}
