#pragma once

#include "MemberLookup.h"
#include "http/PayPolling.h"
#include "http/PaymentApi.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

// Taking money for one order: the customer's code (the pay popup, the debounced input, the payment
// request and the status loop), cash and the member's balance. It is the only code that sends a payment
// or asks whether one went through. The page that takes money is a Sale (which order, how it is made,
// what its paid order leads to); the mode says how the counter and the table checkout differ on screen.
// The flow owns every popup, dialog and overlay it opens, and closes them by their ids.
//
// Money is never announced before the service reads the order back as paid, and an answer about money is
// never dropped: a payment whose outcome is unknown (no answer, a deadline, a wait left by the cashier)
// leaves its order "unsettled", and the next payment of that order first asks how it stands.
class PaymentFlow : public QObject {
    Q_OBJECT
    // What the pay popup shows.
    Q_PROPERTY(QString merOrderNo READ merOrderNo NOTIFY orderChanged)
    Q_PROPERTY(QString orderAmt READ orderAmt NOTIFY orderChanged)
    Q_PROPERTY(bool paySucceeded READ paySucceeded NOTIFY orderChanged)
    Q_PROPERTY(QString inputText READ inputText NOTIFY inputTextChanged)
    // A payment is under way: the buttons that change the order or take money do nothing.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // A code is on its way or its order is being asked about: the popup's input takes no keystrokes.
    Q_PROPERTY(bool codeLocked READ codeLocked NOTIFY busyChanged)
    // "等待用户支付": the customer still has to confirm on the phone.
    Q_PROPERTY(bool waitingForCustomer READ waitingForCustomer NOTIFY busyChanged)
    // What the popup shows in place of its input while the code is out or its order is asked about:
    // "支付中", "等待用户支付", or "" (the input).
    Q_PROPERTY(QString statusText READ statusText NOTIFY busyChanged)
    // The overlay whose "取消" the popup offers meanwhile (0: none).
    Q_PROPERTY(int cancelEntry READ cancelEntry NOTIFY busyChanged)

public:
    static constexpr int kDebounceMs = 1000;
    // An order whose accepted code payment was left before it read paid is still watched this long.
    static constexpr int kWatchMs = 120000;
    // The checkout's success message follows the pages it closes.
    static constexpr int kCheckoutSuccessDelayMs = 300;

    enum class Mode { counter, checkout };
    enum class Way { code, cash, balance };
    Q_ENUM(Way)

    // An order the service read back as paid.
    struct Paid {
        QString merOrderNo;
        Way way = Way::code;
        OrderInf order;
        // The sale still holds this order (it was not left for another meanwhile).
        bool current = true;
        // Paid by code while "等待用户支付" showed, or after the popup was left: the checkout stays.
        bool waited = false;
    };

    // The page side of a sale.
    class Sale {
    public:
        virtual ~Sale() = default;
        // The order to pay, "" while there is none.
        virtual QString merOrderNo() const = 0;
        // Its amount as shown; "" when there is nothing to pay.
        virtual QString orderAmt() const = 0;
        // The amount as the payment request carries it.
        virtual Json amount() const = 0;
        // What a member's balance must cover.
        virtual double payable() const = 0;
        // Whether the sale can be paid at all; says why when not.
        virtual bool canSell() { return true; }
        // A new payment begins: keepOrder says the order's earlier payment is unsettled, so the same
        // order is paid again rather than a new one.
        virtual void startSale(bool keepOrder) { Q_UNUSED(keepOrder); }
        // Makes the order ready to pay (the counter places its cart, the checkout waits for a discount on
        // its way). Returns the snack bar it showed (closed by the flow), or nothing when the sale cannot
        // go on.
        virtual QCoro::Task<std::optional<int>> prepare() { co_return 0; }
        // What a paid order leads to: its ticket, the sale's state, the pages.
        virtual void paid(const Paid& paid) = 0;
        // The popup was left ("取消支付", "继续点单", a tap outside); unsettled: its order may still be paid.
        virtual void left(bool unsettled) { Q_UNUSED(unsettled); }
        // A payment request that got no answer at all (the checkout leaves its page).
        virtual void requestFailed(Way way) { Q_UNUSED(way); }
        // The sale as it goes into the outbox while the service is out: the order to create and its
        // ticket; nothing when there is nothing to sell.
        struct Offline {
            OrderInf order;
            OrderInf ticket;
        };
        virtual std::optional<Offline> offlineSale() { return std::nullopt; }
        // An offline sale is on disk under its local number: its ticket, and the sale is over.
        virtual void soldOffline(const QString& localNo, const QDateTime& soldAt, const OrderInf& ticket) {
            Q_UNUSED(localNo);
            Q_UNUSED(soldAt);
            Q_UNUSED(ticket);
        }
        // The sale knows of a payment of this order the flow did not send (an earlier run's): it is asked
        // about before the order is paid again.
        virtual bool mayBePaid(const QString& merOrderNo) const {
            Q_UNUSED(merOrderNo);
            return false;
        }
    };

