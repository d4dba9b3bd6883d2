/*
 * Opens the SQLite file, brings its schema and older rows up to the current version, then serves
 * users, tokens, store settings and JSON documents from it. open() has to succeed first: it loads
 * the key that seals and opens ext5 and registers the named connection that db() looks up. Login
 * passwords are kept as libsodium hashes and tokens as SHA-256, while ext5 is sealed so it can be
 * read back. Two caches sit in front of the database: catalogues parsed by store, dropped when
 * setDocument writes one, and statements by SQL text, cleared before the connection closes.
 */
#include "ServiceStore.h"

#include <sodium.h>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {

// Hex text, 64 characters, used both when a token is stored and when it is looked up. It carries
// no salt, so the same token gives the same key and equality on the primary key finds it; the 32
// random bytes behind a token make a slow password hash unnecessary.
QByteArray tokenHash(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// The order is a contract with userFrom(), which reads these columns by position 0 to 8. A new
// column goes at the end, or the positions there move with it. The password hash is left out, so
// it does not travel in a ServiceUser.
const char* kUserColumns = "id, user_name, nick_name, phone, mer_cd, store_cd, openid, device_id, ext5";

}  // namespace

// Qt's connection names are shared by the whole process, and adding one under a used name replaces
// the old connection. The random UUID lets several stores live side by side, even on the same
// file. Nothing is opened here.
ServiceStore::ServiceStore(const QString& databaseFile)
    : m_connection(QStringLiteral("plattix-service-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_file(databaseFile) {}

ServiceStore::~ServiceStore() {
    m_prepared.clear();  // before the connection goes
    {
        // The inner block ends this handle's life before removeDatabase(), which warns about a
        // connection still in use otherwise. The false keeps Qt from opening the connection just
        // to close it, and the handle is invalid when open() stopped before registering it.
        QSqlDatabase database = QSqlDatabase::database(m_connection, false);
        if (database.isValid()) {
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Each handle refers to the same named connection, so a transaction begun through one covers
// statements run through another. The upgrade steps rely on this.
QSqlDatabase ServiceStore::db() const {
    return QSqlDatabase::database(m_connection);
}

// The query must stand on a row selected with kUserColumns.
std::optional<ServiceUser> ServiceStore::userFrom(QSqlQuery& q) const {
    ServiceUser user;
    user.id = q.value(0).toLongLong();
    user.userName = q.value(1).toString();
    user.nickName = q.value(2).toString();
    user.phone = q.value(3).toString();
    user.merCd = q.value(4).toString();
    // NULL becomes "no store", which stays distinct from an empty store code; openid below is read
    // the same way.
    if (!q.value(5).isNull()) {
        user.storeCd = q.value(5).toString();
    }
    if (!q.value(6).isNull()) {
        user.openid = q.value(6).toString();
    }
    user.deviceId = q.value(7).toString();
    // A password that does not open is no "no password": the user is refused instead.
    const auto ext5 = m_seal.open(q.value(8).toString());
    if (!ext5) {
        qWarning("users: the numeric password of user %lld does not open", user.id);
        return std::nullopt;
    }
    user.ext5 = *ext5;
    return user;
}

// The key is the exact SQL text, so the same statement with other spacing is prepared separately.
// The reference points into the hash: finish with it before asking for another statement, since an
// insert can move the entries.
QSqlQuery& ServiceStore::prepared(const QString& sql) {
    auto found = m_prepared.find(sql);
    // One that failed is prepared again (a table may have been missing then).
    if (found == m_prepared.end() || found->lastError().isValid()) {
        QSqlQuery q(db());
        q.prepare(sql);
        found = m_prepared.insert(sql, q);
    }
    return *found;
}

// Stops at the first failure with the reason in *error, which must not be null. Steps already
// committed stay, and the next start goes through the sequence again.
bool ServiceStore::open(QString* error) {
    // It returns 1 when libsodium is already running, so just a negative value is a failure. It
    // comes before the hashing and random calls of the other methods.
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium could not start");
        return false;
    }
    // The key is needed further down, where clear numeric passwords are sealed and the sealed ones
    // are tried, so a key that does not load stops the start before the database is touched.
    if (!m_seal.load(m_file, error)) {
        return false;
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(m_file);
    if (!database.open()) {
        *error = database.lastError().text();
        return false;
    }
    QSqlQuery q(database);
    // Run in this order at each start. The foreign key setting belongs to the connection, not the
    // file, and SQLite ignores it inside a transaction, so it is set here before one begins. IF
    // NOT EXISTS leaves an existing table as it is, without new columns; those are added
    // separately below.
    const char* schema[] = {
        "PRAGMA foreign_keys = ON",
        // What a change overwrites (a password sealed in place of a clear one) does not stay in the file.
        "PRAGMA secure_delete = ON",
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
        "CREATE TABLE IF NOT EXISTS documents (owner TEXT NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL,"
        " PRIMARY KEY (owner, kind))",
        "CREATE TABLE IF NOT EXISTS dining_tables (table_ind INTEGER PRIMARY KEY, store_cd TEXT NOT NULL,"
        " area_ind INTEGER NOT NULL, body TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS dining_tables_store ON dining_tables (store_cd, table_ind)",
        "CREATE TABLE IF NOT EXISTS orders (mer_order_no TEXT PRIMARY KEY, store_cd TEXT NOT NULL,"
        " pro_id TEXT NOT NULL, created_at TEXT NOT NULL, body TEXT NOT NULL,"
        " last_line INTEGER NOT NULL DEFAULT 0, pay_status TEXT NOT NULL DEFAULT '',"
        " pay_type TEXT NOT NULL DEFAULT '', refund_sta TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE IF NOT EXISTS members (member_cd TEXT NOT NULL, mer_cd TEXT NOT NULL, phone TEXT,"
        " balance_cents INTEGER, body TEXT NOT NULL, PRIMARY KEY (mer_cd, member_cd))",
        "CREATE INDEX IF NOT EXISTS members_phone ON members (mer_cd, phone)",
        "CREATE TABLE IF NOT EXISTS order_serials (store_cd TEXT NOT NULL, day TEXT NOT NULL,"
        " last INTEGER NOT NULL, PRIMARY KEY (store_cd, day))",
        "CREATE TABLE IF NOT EXISTS payments (id INTEGER PRIMARY KEY AUTOINCREMENT, pay_order_no TEXT UNIQUE,"
        " store_cd TEXT NOT NULL, mer_order_no TEXT NOT NULL, pay_type TEXT NOT NULL,"
        " amount_cents INTEGER NOT NULL, status TEXT NOT NULL, due_at INTEGER, paid_at TEXT)",
        "CREATE INDEX IF NOT EXISTS payments_due ON payments (status, due_at)",
        "CREATE INDEX IF NOT EXISTS payments_order ON payments (store_cd, mer_order_no, status)",
        "CREATE TABLE IF NOT EXISTS request_answers (user_id INTEGER NOT NULL, path TEXT NOT NULL,"
        " request_id TEXT NOT NULL, status INTEGER NOT NULL, body BLOB NOT NULL, content_type TEXT NOT NULL,"
        " created_at INTEGER NOT NULL, PRIMARY KEY (user_id, path, request_id))",
        "CREATE INDEX IF NOT EXISTS request_answers_age ON request_answers (created_at)",
        "CREATE TABLE IF NOT EXISTS dish_returns (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " store_cd TEXT NOT NULL, mer_order_no TEXT NOT NULL, line_ind INTEGER NOT NULL,"
        " goods_name TEXT NOT NULL, count REAL NOT NULL, at TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS dish_returns_order ON dish_returns (store_cd, mer_order_no)",
        "CREATE TABLE IF NOT EXISTS reprints (id INTEGER PRIMARY KEY AUTOINCREMENT, store_cd TEXT NOT NULL,"
        " mer_order_no TEXT NOT NULL, at TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS reprints_order ON reprints (store_cd, mer_order_no)",
        // Refunds came without a version of their own: the table is all they need.
        "CREATE TABLE IF NOT EXISTS refunds (id INTEGER PRIMARY KEY AUTOINCREMENT, store_cd TEXT NOT NULL,"
        " mer_order_no TEXT NOT NULL, pay_order_no TEXT NOT NULL, refund_date TEXT NOT NULL,"
        " refund_time TEXT NOT NULL, amount_cents INTEGER NOT NULL)",
        "CREATE INDEX IF NOT EXISTS refunds_payment ON refunds (store_cd, pay_order_no, id)",
    };
    for (const char* statement : schema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError().text();
            return false;
        }
    }
    // A new file has no version row, reads as 0 and is given the current version at once. The
    // upgrade steps then find 8 and are all passed over.
    if (schemaVersion() == 0) {
        q.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        q.addBindValue(kSchemaVersion);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    // Version 1 had no store data, version 2 no members, version 3 no payments, order serials, kept
    // answers or line counter, version 4 no dish returns or reprints and table statuses "0"/"1", version 5
    // no pay columns on the orders, up to version 7 the history's refunded orders had no refunds; their
    // tables are created above, so the steps add the orders' missing columns, bring older orders and tables
    // up to date and record the version (the demo data follows when it is seeded).
    QStringList columns;
    // Each row of table_info describes one column, with its name at position 1.
    if (q.exec(QStringLiteral("PRAGMA table_info(orders)"))) {
        while (q.next()) {
            columns.append(q.value(1).toString());
        }
    }
    // SQLite adds a NOT NULL column to an existing table only with a default that is not NULL.
    const std::pair<const char*, const char*> added[] = {
        {"last_line", "ALTER TABLE orders ADD COLUMN last_line INTEGER NOT NULL DEFAULT 0"},
        {"pay_status", "ALTER TABLE orders ADD COLUMN pay_status TEXT NOT NULL DEFAULT ''"},
        {"pay_type", "ALTER TABLE orders ADD COLUMN pay_type TEXT NOT NULL DEFAULT ''"},
        {"refund_sta", "ALTER TABLE orders ADD COLUMN refund_sta TEXT NOT NULL DEFAULT ''"}};
    // What the table has decides, not the version, so a start that broke off between two columns
    // picks up where it ended. The orders_list index below names three of these columns and
    // therefore has to come later.
    for (const auto& [column, statement] : added) {
        if (!columns.contains(QLatin1String(column)) && !q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError().text();
            return false;
        }
    }
    // The order list filters by pay columns within a store's time range, newest first: the index covers
    // all of that, so only the page's bodies are read.
    if (!q.exec(QStringLiteral("DROP INDEX IF EXISTS orders_store_time")) ||
        !q.exec(
            QStringLiteral("CREATE INDEX IF NOT EXISTS orders_list ON orders (store_cd, pro_id, created_at,"
                           " mer_order_no, pay_type, pay_status, refund_sta)"))) {
        *error = q.lastError().text();
        return false;
    }
    // The stored number does not change until all steps are through, so each check sees the
    // version the file came with. Version 3 runs all five steps, version 6 just the last two,
    // version 7 only the refunds. A step may run again after a later one failed, so it has to cope
    // with rows it has already converted.
    if (schemaVersion() < 4 && !upgradeOrders()) {
        *error = QStringLiteral("the orders could not be brought up to date");
        return false;
    }
    if (schemaVersion() < 5 && !upgradeTables()) {
        *error = QStringLiteral("the tables could not be brought up to date");
        return false;
    }
    if (schemaVersion() < 6 && !upgradePayColumns()) {
        *error = QStringLiteral("the orders' pay columns could not be filled");
        return false;
    }
    if (schemaVersion() < 7 && !upgradeSafePasswords()) {
        *error = QStringLiteral("the numeric passwords could not be sealed");
        return false;
    }
    if (schemaVersion() < 8 && !upgradeHistoryRefunds()) {
        *error = QStringLiteral("the history's refunds could not be made");
        return false;
    }
    // Tried at every start, after the sealing step, so no clear value is left to trip it. A wrong
    // key file thus stops the service here instead of refusing users one by one at login.
    if (const QString unopened = unopenedSecrets(); !unopened.isEmpty()) {
        *error = unopened;
        return false;
    }
    // Written last: a start that fails earlier keeps the old number and repeats its steps next
    // time.
    if (schemaVersion() < kSchemaVersion) {
        q.prepare(QStringLiteral("UPDATE schema_version SET version = ?"));
        q.addBindValue(kSchemaVersion);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool ServiceStore::upgradeOrders() {
    // Orders written before version 4 read as the ones written now: list prices as numbers, no table as
    // "", cash as "TX6666", each paid order with a payment of its own.
    QSqlDatabase database = db();
    // One transaction around all orders and their new payments: a failure on any of them rolls
    // back the lot.
    if (!database.transaction()) {
        return false;
    }
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SELECT store_cd, mer_order_no, created_at, body FROM orders"))) {
        database.rollback();
        return false;
    }
    struct Row {
        QString storeCd;
        QString number;
        QString created;
        QJsonObject order;
    };
    // Read into memory first, because the loop below writes to the same orders table the SELECT
    // would still be walking.
    QList<Row> rows;
    while (q.next()) {
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object()});
    }
    for (Row& row : rows) {
        QJsonObject& order = row.order;
        QJsonArray lines = order.value(QStringLiteral("orderDetailList")).toArray();
        qint64 lastLine = 0;
        // toObject() gives a copy, so a changed line must be assigned back through the reference,
        // and the array, itself a copy, is put back into the order after the loop.
        for (QJsonValueRef value : lines) {
            QJsonObject line = value.toObject();
            const QJsonValue price = line.value(QStringLiteral("goodsOrgPrice"));
            // "12.50" becomes the number 12.5; a price that is already a number stays.
            if (price.isString()) {
                line.insert(QStringLiteral("goodsOrgPrice"), price.toString().toDouble());
            }
            lastLine = std::max(lastLine, line.value(QStringLiteral("ind")).toInteger());
            value = line;
        }
        order.insert(QStringLiteral("orderDetailList"), lines);
        if (order.value(QStringLiteral("orderWindDesc")).toString() == QLatin1String("-1")) {
            order.insert(QStringLiteral("orderWindDesc"), QString());
        }
        QString payType = order.value(QStringLiteral("payType")).toString();
        if (payType == QLatin1String("CASH")) {
            payType = QStringLiteral("TX6666");
        }
        // Status "0000" means paid. An order that has a payment number is left out, so a repeated
        // run does not record its payment twice.
        if (order.value(QStringLiteral("payStatus")).toString() == QLatin1String("0000") &&
            !order.contains(QStringLiteral("payOrderNo"))) {
            const QString stamp = order.value(QStringLiteral("payDate")).toString() +
                                  order.value(QStringLiteral("payTime")).toString();
            // Date "20240105" and time "093000" join to "20240105093000". When either is missing
            // the text does not parse, and the order's creation time stands in.
            QDateTime at = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
            if (!at.isValid()) {
                at = QDateTime::fromString(row.created, QStringLiteral("yyyyMMddHHmmss"));
            }
            // Rounded, not cut off: 19.99 * 100 comes out just below 1999 in floating point, and
            // truncating would lose a cent.
            const qint64 cents = qRound64(order.value(QStringLiteral("orderAmt")).toDouble() * 100);
            const QString payOrderNo = insertPayment(row.storeCd, row.number, payType, cents, at);
            if (payOrderNo.isEmpty()) {
                database.rollback();
                return false;
            }
            order = markedPaid(order, payType, payOrderNo, at);
        }
        if (!addOrder(row.storeCd, row.number, row.created, order, lastLine)) {
            database.rollback();
            return false;
        }
    }
    return database.commit();
}

bool ServiceStore::upgradeSafePasswords() {
    QSqlDatabase database = db();
    if (!database.transaction()) {
        return false;
    }
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SELECT id, ext5 FROM users WHERE ext5 <> ''"))) {
        database.rollback();
        return false;
    }
    // The values are collected before the update because q is reused for it, and preparing a new
    // statement discards the rows still to be read.
    QList<std::pair<qint64, QString>> clear;
    while (q.next()) {
        // Values sealed by an earlier run are skipped; sealing them again would make the seal's
        // text the password.
        if (!SecretSeal::isSealed(q.value(1).toString())) {
            clear.append({q.value(0).toLongLong(), q.value(1).toString()});
        }
    }
    // Prepared once and bound anew for each user; after each exec() the positional binding starts
    // again at the first placeholder.
    q.prepare(QStringLiteral("UPDATE users SET ext5 = ? WHERE id = ?"));
    for (const auto& [id, digits] : clear) {
        q.addBindValue(m_seal.seal(digits));
        q.addBindValue(id);
        if (!q.exec()) {
            database.rollback();
            return false;
        }
    }
    return database.commit();
}

// Stops at the first value that does not open. A failing query is reported as a reason too, so the
// caller does not take it for a pass.
QString ServiceStore::unopenedSecrets() {
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT ext5 FROM users WHERE ext5 <> ''"))) {
        return q.lastError().text();
    }
    while (q.next()) {
        if (!m_seal.open(q.value(0).toString())) {
            return QStringLiteral("the numeric passwords in the database do not open with the key in %1")
                .arg(SecretSeal::keyFile(m_file));
        }
    }
    return QString();
}

// Gives 0 when the table holds no row yet, which open() takes as a new file.
int ServiceStore::schemaVersion() {
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("SELECT version FROM schema_version")) && q.next()) {
        return q.value(0).toInt();
    }
    return 0;
}

