#pragma once

#include <QDateTime>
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
    static constexpr int kSchemaVersion = 1;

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

private:
    QSqlDatabase db() const;
    QString m_connection;
    QString m_file;
};
