#pragma once

#include "MemberLookup.h"
#include "http/PayPolling.h"
#include "http/PaymentApi.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>

// Taking payment for one order: the scan popup (debounced code, the payment request, the status loop
// bound to the order), cash and the member's balance. What differs between the pages that take
// money is the policy: which order is paid, how it is made, and what a paid order leads to.
class PaymentFlow : public QObject {
    Q_OBJECT
    // What the pay popup shows.
    Q_PROPERTY(QString merOrderNo READ merOrderNo NOTIFY orderChanged)
    Q_PROPERTY(QString orderAmt READ orderAmt NOTIFY orderChanged)
    Q_PROPERTY(bool paySucceeded READ paySucceeded NOTIFY orderChanged)
    Q_PROPERTY(QString inputText READ inputText NOTIFY inputTextChanged)
    // A payment is under way: the cart and the buttons that change it or pay do nothing.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // "支付中" or "等待用户支付" covers the popup: its code input takes no keystrokes.
    Q_PROPERTY(bool codeLocked READ codeLocked NOTIFY busyChanged)

public:
    static constexpr int kDebounceMs = 1000;
    enum class Way { code, cash, balance };

    struct Policy {
        std::function<QString()> merOrderNo;
        std::function<QString()> orderAmt;
        // What the member's balance must cover.
        std::function<double()> payable;
        std::function<bool()> paySucceeded;
        std::function<void(bool)> setPaySucceeded;
        // Whether the sale can be paid at all (the cart's money reads); says why when not.
        std::function<bool()> canSell;
        // A new sale starts: the order number is forgotten before the order is made.
        std::function<void()> startSale;
        // Makes the order to pay; returns the snack bar it showed (0: none), which the flow closes.
        std::function<QCoro::Task<int>()> prepare;
        // The sale was left ("取消支付" / "继续点单").
        std::function<void()> leaveSale;
        std::function<void()> printTicket;
        // The paid order's consequences (the counter empties its cart).
        std::function<void(Way)> finishSale;
        // Whether a tap outside the pay popup (or its close mark) closes it.
        bool dismissOnTapOutside = false;
        // The amount as the payment request carries it; without it, the amount's text.
        std::function<Json()> amount;
        // Given, an accepted code goes on the checkout's way: "支付中" stays up while the order is asked
        // about (at once, then every second), "等待用户支付" only when the customer must confirm, and both
        // offer "取消", which ends the asking. The order read paid comes here (waited: that overlay was up).
        std::function<void(OrderInf order, bool waited)> paidOrder;
        // Given, a payment request that failed ends here instead of in a snack bar.
        std::function<void(const QString& message)> requestFailed;
    };

    PaymentFlow(MemberLookup& lookup, Policy policy, QObject* parent = nullptr);

    QString merOrderNo() const { return m_policy.merOrderNo(); }
    QString orderAmt() const { return m_policy.orderAmt(); }
    bool paySucceeded() const { return m_policy.paySucceeded(); }
    const QString& inputText() const { return m_lookup.inputText(); }
    bool polling() const { return m_polling.running(); }
    bool busy() const;
    bool codeLocked() const { return m_scanSending || m_polling.running(); }
    // The order number changed: a status loop of another order ends.
    void orderNumberChanged();

    // "扫码收款": the order is made, then the pay popup.
    QCoro::Task<void> scanPayment();
    int showPayPopup();
    int payPopupId() const { return m_payPopupId; }
    // The popup's input as the cashier (or a hand scanner) changed it: one payment a second after the
    // last change.
    void payCodeEdited(const QString& text);
    void clearInput();
    // "摄像头扫": the camera page's code, when it brings one, is paid with.
    void scanWithCamera();
    // The popup's bottom button ("取消支付" / "继续点单").
    void leavePayPopup();
    // Sends a scan payment for the current order; accepted, the order is polled until paid.
    void payment(const QString& code);

    // "现金收款" and "余额支付".
    QCoro::Task<void> paymentOutLine();
    QCoro::Task<void> paymentBalance();
    // "支付" in the member dialog: the searched member is attached and pays from the balance.
    void payWithMember();

    // Whether the order's last cash or balance payment got no answer: the sale's next payment must pay
    // this order, not a new one.
    bool awaitsAnswer(const QString& merOrderNo) const {
        return !merOrderNo.isEmpty() && merOrderNo == m_unansweredOrder;
    }

Q_SIGNALS:
    void orderChanged();
    void inputTextChanged();
    void busyChanged();
    // A payment code for the order is about to be sent (the code itself is not told: it is the
    // customer's).
    void codePaymentSent(const QString& merOrderNo, const QString& amount);

private:
    // A snack bar of this flow's own, closed with what it opened.
    void showSnackBar(const QString& title, const QString& message, const QColor& color, int durationMs);
    void closeOpened();
    void finishOfflinePayment(const QString& response, Way way);
    // The balance payment of the order, whose member is attached.
    void sendBalancePayment(const QString& number);
    // Says whether busy() changed since the last call.
    void updateBusy();
    void stopPolling();
    // The checkout's asking ends: its overlays go, the popup stays.
    void stopChecking();
    void checkoutAnswer(const PayAnswer& answer, const QString& number, int paying);

    // How far a balance payment has come since its dialog opened.
    enum class Balance { none, choosing, attaching, paying };

    MemberLookup& m_lookup;
    Policy m_policy;
    QTimer m_payCodeTimer;
    PayPolling m_polling;
    int m_payPopupId = 0;
    int m_loadingId = 0;
    int m_payingId = 0;
    int m_waitingId = 0;
    QString m_memberDialogOrderNo;
    QSet<int> m_opened;  // overlays and snack bars this flow opened and has not closed yet
    // A code, cash or balance payment sent again after no answer is the same payment.
    RetryId m_codeId;
    RetryId m_cashId;
    RetryId m_balanceId;
    // The order whose cash or balance payment got no answer: it may be paid, so the next try pays that
    // order again with the same request (a balance payment without attaching the member first).
    QString m_unansweredOrder;
    bool m_creating = false;
    bool m_scanSending = false;
    bool m_cashRunning = false;
    Balance m_balance = Balance::none;
    bool m_wasBusy = false;
};