// The id in the given user is ignored, as SQLite assigns one. A store code must name an existing
// store because of the foreign key, and a user name already taken fails on the UNIQUE column; both
// end in false.
bool ServiceStore::addUser(const ServiceUser& user, const QString& password) {
    const QByteArray secret = password.toUtf8();
    // The text libsodium writes here ends in a zero byte and holds the salt and cost settings
    // besides the hash, so this one column is enough to verify a password later.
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
    // A typed null variant is stored as SQL NULL, which the foreign key accepts; an empty text
    // would have to match a store.
    q.addBindValue(user.storeCd ? QVariant(*user.storeCd) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(user.openid ? QVariant(*user.openid) : QVariant(QMetaType(QMetaType::QString)));
    // A null QString would bind as SQL NULL.
    q.addBindValue(user.deviceId.isNull() ? QStringLiteral("") : user.deviceId);
    // No password stays an empty text and is not sealed, since the upgrade and the key check pick
    // their rows by ext5 <> ''.
    q.addBindValue(user.ext5.isEmpty() ? QStringLiteral("") : m_seal.seal(user.ext5));
    if (!q.exec()) {
        qWarning("users: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// No such document and a failed query both give nullopt.
std::optional<QByteArray> ServiceStore::document(const QString& owner, const QString& kind) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT body FROM documents WHERE owner = ? AND kind = ?"));
    q.addBindValue(owner);
    q.addBindValue(kind);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return q.value(0).toString().toUtf8();
}

// Owner and kind form the primary key, so an existing document is replaced whole. The text is
// stored as given, without checking that it is JSON.
bool ServiceStore::setDocument(const QString& owner, const QString& kind, const QByteArray& json) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO documents (owner, kind, body) VALUES (?, ?, ?)"));
    q.addBindValue(owner);
    q.addBindValue(kind);
    q.addBindValue(QString::fromUtf8(json));
    // Dropped before the write, so the next product() parses whatever the database then holds,
    // whether or not the write succeeds.
    if (kind == QLatin1String("catalogue")) {
        m_catalogues.remove(owner);
    }
    if (!q.exec()) {
        qWarning("documents: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Reads the whole catalogue, changes one dish and writes it all back. A store without a catalogue
// starts from an empty list, a known "ind" keeps its place in the list and a new one goes to the
// end. Writing through setDocument() also drops the parsed copy.
bool ServiceStore::putProduct(const QString& storeCd, const QJsonObject& product) {
    const QString kind = QStringLiteral("catalogue");
    QJsonArray list = QJsonDocument::fromJson(document(storeCd, kind).value_or("[]")).array();
    const qint64 ind = product.value(QStringLiteral("ind")).toInteger();
    const auto same = std::find_if(list.begin(), list.end(), [ind](const QJsonValue& known) {
        return known[QStringLiteral("ind")].toInteger() == ind;
    });
    if (same != list.end()) {
        *same = product;
    } else {
        list.append(product);
    }
    return setDocument(storeCd, kind, QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::optional<QJsonObject> ServiceStore::product(const QString& storeCd, qint64 goodsInd) {
    // Parsed once per store: the large store's catalogue is several megabytes.
    auto catalogue = m_catalogues.find(storeCd);
    // The map is kept even when it is empty, so a store without a catalogue is not queried for
    // each dish. It stays until setDocument() writes that store's catalogue; a change made to the
    // table by another route would go unseen.
    if (catalogue == m_catalogues.end()) {
        QHash<qint64, QJsonObject> byInd;
        const QJsonArray list =
            QJsonDocument::fromJson(document(storeCd, QStringLiteral("catalogue")).value_or("[]")).array();
        for (const QJsonValue& product : list) {
            byInd.insert(product[QStringLiteral("ind")].toInteger(), product.toObject());
        }
        catalogue = m_catalogues.insert(storeCd, byInd);
    }
    const auto found = catalogue->constFind(goodsInd);
    // The dish is handed out as a value of its own and outlives the cached catalogue.
    return found == catalogue->constEnd() ? std::nullopt : std::optional<QJsonObject>(*found);
}

bool ServiceStore::storeExists(const QString& storeCd) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT 1 FROM stores WHERE store_cd = ?"));
    q.addBindValue(storeCd);
    return q.exec() && q.next();
}

// An unknown store, a failed query and a store that has chosen no mode all give nullopt;
// storeExists() tells the first from the last.
std::optional<QString> ServiceStore::cashierMode(const QString& storeCd) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT cashier_mode FROM stores WHERE store_cd = ?"));
    q.addBindValue(storeCd);
    if (!q.exec() || !q.next() || q.value(0).isNull()) {
        return std::nullopt;
    }
    return q.value(0).toString();
}

bool ServiceStore::setCashierMode(const QString& storeCd, const std::optional<QString>& mode) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE stores SET cashier_mode = ? WHERE store_cd = ?"));
    q.addBindValue(mode ? QVariant(*mode) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(storeCd);
    // SQLite counts the rows matched, not those whose value differs, so setting the same mode
    // again is still true. An unknown store matches none and gives false.
    return q.exec() && q.numRowsAffected() == 1;
}

// Two queries: the first fetches just the hash, the second the user once the password fits. An
// unknown name and a wrong password give the same nullopt, as does a numeric password that does
// not open.
std::optional<ServiceUser> ServiceStore::verifyPassword(const QString& userName, const QString& password) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT password_hash FROM users WHERE user_name = ?"));
    q.addBindValue(userName);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    // Copied out before q is prepared again below. libsodium expects a text ending in zero, which
    // constData() provides.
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

// An empty text removes the numeric password. False also when no user has this id.
bool ServiceStore::setSafePassword(qint64 userId, const QString& digits) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE users SET ext5 = ? WHERE id = ?"));
    q.addBindValue(digits.isEmpty() ? QStringLiteral("") : m_seal.seal(digits));
    q.addBindValue(userId);
    return q.exec() && q.numRowsAffected() == 1;
}

bool ServiceStore::setOpenid(qint64 userId, const std::optional<QString>& openid) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE users SET openid = ? WHERE id = ?"));
    q.addBindValue(openid ? QVariant(*openid) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(userId);
    return q.exec() && q.numRowsAffected() == 1;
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

// 32 random bytes become 64 hex characters. The clear token goes to the caller and the watcher,
// while the table gets its hash, so it cannot be read back from the database later.
QString ServiceStore::issueToken(qint64 userId, qint64 ttlSeconds) {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const QString token =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT INTO tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)"));
    q.addBindValue(QString::fromLatin1(tokenHash(token)));
    q.addBindValue(userId);
    // Kept as seconds since the epoch, the unit userForToken() compares with.
    q.addBindValue(QDateTime::currentSecsSinceEpoch() + ttlSeconds);
    q.exec();
    if (m_tokenWatcher) {
        m_tokenWatcher(token);
    }
    return token;
}

// The caller supplies the time, so expiry can be judged for any moment. The limit itself is
// already too late: a token expiring at 1000 is good at 999 and refused at 1000.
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

// The row stays with an expiry of 0, which fails the comparison in userForToken() for any
// present-day time. A token that is not in the table changes nothing.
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
