#pragma once

#include "components/shell/RegistrySingleton.h"

#include "CheckoutSale.h"
#include "core/base/Registry.h"
#include "models/OrderInf.h"

#include <QCoroTask>
#include <QList>

#include <functional>

class CheckoutState;
class LayoutState;

// The order panel's texts: the header lines, the totals with their breakdown, and the pay tag with its
// colour ("" for the plain text colour).
struct CheckoutPanel {
    Q_GADGET
    QML_VALUE_TYPE(checkoutPanel)
    Q_PROPERTY(QString orderNo MEMBER orderNo)
    Q_PROPERTY(QString serial MEMBER serial)
    Q_PROPERTY(QString created MEMBER created)
    Q_PROPERTY(QString place MEMBER place)
    Q_PROPERTY(QString sumAmt MEMBER sumAmt)
    Q_PROPERTY(QString discountAmt MEMBER discountAmt)
    Q_PROPERTY(QString manualAmt MEMBER manualAmt)
    Q_PROPERTY(QString memberPriceAmt MEMBER memberPriceAmt)
    Q_PROPERTY(QString couponAmt MEMBER couponAmt)
    Q_PROPERTY(QString campaignAmt MEMBER campaignAmt)
    Q_PROPERTY(QString orderAmt MEMBER orderAmt)
    Q_PROPERTY(QString payTag MEMBER payTag)
    Q_PROPERTY(QString payColor MEMBER payColor)

public:
    QString orderNo;
    QString serial;
    QString created;
    QString place;
    QString sumAmt;
    QString discountAmt;
    QString manualAmt;
    QString memberPriceAmt;
    QString couponAmt;
    QString campaignAmt;
    QString orderAmt;
    QString payTag;
    QString payColor;
    bool operator==(const CheckoutPanel&) const = default;
};

// A pay-way button: its label, its icon (or the channel's picture), the way it chooses, whether it is
// the chosen one and whether it can be.
struct PayWayButton {
    Q_GADGET
    QML_VALUE_TYPE(payWayButton)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString iconUrl MEMBER iconUrl)
    Q_PROPERTY(QString way MEMBER way)
    Q_PROPERTY(bool chosen MEMBER chosen)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QString label;
    QString icon;
    QString iconUrl;
    QString way;
    bool chosen = false;
    bool enabled = false;
    bool operator==(const PayWayButton&) const = default;
};

// Settling a table's order: manual discounts written to the service one at a time, the member, the pay
// way and the payment. Registered while "/checkout" is open, so each visit starts fresh; it works on the
// layout's current order. The money itself goes through the run-long checkout sale, whose answers outlive
// the page.
class CheckoutController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered while its page is open")
    // The order panel's texts (header, totals, breakdown, pay tag) and the pay button.
    Q_PROPERTY(CheckoutPanel panel READ panel NOTIFY orderChanged)
    Q_PROPERTY(bool paid READ paid NOTIFY orderChanged)
    Q_PROPERTY(QString payWay READ payWay NOTIFY payWayChanged)
    Q_PROPERTY(QList<PayWayButton> payWays READ payWays NOTIFY payWaysChanged)
    Q_PROPERTY(QString payButtonText READ payButtonText NOTIFY payWaysChanged)
    Q_PROPERTY(MemberLookup* member READ member CONSTANT)
    // The chosen member's panel; empty without a member.
    Q_PROPERTY(QList<InfoRow> memberRows READ memberRows NOTIFY payWaysChanged)
    // A discount is on its way to the service.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    // The scan popup's payment.
    Q_PROPERTY(PaymentFlow* pay READ pay CONSTANT)
    // A payment is under way: the pay button does nothing.
    Q_PROPERTY(bool paying READ paying NOTIFY payingChanged)

public:
    void onInit() override;

    CheckoutPanel panel() const;
    bool paid() const;
    QString payWay() const;
    QList<PayWayButton> payWays() const;
    QString payButtonText() const;
    MemberLookup* member() { return &sale().member(); }
    QList<InfoRow> memberRows() const;
    bool sending() const { return m_sending; }
    PaymentFlow* pay() { return &sale().payment(); }
    bool paying() const { return sale().payment().busy(); }

    Q_INVOKABLE void changePayWay(const QString& way);
    // "不选择会员".
    Q_INVOKABLE void clearMember();
    // The member area: the lookup dialog whose "选择" attaches the member to this order.
    Q_INVOKABLE int showInputMemberDialog();
    Q_INVOKABLE void searchMemberInfo(const QString& text) { sale().member().search(text); }

    // The three manual discounts; each returns its dialog (0 when refused at once).
    Q_INVOKABLE int showFixedAmountDialog();
    Q_INVOKABLE int showDiscountAmountDialog();
    Q_INVOKABLE int showRateDialog();
    // A rate of the rate dialog (an index of ManualDiscount::rates()).
    void changeDiscount(int choice, int dialogId);
    // POST "/order/discount" with the current order; a refusal is shown and the order read again.
    QCoro::Task<bool> update2Server();

    // The pay button: the chosen way, once a discount on its way has been stored.
    Q_INVOKABLE void doPay();
    QCoro::Task<void> payNow();
    // A code from the popup (or the camera) pays the order.
    void payment(const QString& code) { sale().payment().payment(code); }

Q_SIGNALS:
    void orderChanged();
    void payWayChanged();
    void payWaysChanged();
    void sendingChanged();
    void payingChanged();

private:
    LayoutState& layout() const;
    CheckoutState& state() const;
    const OrderInf& order() const;
    // False (with "该订单已支付") for a paid order, or while a discount is on its way.
    bool discountable() const;
    // The two amount dialogs: the typed amount read, the change made (nothing: refused), then sent.
    using AmountChange = std::function<std::optional<OrderInf>(const OrderInf&, const Num&)>;
    int showAmountDialog(const QString& title, bool logInput, AmountChange change);
    // A new discount for the order: shown at once, then sent.
    void applyDiscount(OrderInf changed);
    void setSending(bool sending);
    CheckoutSale& sale() const;

    bool m_sending = false;
    // The order as it was before the latest discount.
    std::optional<OrderInf> m_beforeDiscount;
};

// The checkout's controller for the view, while "/checkout" is open.
PLATTIX_QML_LINK(CheckoutLink, CheckoutController);
