#pragma once

#include "DemoData.h"
#include "SecretSeal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ServiceUser {
    qint64 id = 0;
    QString userName;
    QString nickName;
    QString phone;
    QString merCd;
    std::optional<QString> storeCd;
    std::optional<QString> openid;
    QString deviceId;
    QString ext5;
};

// The service's data: one SQLite file, schema created and migrated on start, parameterised SQL only.
class ServiceStore {
public:
    static constexpr int kSchemaVersion = 8;
    // Answers kept for repeated request ids: at most this many, for at most this long.
    static constexpr int kKeptAnswers = 1000;
    static constexpr qint64 kAnswerTtlSeconds = 24 * 3600;

    explicit ServiceStore(const QString& databaseFile);
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    bool open(QString* error);
    int schemaVersion();

    // Demo data on first start; the demo password comes from the service's settings.
    bool seedDemoData(const QString& demoPassword, const QString& safePassword);
    bool addUser(const ServiceUser& user, const QString& password);

    std::optional<ServiceUser> verifyPassword(const QString& userName, const QString& password);
    std::optional<ServiceUser> userById(qint64 id);
    // The numeric lock password, sealed in the database; empty: none.
    bool setSafePassword(qint64 userId, const QString& digits);
    // The WeChat account bound to the user; none unbinds.
    bool setOpenid(qint64 userId, const std::optional<QString>& openid);

    // Tokens are kept as their SHA-256 only.
    QString issueToken(qint64 userId, qint64 ttlSeconds);
    // Told every token issued (tests look for them where they must not be).
    void watchTokens(std::function<void(const QString&)> watcher) { m_tokenWatcher = std::move(watcher); }
    std::optional<qint64> userForToken(const QString& token, const QDateTime& now);
    void expireToken(const QString& token);
    void expireAllTokens();

    // The store of the load benchmark (user "large"), added once when asked for.
    bool seedLargeStore(const QString& demoPassword, const QString& safePassword);
    // The 100,000-dish store of the scale measurement (user "huge").
    bool seedHugeStore(const QString& demoPassword, const QString& safePassword);

    // A past of paid, open, cancelled and refunded orders for the order list, the same for the same day.
    static constexpr int kHistoryDays = 60;
    static constexpr int kCounterHistory = 3000;  // the counter store S1001
    static constexpr int kTableHistory = 1800;    // the table store S1002
    static constexpr int kLargeHistory = 10000;   // the large store S9001, when it is there
    // The demo stores' histories over the kHistoryDays days up to lastDay, none created after `until` when
    // that is given. A store that has its history keeps it.
    bool seedDemoHistory(const QDate& lastDay, const QDateTime& until = QDateTime());
    // One store's history: about `count` orders from its catalogue, at its tables in table mode.
    bool seedOrderHistory(const QString& storeCd, int count, const QDate& lastDay,
                          const QDateTime& until = QDateTime());

    // Store data as the service sends it: the catalogue, categories, areas and payment channels are kept
    // as JSON documents; tables and orders as rows.
    std::optional<QByteArray> document(const QString& owner, const QString& kind);
    bool setDocument(const QString& owner, const QString& kind, const QByteArray& json);
    // Adds a dish to a store's catalogue, or replaces the one with the same "ind".
    bool putProduct(const QString& storeCd, const QJsonObject& product);
    // A dish of the store's catalogue by its "ind".
    std::optional<QJsonObject> product(const QString& storeCd, qint64 goodsInd);
    bool storeExists(const QString& storeCd);
    std::optional<QString> cashierMode(const QString& storeCd);
    bool setCashierMode(const QString& storeCd, const std::optional<QString>& mode);

    // A table as kept: its own status ("EMPTY", "NEED_CLEAN", "DEACTIVATE"), the order it holds (empty
    // when none) and the guests it was opened for. What the cashier sees comes from the held order.
    struct DiningTable {
        qint64 tableInd = 0;
        QString tableName;
        qint64 areaInd = 0;
        QString status;
        QString merOrderNo;
        std::optional<qint64> userNum;
    };
    QList<DiningTable> tables(const QString& storeCd);
    std::optional<DiningTable> table(const QString& storeCd, qint64 tableInd);
    // The store's tables as the cashier reads them: a JSON array text, each table's keys in his order
    // (tableInd, tableName, areaInd, tableStatus, orderCreateTime, merOrderNo, userNum, payStatus).
    QByteArray floor(const QString& storeCd);
    // The table holds this order from now on; an empty number frees it ("EMPTY", no guests). The order it
    // held before is cancelled ("0004") unless paid.
    bool setTableOrder(const QString& storeCd, qint64 tableInd, const QString& merOrderNo,
                       std::optional<qint64> userNum);
    bool setTableStatus(const QString& storeCd, qint64 tableInd, const QString& status);

