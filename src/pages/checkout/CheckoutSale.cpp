#include "CheckoutSale.h"

#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/support/Log.h"
#include "flows/CartJournal.h"
#include "models/OrderCodes.h"
#include "session/LayoutState.h"
#include "session/Session.h"
#include "utils/TicketPrinter.h"
#include "utils/ToastUtil.h"

#include <QCoroSignal>
#include <QPointer>

CheckoutSale::CheckoutSale() : m_payment(PaymentFlow::Mode::checkout, m_member, *this) {
    connect(&Session::instance(), &Session::ended, this, &CheckoutSale::reset);
    // Its payments are held on disk apart from the cart until each has its final answer.
    if (CartJournal* journal = Registry::instance().find<CartJournal>()) {
        journal->watchHeldPayments(m_payment);
    }
}

LayoutState& CheckoutSale::layout() const {
    return Registry::instance().get<LayoutState>();
}

void CheckoutSale::discountBegins() {
    ++m_discountsPending;
    Q_EMIT discountPendingChanged();
}

void CheckoutSale::discountEnds() {
    if (m_discountsPending > 0) {
        --m_discountsPending;
        Q_EMIT discountPendingChanged();
    }
}

void CheckoutSale::visitStarts() {
    if (!m_payment.busy()) {
        m_member.clearChosen();
        m_member.cleared();
    }
}

void CheckoutSale::reset() {
    m_payment.reset();
    m_member.clearChosen();
    m_member.cleared();
    if (m_discountsPending != 0) {
        m_discountsPending = 0;
        Q_EMIT discountPendingChanged();
    }
}

QString CheckoutSale::merOrderNo() const {
    const std::optional<std::string>& number = layout().currentOrder().merOrderNo;
    return number ? QString::fromStdString(*number) : QString();
}

QString CheckoutSale::orderAmt() const {
    const std::optional<Num>& amount = layout().currentOrder().orderAmt;
    return amount && amount->toDouble() != 0 ? QString::fromStdString(numberText(*amount)) : QString();
}

Json CheckoutSale::amount() const {
    // The checkout sends the order's amount as a number.
    const Num amount = layout().currentOrder().orderAmt.value_or(Num::ofInt(0));
    return amount.isInt ? Json(amount.i) : Json(amount.d);
}

double CheckoutSale::payable() const {
    const std::optional<Num>& amount = layout().currentOrder().orderAmt;
    return amount ? amount->toDouble() : 0.0;
}

QCoro::Task<std::optional<int>> CheckoutSale::prepare() {
    const QPointer<CheckoutSale> self(this);
    // A discount on its way is stored first: the payment is for the amount the service keeps.
    while (discountPending()) {
        co_await qCoro(this, &CheckoutSale::discountPendingChanged);
        if (!self) {
            co_return std::nullopt;
        }
    }
    if (Navigator::instance().pageNamed(kRoute).isNull() ||
        layout().currentOrder().payStatus == std::optional<std::string>(OrderCodes::kPaid)) {
        co_return std::nullopt;  // left meanwhile, or paid by the discount's answer
    }
    co_return 0;
}

void CheckoutSale::paid(const PaymentFlow::Paid& paid) {
    LayoutState& shared = layout();
    // Only the order it is: a quick tap on another table meanwhile keeps that table's order.
    if (shared.currentOrder().merOrderNo == paid.order.merOrderNo) {
        shared.setCurrentOrder(paid.order);
    }
    Log::d(QStringLiteral("printOrder") + QString::fromStdString(maskedForLog(paid.order.toJson()).dump()));
    TicketPrinter::printOrder(paid.order, shared.nickName());
    Navigator& navigator = Navigator::instance();
    const RouteRef page = navigator.pageNamed(kRoute);
    if (!paid.current || page.isNull()) {
        return;  // the cashier left the checkout already
    }
    if (paid.way == PaymentFlow::Way::balance) {
        // The floor shows: the checkout and the table's order view close.
        const RouteRef orderView = navigator.pageNamed(kOrderViewRoute);
        navigator.close(page.id);
        if (!orderView.isNull()) {
            navigator.close(orderView.id);
        }
    } else if (paid.way == PaymentFlow::Way::code && !paid.waited) {
        navigator.close(page.id);  // the table's order view shows the paid order
    }
}

void CheckoutSale::requestFailed(PaymentFlow::Way way) {
    Q_UNUSED(way);
    Navigator& navigator = Navigator::instance();
    const RouteRef page = navigator.pageNamed(kRoute);
    if (!page.isNull()) {
        navigator.close(page.id);
    }
}
