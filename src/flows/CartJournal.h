#pragma once

#include "Cart.h"
#include "models/OrderInf.h"
#include "models/TableStatus.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <optional>

class PaymentFlow;
class StartOfDayLoad;

// A payment sent for an order without a final answer yet: the customer may still confirm a code, and
// cash or a balance may have been taken while the answer was lost.
struct PendingPayment {
    std::string merOrderNo;
    std::string amount;              // as the payment request carried it
    std::string startedAt;           // ISO 8601, local time
    std::optional<std::string> way;  // "code", "cash", "balance"; absent in older files: code
    // Whose it is: a payment may outlive its sale and wait for that store's next load.
    std::optional<std::string> userName;
    std::optional<std::string> storeCd;
    static PendingPayment fromJson(JsonElement json);
    Json toJson() const;
    bool operator==(const PendingPayment&) const = default;
};

// One cart line as it is kept on disk: the product it was made from and its order line.
struct SavedCartLine {
    Product product;
    OrderDetail detail;
    static SavedCartLine fromJson(JsonElement json);
    Json toJson() const;
};

// The sale in progress as it is kept on disk, with whose sale it is. Never a secret: no token, no
// password, no payment code.
struct SavedSale {
    static constexpr const char* kFormat = "plattix-cart";
    static constexpr int64_t kVersion = 1;

    std::string format = kFormat;
    int64_t version = kVersion;
    std::string userName;
    std::string storeCd;
    std::string merOrderNo;
    std::string orderAmt;
    std::string pageMode;
    int64_t addBatchNo = 0;
    std::optional<TableStatus> table;  // absent without a table
    std::vector<SavedCartLine> lines;
    std::optional<PendingPayment> pendingPayment;
    // Payments of sales let go (取消, the program ended, another login) whose outcome is not known yet.
    std::optional<std::vector<PendingPayment>> heldPayments;

    static SavedSale fromJson(JsonElement json);
    Json toJson() const;
};

// Keeps the counter's sale in progress on disk so that a crash does not lose it: the cart's lines, its
// table, order number and batch, and every payment sent without a final answer. Written on the next
// turn of the event loop after a change (a burst is one write), at once when a payment is sent. The
// cart goes when the sale is over and when the program ends normally; a payment whose outcome is unknown
// goes only once the service has answered for it. A file left by a run that did not end normally is
// offered back once the start-of-day load of the same user and store has finished.
class CartJournal : public QObject {
    Q_OBJECT

public:
    // A waiting payment that could not be asked about is asked again after this long.
    static constexpr int kRecheckMs = 5000;
    // How long a normal end waits for the service's word on unanswered payments (and a paid one's ticket).
    static constexpr int kQuitAskMs = 5000;
    static inline const QString kFileName = QStringLiteral("cart-journal.json");

    // The shared working state the journal reads and sets besides the cart.
    struct Context {
        std::function<TableStatus()> table;
        std::function<void(const TableStatus&)> setTable;
        std::function<QString()> userName;
        std::function<QString()> storeCd;
        // Who prints a ticket of the last run's order.
        std::function<QString()> nickName;
        // The catalogue just loaded: a restored cart is priced against it.
        std::function<const std::vector<Product>*()> catalogue;
    };

    // Reads what an earlier run left in `file`; a file that does not read is removed.
    CartJournal(Cart& cart, Context context, const QString& file = defaultFile(), QObject* parent = nullptr);
    ~CartJournal() override;

    // PLATTIX_DATA_DIR; else the folder of a settings file the program was pointed at (a second
    // installation, a test); else the platform's application data folder.
    static QString defaultFolder();
    static QString defaultFile();
    const QString& filePath() const { return m_file; }

    // The loads whose end offers an earlier run's sale.
    void watchLoad(StartOfDayLoad& load);
    // The counter's payments: one sent is kept until the flow has its final answer or the service has
    // said how the order stands.
    void watchPayments(PaymentFlow& payment);
    // Another page's payments, kept apart from the cart until each has its final answer.
    void watchHeldPayments(PaymentFlow& payment);

    // Something the journal keeps changed.
    void noteChange();
    // Writes what is due now.
    void flush();
    // The program ends normally: the cart goes (an earlier run's that was not answered yet stays); this
    // store's unanswered payments are asked about first, and stay on disk while the service cannot say.
    // Nothing is written any more.
    void close();

    // Whether this order is the one an earlier run's sale was taken up with: its next payment pays it
    // rather than a new order (the customer may have paid it already).
    bool resumes(const QString& merOrderNo) const;
    // An earlier run's sale waits to be offered or answered.
    bool holdsEarlierSale() const { return m_saved.has_value(); }
    const std::optional<PendingPayment>& pendingPayment() const { return m_pending; }
    const std::vector<PendingPayment>& heldPayments() const { return m_held; }

Q_SIGNALS:
    // The file now holds the sale as it is.
    void written();
    // The earlier run's sale is offered (the confirm dialog's id).
    void offered(int dialogId);
    // The earlier run's sale was answered, found paid or ignored: the journal follows this run's cart.
    void settled();

private:
    void onMoneySent(const QString& merOrderNo, const QString& way, const QString& amount);
    void onMoneySettled(const QString& merOrderNo);
    void onOrderNumberChanged();
    void sessionEnding();
    // The offer's dialog went without an answer (a tap beside it, a page replacing all): asked again.
    void onStackChanged();
    // What the file held: its held payments are kept apart, and a sale without lines is none to offer.
    void adoptSaved(std::optional<SavedSale> saved);
    // The text to write; empty when there is nothing to keep.
    QByteArray currentText() const;
    // This run's cart as it is kept.
    SavedSale cartSale() const;
    void removeFile();
    // What a load's end does with the earlier run's sale.
    void offerSaved();
    QCoro::Task<void> checkPendingPayment(quint64 generation, QString merOrderNo);
    void showOffer();
    void restoreSaved();
    void discardSaved();
    void finishPaidSale(const OrderInf& order);
    // Ticket, log line and snack bar of an earlier order found paid.
    void announcePaid(const OrderInf& order, const QString& number);
    // The payment outlives its sale; its owner, when the record does not name one, is given.
    void hold(PendingPayment payment, const std::string& userName, const std::string& storeCd);
    void holdPending();
    // Asks about the held payments of the store signed in now (another store's are not its to ask).
    void askHeld();
    QCoro::Task<void> askHeldPayment(QString merOrderNo);
    void askBeforeQuit();
    // ask: a normal end asks the service; a teardown (the destructor) keeps what it cannot settle.
    void finish(bool ask);
    // The earlier run's sale is dealt with; this run's cart is written from now on.
    void settle();

    Cart& m_cart;
    Context m_context;
    QString m_file;
    QTimer m_writeTimer;
    std::optional<SavedSale> m_saved;
    std::optional<PendingPayment> m_pending;
    std::vector<PendingPayment> m_held;
    QSet<QString> m_asking;
    QList<QFuture<void>> m_printing;
    QString m_resumedOrder;
    QByteArray m_lastWritten;
    quint64 m_generation = 0;        // one per start-of-day load begun
    quint64 m_loadedGeneration = 0;  // the last load that finished
    int m_dialogId = 0;
    bool m_checking = false;
    bool m_paymentChecked = false;
    bool m_writeFailed = false;
    bool m_closed = false;
    bool m_leaving = false;  // the program ends: the cart is no longer kept
};