    // Dishes taken back from an order: the order with that line reduced or dropped, and the record of it.
    bool returnDish(const QString& storeCd, const QString& merOrderNo, const QJsonObject& order,
                    qint64 lineInd, const QString& goodsName, double count);
    struct DishReturn {
        qint64 lineInd = 0;
        QString goodsName;
        double count = 0;
        QString at;  // yyyyMMddHHmmss
    };
    QList<DishReturn> dishReturns(const QString& storeCd, const QString& merOrderNo);
    bool addReprint(const QString& storeCd, const QString& merOrderNo);
    // When the order's receipt was printed again (yyyyMMddHHmmss), oldest first.
    QStringList reprints(const QString& storeCd, const QString& merOrderNo);

    // The next order of a store on a day (yyyyMMdd): "0001", "0002", …
    QString nextOrderSerial(const QString& storeCd, const QString& day);
    // Writes an order; lastLine, when given, is the highest line id the order ever had (ids are not
    // given out twice, also after lines were dropped).
    bool addOrder(const QString& storeCd, const QString& merOrderNo, const QString& created,
                  const QJsonObject& order, std::optional<qint64> lastLine = std::nullopt);
    // Readers see payments whose customer has confirmed in the meantime as paid.
    std::optional<QJsonObject> order(const QString& storeCd, const QString& merOrderNo);
    qint64 lastLine(const QString& storeCd, const QString& merOrderNo);
    // In any store (order numbers are unique across stores).
    bool orderNumberTaken(const QString& merOrderNo);
    // Members: looked up by phone or member code within one merchant; the balance is kept in cents
    // (null: the member has no stored-value account).
    bool addMember(const QString& merCd, const QJsonObject& member, std::optional<qint64> balanceCents);
    std::optional<QJsonObject> member(const QString& merCd, const QString& key, bool byPhone);

    // Payments: each one a row with a number of its own ("payOrderNo").
    // Pays an unpaid order now, in one transaction; with a member, the amount comes off the member's
    // balance. Empty when done, else why not.
    QString pay(const QString& storeCd, const QString& merOrderNo, const QString& payType, qint64 amountCents,
                const QString& merCd = QString(), const QString& memberCd = QString());
    // A payment the customer confirms on the phone: the order becomes paid at dueAtMs.
    bool addPendingPayment(const QString& storeCd, const QString& merOrderNo, const QString& payType,
                           qint64 amountCents, qint64 dueAtMs);
    bool paymentPending(const QString& storeCd, const QString& merOrderNo);
    // Pays the orders whose pending payment is due.
    void settleDuePayments();
    // The order marked paid: pay type, the payment's number, date and time, its lines as well.
    static QJsonObject markedPaid(QJsonObject order, const QString& payType, const QString& payOrderNo,
                                  const QDateTime& at);

    // Refunds of paid orders: the whole order or one dish (its line id; none when the cashier named none
    // that reads), for the amount he worked out (none when it does not read). In one transaction; empty
    // when done, else why not (nothing stored then).
    struct RefundAsk {
        QString merOrderNo;
        QString payOrderNo;
        bool dish = false;
        std::optional<qint64> lineInd;
        std::optional<qint64> askedCents;
    };
    QString refund(const QString& storeCd, const RefundAsk& ask);
    struct RefundRecord {
        QString date;  // yyyyMMdd
        QString time;  // HHmmss
        qint64 amountCents = 0;
    };
    // A payment's refunds in the store, oldest first.
    QList<RefundRecord> refunds(const QString& storeCd, const QString& payOrderNo);
    // Orders of the demo stores to try refunds on, created at `now`; once.
    bool seedRefundDemo(const QDateTime& now);
    // Their numbers: five per store (paid, partly refunded, refunded in cash, paid from a balance, unpaid).
    static QString refundDemoNumber(const QString& storeCd, int which);

    // The statistics page's figures over these stores: the paid orders ("0000") of a day by dish (refunded
    // lines left out; top `limit`) and by hour of payment, the day's and the day before's totals, and the
    // days up to lastDay (oldest first, days without sales included).
    QStringList merchantStores(const QString& merCd);
    QJsonArray hotGoods(const QStringList& stores, const QString& day, int limit);
    QJsonArray salesByHour(const QStringList& stores, const QString& day);
    QJsonObject dayTotals(const QStringList& stores, const QString& merCd, const QDate& today);
    QJsonArray salesByDay(const QStringList& stores, const QDate& lastDay, int days);
    // Fixed sales of the demo stores, one of them refunded, on each of the seven days up to now that has
    // none; so the charts show something.
    bool seedChartDemo(const QDateTime& now);
    static QString chartDemoNumber(const QString& storeCd, const QDate& day, int which);

