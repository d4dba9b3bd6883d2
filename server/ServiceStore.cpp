#include "ServiceStore.h"

#include <sodium.h>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

QByteArray tokenHash(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

ServiceUser userFrom(QSqlQuery& q) {
    ServiceUser user;
    user.id = q.value(0).toLongLong();
    user.userName = q.value(1).toString();
    user.nickName = q.value(2).toString();
    user.phone = q.value(3).toString();
    user.merCd = q.value(4).toString();
    if (!q.value(5).isNull()) {
        user.storeCd = q.value(5).toString();
    }
    if (!q.value(6).isNull()) {
        user.openid = q.value(6).toString();
    }
    user.deviceId = q.value(7).toString();
    user.ext5 = q.value(8).toString();
    return user;
}

const char* kUserColumns = "id, user_name, nick_name, phone, mer_cd, store_cd, openid, device_id, ext5";

}  // namespace

ServiceStore::ServiceStore(const QString& databaseFile)
    : m_connection(QStringLiteral("plattix-service-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_file(databaseFile) {}

ServiceStore::~ServiceStore() {
    {
        QSqlDatabase database = QSqlDatabase::database(m_connection, false);
        if (database.isValid()) {
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase ServiceStore::db() const {
    return QSqlDatabase::database(m_connection);
}

bool ServiceStore::open(QString* error) {
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium could not start");
        return false;
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(m_file);
    if (!database.open()) {
        *error = database.lastError().text();
        return false;
    }
    QSqlQuery q(database);
    const char* schema[] = {
        "PRAGMA foreign_keys = ON",
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS stores (store_cd TEXT PRIMARY KEY, mer_cd TEXT NOT NULL, name TEXT NOT "
        "NULL,"
        " cashier_mode TEXT)",
        "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, user_name TEXT NOT NULL "
        "UNIQUE,"
        " password_hash TEXT NOT NULL, nick_name TEXT NOT NULL, phone TEXT NOT NULL, mer_cd TEXT NOT NULL,"
        " store_cd TEXT REFERENCES stores(store_cd), openid TEXT, device_id TEXT NOT NULL DEFAULT '',"
        " ext5 TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE IF NOT EXISTS tokens (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES "
        "users(id),"
        " expires_at INTEGER NOT NULL)",
    };
    for (const char* statement : schema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError().text();
            return false;
        }
    }
    if (schemaVersion() == 0) {
        q.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        q.addBindValue(kSchemaVersion);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    // Later schema versions migrate here, one step at a time.
    return true;
}

int ServiceStore::schemaVersion() {
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("SELECT version FROM schema_version")) && q.next()) {
        return q.value(0).toInt();
    }
    return 0;
}

bool ServiceStore::addUser(const ServiceUser& user, const QString& password) {
    const QByteArray secret = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.constData(), quint64(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return false;
    }
    QSqlQuery q(db());
    q.prepare(QStringLiteral(
        "INSERT INTO users (user_name, password_hash, nick_name, phone, mer_cd, store_cd, openid,"
        " device_id, ext5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(user.userName);
    q.addBindValue(QString::fromLatin1(hash));
    q.addBindValue(user.nickName);
    q.addBindValue(user.phone);
    q.addBindValue(user.merCd);
    q.addBindValue(user.storeCd ? QVariant(*user.storeCd) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(user.openid ? QVariant(*user.openid) : QVariant(QMetaType(QMetaType::QString)));
    // A null QString would bind as SQL NULL.
    q.addBindValue(user.deviceId.isNull() ? QStringLiteral("") : user.deviceId);
    q.addBindValue(user.ext5.isNull() ? QStringLiteral("") : user.ext5);
    if (!q.exec()) {
        qWarning("users: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

bool ServiceStore::seedDemoData(const QString& demoPassword) {
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM users")) && q.next() && q.value(0).toInt() > 0) {
        return true;
    }
    const struct {
        const char* storeCd;
        const char* name;
        const char* mode;
    } stores[] = {{"S1001", "味道小馆（快餐）", "snake"}, {"S1002", "味道小馆（堂食）", "table"}};
    for (const auto& store : stores) {
        q.prepare(
            QStringLiteral("INSERT INTO stores (store_cd, mer_cd, name, cashier_mode) VALUES (?, ?, ?, ?)"));
        q.addBindValue(QString::fromUtf8(store.storeCd));
        q.addBindValue(QStringLiteral("M1001"));
        q.addBindValue(QString::fromUtf8(store.name));
        q.addBindValue(QString::fromUtf8(store.mode));
        if (!q.exec()) {
            qWarning("stores: %s", qPrintable(q.lastError().text()));
            return false;
        }
    }
    ServiceUser snake{0,
                      QStringLiteral("snake"),
                      QStringLiteral("快餐收银员"),
                      QStringLiteral("13800000001"),
                      QStringLiteral("M1001"),
                      QStringLiteral("S1001"),
                      std::nullopt,
                      QString(),
                      QStringLiteral("123456")};
    ServiceUser table{0,
                      QStringLiteral("table"),
                      QStringLiteral("堂食收银员"),
                      QStringLiteral("13800000002"),
                      QStringLiteral("M1001"),
                      QStringLiteral("S1002"),
                      std::nullopt,
                      QString(),
                      QStringLiteral("123456")};
    ServiceUser admin{0,
                      QStringLiteral("admin"),
                      QStringLiteral("管理员"),
                      QStringLiteral("13800000000"),
                      QStringLiteral("M1001"),
                      std::nullopt,
                      std::nullopt,
                      QString(),
                      QString()};
    return addUser(snake, demoPassword) && addUser(table, demoPassword) && addUser(admin, demoPassword);
}

std::optional<ServiceUser> ServiceStore::verifyPassword(const QString& userName, const QString& password) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT password_hash FROM users WHERE user_name = ?"));
    q.addBindValue(userName);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    const QByteArray hash = q.value(0).toString().toLatin1();
    const QByteArray secret = password.toUtf8();
    if (crypto_pwhash_str_verify(hash.constData(), secret.constData(), quint64(secret.size())) != 0) {
        return std::nullopt;
    }
    q.prepare(QStringLiteral("SELECT %1 FROM users WHERE user_name = ?").arg(QLatin1String(kUserColumns)));
    q.addBindValue(userName);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return userFrom(q);
}

std::optional<ServiceUser> ServiceStore::userById(qint64 id) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT %1 FROM users WHERE id = ?").arg(QLatin1String(kUserColumns)));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return userFrom(q);
}

QString ServiceStore::issueToken(qint64 userId, qint64 ttlSeconds) {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const QString token =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT INTO tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)"));
    q.addBindValue(QString::fromLatin1(tokenHash(token)));
    q.addBindValue(userId);
    q.addBindValue(QDateTime::currentSecsSinceEpoch() + ttlSeconds);
    q.exec();
    return token;
}

std::optional<qint64> ServiceStore::userForToken(const QString& token, const QDateTime& now) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT user_id FROM tokens WHERE token_hash = ? AND expires_at > ?"));
    q.addBindValue(QString::fromLatin1(tokenHash(token)));
    q.addBindValue(now.toSecsSinceEpoch());
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

void ServiceStore::expireToken(const QString& token) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE tokens SET expires_at = 0 WHERE token_hash = ?"));
    q.addBindValue(QString::fromLatin1(tokenHash(token)));
    q.exec();
}

void ServiceStore::expireAllTokens() {
    QSqlQuery q(db());
    q.exec(QStringLiteral("UPDATE tokens SET expires_at = 0"));
}
