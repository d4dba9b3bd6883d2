#pragma once

#include "DemoData.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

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
    static constexpr int kSchemaVersion = 3;

    explicit ServiceStore(const QString& databaseFile);
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    bool open(QString* error);
    int schemaVersion();

    // Demo data on first start; the demo password comes from the service's settings.
    bool seedDemoData(const QString& demoPassword);
    bool addUser(const ServiceUser& user, const QString& password);

    std::optional<ServiceUser> verifyPassword(const QString& userName, const QString& password);
    std::optional<ServiceUser> userById(qint64 id);

    // Tokens are kept as their SHA-256 only.
    QString issueToken(qint64 userId, qint64 ttlSeconds);
    std::optional<qint64> userForToken(const QString& token, const QDateTime& now);
    void expireToken(const QString& token);
    void expireAllTokens();

    // The store of the load benchmark (user "large"), added once when asked for.
    bool seedLargeStore(const QString& demoPassword);

    // Store data as the service sends it: the catalogue, categories, areas and payment channels are kept
    // as JSON documents; tables and orders as rows.
    std::optional<QByteArray> document(const QString& owner, const QString& kind);
    bool setDocument(const QString& owner, const QString& kind, const QByteArray& json);
    bool storeExists(const QString& storeCd);
    std::optional<QString> cashierMode(const QString& storeCd);
    bool setCashierMode(const QString& storeCd, const std::optional<QString>& mode);
    QJsonArray tables(const QString& storeCd);
    bool addOrder(const QString& storeCd, const QString& merOrderNo, const QString& created,
                  const QJsonObject& order);
    std::optional<QJsonObject> order(const QString& storeCd, const QString& merOrderNo);
    // A table's present order and guests (an empty number frees the table).
    bool setTableOrder(const QString& storeCd, qint64 tableInd, const QString& merOrderNo,
                       std::optional<qint64> userNum, qint64 orderCreateTime);
    // The guests of whichever table holds this order.
    void setTableGuests(const QString& storeCd, const QString& merOrderNo, qint64 userNum);
    // Members: looked up by phone or member code within one merchant; the balance is kept in cents
    // (null: the member has no stored-value account).
    bool addMember(const QString& merCd, const QJsonObject& member, std::optional<qint64> balanceCents);
    std::optional<QJsonObject> member(const QString& merCd, const QString& key, bool byPhone);
    // Takes the amount from the member's balance and marks the order paid, in one transaction. Empty
    // when done, else why not.
    QString payFromBalance(const QString& merCd, const QString& storeCd, const QString& memberCd,
                           const QString& merOrderNo, qint64 amountCents, const QJsonObject& paidOrder);
    struct OrderPage {
        qint64 total = 0;
        QJsonArray list;
    };
    // Orders of one store and product, created within [start, end] (texts yyyyMMddHHmmss), newest first.
    OrderPage orders(const QString& storeCd, const QString& proId, const QString& start, const QString& end,
                     int pageNum, int pageSize);

private:
    bool seedDemoStores();
    bool seedDemoMembers();
    bool seedStore(const QString& storeCd, const QString& merCd, const StoreShape& shape, qint64 firstArea,
                   qint64 firstTable, const QString& tablePrefix);
    QSqlDatabase db() const;
    QString m_connection;
    QString m_file;
};