    struct OrderPage {
        qint64 total = 0;
        QJsonArray list;
    };
    // Which orders a list shows: of these pay types (none: any), of this pay status (empty: any), or only
    // the refunded ones not paid in cash.
    struct OrderFilter {
        QStringList payTypes;
        QString payStatus;
        bool refunds = false;
    };
    // Orders of one store and product, created within [start, end] (texts yyyyMMddHHmmss), newest first.
    OrderPage orders(const QString& storeCd, const QString& proId, const QString& start, const QString& end,
                     int pageNum, int pageSize);
    OrderPage orders(const QString& storeCd, const QString& proId, const QString& start, const QString& end,
                     int pageNum, int pageSize, const OrderFilter& filter);

    // The first answer to a request id of a user on a path (the cashier's retries of one action).
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
    };
    std::optional<Answer> answer(qint64 userId, const QString& path, const QString& requestId);
    void keepAnswer(qint64 userId, const QString& path, const QString& requestId, const Answer& answer);

private:
    std::function<void(const QString&)> m_tokenWatcher;
    bool seedDemoStores();
    bool seedDemoMembers();
    // The store opened today (user "fresh"): no cashier mode chosen yet, no orders, no numeric password.
    bool seedFreshStore(const QString& demoPassword);
    bool hasUser(const QString& userName);
    // A store of the benchmarks: its cashier, its merchant and its size.
    struct BenchStore {
        QString userName;
        QString nickName;
        QString phone;
        QString merCd;
        QString storeCd;
        QString storeName;
        StoreShape shape;
        qint64 firstArea;
        qint64 firstTable;
    };
    bool seedBenchStore(const BenchStore& bench, const QString& demoPassword, const QString& safePassword);
    bool seedStore(const QString& storeCd, const QString& merCd, const StoreShape& shape, qint64 firstArea,
                   qint64 firstTable, bool atTables);
    // The table store's orders at its tables: waiting for dishes, eating, paid and not yet cleared.
    bool seedFloor(const QString& storeCd, const QString& merCd, const QDateTime& now);
    struct PaidOrder {
        QString proId;
        QString payDay;  // yyyyMMdd
        QJsonObject body;
    };
    // The paid orders of the stores whose pay day is within [firstDay, lastDay] (yyyyMMdd).
    QList<PaidOrder> paidOrders(const QStringList& stores, const QString& firstDay, const QString& lastDay);
    QSqlDatabase db() const;
    // A statement prepared once: the order and payment writes, which the seeding repeats thousands of times.
    QSqlQuery& prepared(const QString& sql);
    bool upgradeOrders();
    bool upgradeTables();
    // Fills the orders' pay columns from their bodies.
    bool upgradePayColumns();
    // Seals the numeric lock passwords older versions kept in clear.
    bool upgradeSafePasswords();
    // Why the users' sealed values do not open (another key file); empty when they all do.
    QString unopenedSecrets();
    std::optional<ServiceUser> userFrom(QSqlQuery& q) const;
    bool writeTable(const QString& storeCd, const DiningTable& table);
    // The order as stored, without settling payments (inside transactions).
    std::optional<QJsonObject> storedOrder(const QString& storeCd, const QString& merOrderNo);
    bool writeOrderBody(const QString& storeCd, const QString& merOrderNo, const QJsonObject& order);
    // The refund inside a transaction the caller holds, made at "at".
    QString applyRefund(const QString& storeCd, const RefundAsk& ask, const QDateTime& at);
    // A seeded paid order refunded as the cashier would have, soon after its payment (that day, not after
    // `latest` when valid): its first dish when `partly` and it has more, else the whole order.
    QString seedRefund(const QString& storeCd, const QString& merOrderNo, bool partly,
                       const QDateTime& latest = QDateTime());
    // Gives the refunded orders of histories seeded before version 8 the refunds they were marked with.
    bool upgradeHistoryRefunds();
    // Records a payment made at "at"; its number, or empty when it could not be written.
    QString insertPayment(const QString& storeCd, const QString& merOrderNo, const QString& payType,
                          qint64 amountCents, const QDateTime& at);
    QString m_connection;
    QString m_file;
    SecretSeal m_seal;
    QHash<QString, QHash<qint64, QJsonObject>> m_catalogues;  // parsed catalogues by store
    QHash<QString, QSqlQuery> m_prepared;
};
