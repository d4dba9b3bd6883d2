#pragma once

#include "flows/MemberLookup.h"
#include "flows/PaymentFlow.h"

#include <QObject>

class LayoutState;

// The table checkout's side of a sale: the layout's current order is paid. It lives for the whole run,
// so an answer about money that comes after the cashier left the checkout still prints its ticket and
// shows the paid order; the checkout page itself comes and goes.
class CheckoutSale : public QObject, public PaymentFlow::Sale {
    Q_OBJECT

public:
    static inline const QString kRoute = QStringLiteral("/checkout");
    static inline const QString kOrderViewRoute = QStringLiteral("/dineinOrder");

    CheckoutSale();

    PaymentFlow& payment() { return m_payment; }
    MemberLookup& member() { return m_member; }

    // A discount is on its way to the service: a payment waits for it, so it pays the amount kept there.
    // Each begin has its end, whether or not the checkout is still open when the answer comes.
    void discountBegins();
    void discountEnds();
    bool discountPending() const { return m_discountsPending > 0; }

    // A new visit of the checkout: no member, unless a payment is still under way.
    void visitStarts();
    // The session ends.
    void reset();

    QString merOrderNo() const override;
    QString orderAmt() const override;
    Json amount() const override;
    double payable() const override;
    QCoro::Task<std::optional<int>> prepare() override;
    void paid(const PaymentFlow::Paid& paid) override;
    void requestFailed(PaymentFlow::Way way) override;

Q_SIGNALS:
    void discountPendingChanged();

private:
    LayoutState& layout() const;

    MemberLookup m_member;
    PaymentFlow m_payment;
    int m_discountsPending = 0;
};