    PaymentFlow(Mode mode, MemberLookup& lookup, Sale& sale, QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    QString merOrderNo() const;
    QString orderAmt() const { return m_paySucceeded ? m_paidAmount : m_sale.orderAmt(); }
    bool paySucceeded() const { return m_paySucceeded; }
    const QString& inputText() const { return m_lookup.inputText(); }
    bool busy() const;
    bool codeLocked() const { return m_step == Step::sending || m_polling.running(); }
    bool waitingForCustomer() const;
    QString statusText() const;
    int cancelEntry() const;
    bool polling() const { return m_polling.running(); }
    // An order left while its payment was accepted is still asked about.
    bool watching() const { return m_watch.running(); }
    // Whether a payment of this order may have gone through without the program knowing.
    bool unsettled(const QString& merOrderNo) const {
        return !merOrderNo.isEmpty() && (m_unsettled.contains(merOrderNo) || m_sale.mayBePaid(merOrderNo));
    }
    // The sale's order number changed: a status loop of another order ends.
    void orderNumberChanged();

    // What the cashier hears when a payment needs the service and it is out.
    static inline const QString kNeedsService = QStringLiteral("离线模式：扫码和余额收款需要连接服务");

    // The pay buttons: a code (the order is made, then the popup), cash, the member's balance. While
    // the service is out the counter takes a new sale's cash into the outbox, and only cash; an order the
    // service already has is always paid there.
    QCoro::Task<void> pay(Way way);
    void startPay(Way way);

    // The pay popup.
    int showPayPopup();
    int payPopupId() const { return m_payPopupId; }
    // The popup's input as the cashier (or a hand scanner) changed it: one payment a second after the
    // last change.
    void payCodeEdited(const QString& text);
    void clearInput();
    // "摄像头扫": the camera page's code, when it brings one, is paid with.
    void scanWithCamera();
    // The popup's bottom button ("取消支付" / "继续点单"); nothing while a code is on its way.
    void leavePayPopup();
    // Sends a code payment for the sale's order.
    void payment(const QString& code);

    // "支付" in the counter's member dialog: the searched member is attached and pays from the balance.
    void payWithMember();

    // The session ends (log-out, an expired login, another account): every popup of the flow closes and
    // nothing of the sale is kept; answers still on their way find nothing to act on.
    void reset();

Q_SIGNALS:
    void orderChanged();
    void inputTextChanged();
    void busyChanged();
    // A payment request for the order is about to leave (the code itself is not told: it is the
    // customer's). amount: as the request carries it.
    void moneyRequestSent(const QString& merOrderNo, PaymentFlow::Way way, const QString& amount);
    // The order's payment has a final answer: read paid, or refused by the service.
    void moneySettled(const QString& merOrderNo);

private:
    enum class Step { idle, preparing, sending, checking, choosing, attaching, storing };
    enum class Standing { paid, notPaid, unknown };

    // Sets the step; the returned action ends it (a ScopeGuard runs it however the step ends).
    std::function<void()> enterStep(Step step);
    void setStep(Step step);
    void updateBusy();
    bool current(quint64 session) const { return session == m_session; }
    // Snack bars and toasts of this flow.
    void showSnackBar(const QString& title, const QString& message, const QColor& color, int durationMs);
    void closeOpened();
    int showLoading(const QString& text, bool cancelClosesOnly);
    void quietOverPopup(int overlayId);
    void closeLoading(int& id);
    static std::function<void()> closesPaying(const QPointer<PaymentFlow>& self, int id, quint64 session);

    // A payment begins: an unsettled order is asked about, then the sale makes its order ready. Nothing (no
    // value) when the sale cannot go on.
    QCoro::Task<std::optional<int>> beginSale();
    // The way's own steps.
    QCoro::Task<void> payByCode();
    QCoro::Task<void> payByCash();
    QCoro::Task<void> payOffline();
    QCoro::Task<void> payByBalance();
    int showCashDialog();
    QCoro::Task<void> sendCash(QString number, int dialogId);
    QCoro::Task<void> sendBalance(QString number);
    QCoro::Task<void> sendCode(QString number, QString code);
    void codeAccepted(const QString& number, bool waiting, int paying);
    void codeRefused(const QString& message, int paying);
    QCoro::Task<bool> refusedButPaid(QString number, Way way);
    void codeFailed(const QString& number, int code, const QString& message, int paying);

    // Asks how an unsettled order stands; a paid one is taken as paid.
    QCoro::Task<Standing> resolve(QString number);
    // Reads the order back after the service took the payment; only a paid order is announced.
    QCoro::Task<bool> readBack(QString number, Way way, quint64 session);
    void takePaid(OrderInf order, Way way, bool waited);
    void announce(const Paid& paid);
    // A payment request ended without an answer or with one.
    void noteUnanswered(const QString& number, Way way);
    void noteSettled(const QString& number);
    // The customer may still confirm a left payment: asked about in the background for a while.
    void watch(const QString& number);
    // "取消" on the checkout's "支付中" or "等待用户支付" while its order is asked about.
    void checkingCancelled();
    void stopPolling();
    void popupGone();

    const Mode m_mode;
    MemberLookup& m_lookup;
    Sale& m_sale;
    Step m_step = Step::idle;
    bool m_wasBusy = false;
    quint64 m_session = 0;
    QTimer m_payCodeTimer;
    PayPolling m_polling;
    PayPolling m_watch;
    QTimer m_watchEnd;
    int m_payPopupId = 0;
    int m_payingId = 0;
    int m_waitingId = 0;
    int m_cashDialogId = 0;
    int m_memberDialogId = 0;
    bool m_paySucceeded = false;
    QString m_paidNumber;
    QString m_paidAmount;
    QString m_memberDialogOrderNo;
    QSet<int> m_opened;  // snack bars of this flow not closed yet
    // The orders whose payment's outcome is unknown, and how each was paid. Kept across sessions: an order
    // number is never reused, and one more status query is cheap.
    QHash<QString, Way> m_unsettled;
    // A payment sent again after no answer is the same payment.
    RetryId m_codeId;
    RetryId m_cashId;
    RetryId m_balanceId;
};
