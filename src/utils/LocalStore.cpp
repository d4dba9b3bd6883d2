/*
 * Keeps snapshots and an outbox of sales in one SQLite file and does all database work on a single
 * worker thread. Each coroutine packs its work into a function, onWorker() queues it on the
 * one-thread pool, and the caller resumes with the result. The work asks Worker::db() for the
 * connection, which opens, checks and prepares the file on first use and sets an unusable one
 * aside. When the application object goes, end() closes the connection and bars new ones; calls
 * after that get the same empty or false results as for a file that cannot be opened.
 */
#include "LocalStore.h"

#include "core/base/Registry.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QtConcurrent>

#include <atomic>

namespace {

// Qt SQL finds connections by a name shared across the process, so each store takes the next
// number: the first is "plattix-local-1", the second "plattix-local-2".
std::atomic<int> connections{0};

// The stores alive on the main thread: their connections close before the application object goes,
// as Qt SQL's own bookkeeping does not outlive it.
// Never destroyed: a store held by a static registry goes after every other static.
QList<LocalStore*>& liveStores() {
    static auto* const stores = new QList<LocalStore*>();
    return *stores;
}

void closeLiveStores() {
    // end() leaves the list unchanged, so the loop can walk it directly. The stores themselves
    // live on and leave the list in their destructors.
    for (LocalStore* store : liveStores()) {
        store->end();
    }
}

}  // namespace

// Lives on the worker thread: the connection is made, used and closed there only.
struct LocalStore::Worker {
    QString path;
    QString connection = QStringLiteral("plattix-local-%1").arg(++connections);
    bool opened = false;
    // made is read by closeConnection() and ended is set by end(), both off the worker thread,
    // hence atomic; opened stays plain because the worker's own work alone touches it.
    std::atomic<bool> made{false};   // the connection was added
    std::atomic<bool> ended{false};  // the application object is gone
    mutable QMutex guard;
    QString setAside;  // under guard

    void close() {
        if (made) {
            made = false;
            {
                // Qt SQL wants no handle left when a connection is removed, so db lives in a block
                // of its own. The false keeps the lookup from opening the connection.
                QSqlDatabase db = QSqlDatabase::database(connection, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(connection);
        }
        opened = false;
    }

    static bool exec(QSqlQuery& query, const QString& text) {
        if (!query.exec(text)) {
            Log::d(QStringLiteral("local store: ") + text + QStringLiteral(" failed: ") +
                   query.lastError().text());
            return false;
        }
        return true;
    }

    static QVariant single(QSqlDatabase& db, const QString& text, bool* ok) {
        // Yields the first column of the first row. ok turns false both when the statement fails
        // and when it returns no row, so callers can tell that from a real 0 or empty text.
        QSqlQuery query(db);
        *ok = query.exec(text) && query.next();
        return *ok ? query.value(0) : QVariant();
    }

    // Why the file cannot be used as it is, "" when it can (a new, empty file can).
    static QString fault(QSqlDatabase& db) {
        // SQLite reads the file lazily: opening succeeds even on a file that is no database, and
        // this first read is what brings the error out.
        bool ok = false;
        const int id = single(db, QStringLiteral("PRAGMA application_id"), &ok).toInt();
        if (!ok) {
            return QStringLiteral("not a database: ") + db.lastError().text();
        }
        const int tables = single(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &ok).toInt();
        if (!ok) {
            return QStringLiteral("unreadable");
        }
        // An id of 0 is SQLite's default. With no tables the file is new and prepare() will mark
        // it; with tables it belongs to someone else and fails the next test.
        if (id == 0 && tables == 0) {
            return QString();
        }
        if (id != kApplicationId) {
            return QStringLiteral("another program's database");
        }
        // Run after the owner test, so another program's file is not examined in full. The first
        // row is "ok" for a sound file and otherwise names a problem.
        const QString check = single(db, QStringLiteral("PRAGMA quick_check"), &ok).toString();
        if (!ok || check != QLatin1String("ok")) {
            return QStringLiteral("damaged: ") + check;
        }
        return QString();
    }

    void putAside(const QString& why) {
        // The connection goes first: a file must not be renamed while it is still open here.
        close();
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString target = path + QStringLiteral(".set-aside-") + stamp;
        // Two files set aside within the same second would share a name; the second gets "-2"
        // after the stamp, the next "-3".
        for (int n = 2; QFile::exists(target); ++n) {
            target = path + QStringLiteral(".set-aside-%1-%2").arg(stamp).arg(n);
        }
        QFile::rename(path, target);
        // The log of a damaged file belongs to it; a fresh file must not replay it.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (QFile::exists(path + QLatin1String(suffix))) {
                QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
            }
        }
        Log::d(QStringLiteral("local store set aside (") + why + QStringLiteral("): ") + target);
        const QMutexLocker lock(&guard);
        setAside = target;
    }

    bool openOnce() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Set before open() is tried, because addDatabase() has registered the name by now:
        // close() must remove it even if opening fails.
        made = true;
        db.setDatabaseName(path);
        if (!db.open()) {
            Log::d(QStringLiteral("local store: cannot open ") + path + QStringLiteral(": ") +
                   db.lastError().text());
            return false;
        }
        return true;
    }

    // The connection, opened on first use: a file this program cannot use goes aside once.
    std::optional<QSqlDatabase> db() {
        if (ended) {
            return std::nullopt;  // the program is ending: nothing opens any more
        }
        if (opened) {
            return QSqlDatabase::database(connection, false);
        }
        // SQLite creates a missing file but not its folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The first round may find a bad file and move it away; the second then starts on a fresh
        // one. If that fails too, nothing more is moved and the call ends without a connection.
        // opened is still false then, so the next call tries again from the start.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A file that cannot be opened at all (no driver, no rights) stays where it is: only what it
            // holds can send it aside.
            if (!openOnce()) {
                close();
                return std::nullopt;
            }
            QString why;
            {
                // No handle may outlive this block: setting the file aside removes the connection.
                QSqlDatabase db = QSqlDatabase::database(connection, false);
                why = fault(db);
                // fault() comes first, so prepare() writes its marks and tables only into a file
                // that is new or already this program's.
                if (why.isEmpty() && prepare(db)) {
                    opened = true;
                    return db;
                }
            }
            if (attempt == 0) {
                putAside(why.isEmpty() ? QStringLiteral("cannot be prepared") : why);
            }
        }
        close();
        return std::nullopt;
    }

    // Runs at every opening, not just for a new file, so each statement has to bear repeating. The
    // application_id written here is what fault() looks for next time. AUTOINCREMENT keeps SQLite
    // from reusing the id of a deleted row, which matters because addToOutbox() builds the local
    // number from it.
    static bool prepare(QSqlDatabase& db) {
        QSqlQuery query(db);
        // What must survive a power cut is synced on every commit.
        return exec(query, QStringLiteral("PRAGMA journal_mode=WAL")) &&
               exec(query, QStringLiteral("PRAGMA synchronous=FULL")) &&
               exec(query, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId)) &&
               exec(query, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) &&
               exec(query,
                    QStringLiteral("CREATE TABLE IF NOT EXISTS snapshot (owner BLOB PRIMARY KEY, "
                                   "store_cd TEXT NOT NULL, taken_at TEXT NOT NULL, body BLOB NOT NULL)")) &&
               exec(query,
                    QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "store_cd TEXT NOT NULL, user_name TEXT NOT NULL, kind TEXT NOT NULL, "
                                   "local_no TEXT NOT NULL, sold_at TEXT NOT NULL, create_id TEXT NOT NULL, "
                                   "pay_id TEXT NOT NULL, body BLOB NOT NULL, state TEXT NOT NULL, "
                                   "service_no TEXT NOT NULL DEFAULT '', reason TEXT NOT NULL DEFAULT '')"));
    }
};

// Touches no file: the database is opened by the first piece of work that asks for it.
LocalStore::LocalStore(QString path) : m_path(std::move(path)), m_worker(std::make_unique<Worker>()) {
    m_worker->path = m_path;
    // One thread, kept for the store's life: the connection belongs to it.
    m_pool.setMaxThreadCount(1);
    // A negative time keeps the idle thread alive. If it expired, the next work would run on a new
    // thread, and a Qt SQL connection may be used only on the thread that made it.
    m_pool.setExpiryTimeout(-1);
    // A static initialiser runs once, so the routine is registered a single time however many
    // stores are made.
    static const bool hooked = [] {
        qAddPostRoutine(closeLiveStores);
        return true;
    }();
    Q_UNUSED(hooked);
    liveStores().append(this);
}

LocalStore::~LocalStore() {
    liveStores().removeOne(this);
    closeConnection();
}

void LocalStore::closeConnection() {
    // What is under way finishes first.
    m_pool.waitForDone();
    Worker* worker = m_worker.get();
    // Nothing open, no thread started: this also runs while the process exits.
    if (!worker->made) {
        return;
    }
    // Closing has to happen on the thread that made the connection, so it is queued like other
    // work. The wait after it keeps the worker alive until the close is done.
    m_pool.start([worker] { worker->close(); });
    m_pool.waitForDone();
}

void LocalStore::end() {
    closeConnection();
    // From here on Worker::db() returns nothing, so late work cannot open a connection again. Set
    // after the close, when the pool is idle.
    m_worker->ended = true;
}

QString LocalStore::defaultFolder() {
    // The order decides: the environment variable, then the folder of an INI settings file
    // ("/data/till/app.ini" gives "/data/till"), then the platform's own data folder. Settings in
    // another format say nothing about a folder and fall through to the last.
    const QString fromEnv = qEnvironmentVariable("PLATTIX_DATA_DIR");
    if (!fromEnv.isEmpty()) {
        return fromEnv;
    }
    // A program pointed at a settings file of its own keeps its files beside it, apart from the others'.
    if (PreferenceStore* store = Registry::instance().find<PreferenceStore>();
        store && store->settings().format() == QSettings::IniFormat) {
        return QFileInfo(store->settings().fileName()).absolutePath();
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QByteArray LocalStore::ownerOf(const QString& token) {
    // Gives 64 hex characters, the same for the same token, so a snapshot can be stored and found
    // by owner without the token being in the file.
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString LocalStore::setAside() const {
    // The worker writes this text in putAside() while others may ask for it, so it is copied under
    // the lock. It stays empty until a file has been set aside.
    const QMutexLocker lock(&m_worker->guard);
    return m_worker->setAside;
}

// With one thread in the pool, work runs one piece at a time and needs no locking among itself.
// The function is moved into the task and owns what it captured; the worker is passed as a bare
// pointer, which holds because the destructor waits for the pool before the worker goes. Awaiting
// the future suspends the coroutine and does not block the caller's thread.
template <class T>
QCoro::Task<T> LocalStore::onWorker(std::function<T(Worker&)> work) {
    Worker* worker = m_worker.get();
    QFuture<T> done = QtConcurrent::run(&m_pool, [worker, work = std::move(work)] { return work(*worker); });
    co_return co_await done;
}

QCoro::Task<bool> LocalStore::saveSnapshot(QByteArray owner, QString storeCd,
                                           std::function<QByteArray()> makeBody) {
    // Named and moved in: GCC 12 mishandles temporaries in an awaited call's arguments.
    std::function<bool(Worker&)> work = [owner = std::move(owner), storeCd = std::move(storeCd),
                                         makeBody = std::move(makeBody)](Worker& worker) {
        std::optional<QSqlDatabase> db = worker.db();
        if (!db) {
            return false;
        }
        // Called on the worker thread, and only once the database is open, so building the body
        // does not hold up the caller. makeBody must therefore not read data that the caller's
        // thread goes on changing.
        const QByteArray body = makeBody();
        QSqlQuery query(*db);
        // owner is the primary key, so a new snapshot replaces that owner's earlier one and leaves
        // others alone.
        query.prepare(
            QStringLiteral("INSERT OR REPLACE INTO snapshot (owner, store_cd, taken_at, body) "
                           "VALUES (?, ?, ?, ?)"));
        query.addBindValue(owner);
        query.addBindValue(storeCd);
        query.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
        query.addBindValue(body);
        if (!query.exec()) {
            Log::d(QStringLiteral("local store: the snapshot was not stored: ") + query.lastError().text());
            return false;
        }
        return true;
    };
    co_return co_await onWorker<bool>(std::move(work));
}

QCoro::Task<std::optional<LocalStore::Snapshot>> LocalStore::snapshot(QByteArray owner) {
    std::function<std::optional<Snapshot>(Worker&)> work =
        [owner = std::move(owner)](Worker& worker) -> std::optional<Snapshot> {
        std::optional<QSqlDatabase> db = worker.db();
        if (!db) {
            return std::nullopt;
        }
        QSqlQuery query(*db);
        query.prepare(QStringLiteral("SELECT store_cd, taken_at, body FROM snapshot WHERE owner = ?"));
        query.addBindValue(owner);
        // No database, a failed query and an owner without a snapshot all give the same empty
        // result.
        if (!query.exec() || !query.next()) {
            return std::nullopt;
        }
        return Snapshot{owner, query.value(0).toString(),
                        QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs),
                        query.value(2).toByteArray()};
    };
    co_return co_await onWorker<std::optional<Snapshot>>(std::move(work));
}

QCoro::Task<bool> LocalStore::dropSnapshot(QByteArray owner) {
    std::function<bool(Worker&)> work = [owner = std::move(owner)](Worker& worker) {
        std::optional<QSqlDatabase> db = worker.db();
        if (!db) {
            return false;
        }
        QSqlQuery query(*db);
        query.prepare(QStringLiteral("DELETE FROM snapshot WHERE owner = ?"));
        query.addBindValue(owner);
        // True as well when the owner had no snapshot: deleting no row is still a success.
        return query.exec();
    };
    co_return co_await onWorker<bool>(std::move(work));
}

QCoro::Task<std::optional<LocalStore::OutboxEntry>> LocalStore::addToOutbox(OutboxEntry entry) {
    std::function<std::optional<OutboxEntry>(Worker&)> work =
        [entry = std::move(entry)](Worker& worker) mutable -> std::optional<OutboxEntry> {
        std::optional<QSqlDatabase> db = worker.db();
        // The row and its local number are written in two steps, as the number depends on the id
        // SQLite assigns. The transaction makes them one, so no sale stays behind with an empty
        // local_no. Each failure after this point rolls back.
        if (!db || !db->transaction()) {
            return std::nullopt;
        }
        QSqlQuery query(*db);
        query.prepare(
            QStringLiteral("INSERT INTO outbox (store_cd, user_name, kind, local_no, sold_at, create_id, "
                           "pay_id, body, state) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?)"));
        // The values are bound by position and must keep the order of the columns named above;
        // local_no is the fixed '' among them and takes no value.
        for (const QVariant& value :
             {QVariant(entry.storeCd), QVariant(entry.userName), QVariant(entry.kind),
              QVariant(entry.soldAt.toString(Qt::ISODateWithMs)),
              QVariant(QString::fromLatin1(entry.createId)), QVariant(QString::fromLatin1(entry.payId)),
              QVariant(entry.body), QVariant(entry.state)}) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            Log::d(QStringLiteral("local store: the sale was not written: ") + query.lastError().text());
            db->rollback();
            return std::nullopt;
        }
        entry.id = query.lastInsertId().toLongLong();
        // Pads to at least six digits: id 42 becomes "L000042", while 1234567 becomes "L1234567"
        // and is not cut.
        entry.localNo = QStringLiteral("L%1").arg(entry.id, 6, 10, QLatin1Char('0'));
        QSqlQuery number(*db);
        number.prepare(QStringLiteral("UPDATE outbox SET local_no = ? WHERE id = ?"));
        number.addBindValue(entry.localNo);
        number.addBindValue(entry.id);
        if (!number.exec() || !db->commit()) {
            db->rollback();
            return std::nullopt;
        }
        // The caller gets its entry back with id and localNo filled in; whatever it had set in
        // those two is replaced.
        return entry;
    };
    co_return co_await onWorker<std::optional<OutboxEntry>>(std::move(work));
}

QCoro::Task<std::vector<LocalStore::OutboxEntry>> LocalStore::outbox(QString storeCd, QString userName,
                                                                     bool open) {
    std::function<std::vector<OutboxEntry>(Worker&)> work = [storeCd = std::move(storeCd),
                                                             userName = std::move(userName),
                                                             open](Worker& worker) {
        std::vector<OutboxEntry> entries;
        std::optional<QSqlDatabase> db = worker.db();
        if (!db) {
            return entries;
        }
        QSqlQuery query(*db);
        // Ordering by id gives the entries in the order they were written. With open set, those in
        // state 'synced' are left out; any other state counts as open.
        query.prepare(
            QStringLiteral("SELECT id, kind, local_no, sold_at, create_id, pay_id, body, state, service_no, "
                           "reason FROM outbox WHERE store_cd = ? AND user_name = ?") +
            (open ? QStringLiteral(" AND state != 'synced'") : QString()) + QStringLiteral(" ORDER BY id"));
        query.addBindValue(storeCd);
        query.addBindValue(userName);
        if (!query.exec()) {
            return entries;
        }
        while (query.next()) {
            OutboxEntry entry;
            // The column numbers follow the SELECT list above, so a change there has to be made
            // here too.
            entry.id = query.value(0).toLongLong();
            entry.storeCd = storeCd;
            entry.userName = userName;
            entry.kind = query.value(1).toString();
            entry.localNo = query.value(2).toString();
            entry.soldAt = QDateTime::fromString(query.value(3).toString(), Qt::ISODateWithMs);
            entry.createId = query.value(4).toString().toLatin1();
            entry.payId = query.value(5).toString().toLatin1();
            entry.body = query.value(6).toByteArray();
            entry.state = query.value(7).toString();
            entry.serviceNo = query.value(8).toString();
            entry.reason = query.value(9).toString();
            entries.push_back(std::move(entry));
        }
        return entries;
    };
    co_return co_await onWorker<std::vector<OutboxEntry>>(std::move(work));
}

QCoro::Task<bool> LocalStore::updateOutbox(qint64 id, QString state, QString serviceNo, QString reason) {
    std::function<bool(Worker&)> work = [id, state = std::move(state), serviceNo = std::move(serviceNo),
                                         reason = std::move(reason)](Worker& worker) {
        std::optional<QSqlDatabase> db = worker.db();
        if (!db) {
            return false;
        }
        QSqlQuery query(*db);
        query.prepare(QStringLiteral("UPDATE outbox SET state = ?, service_no = ?, reason = ? WHERE id = ?"));
        // An empty text, never NULL: the columns hold texts.
        query.addBindValue(state);
        // A null QString would be bound as NULL, which the NOT NULL column rejects. Both texts are
        // overwritten on each update, so passing an empty one clears what was there.
        query.addBindValue(serviceNo.isNull() ? QStringLiteral("") : serviceNo);
        query.addBindValue(reason.isNull() ? QStringLiteral("") : reason);
        query.addBindValue(id);
        // An id that does not exist is no SQL error, it just changes no row; the row count turns
        // that into false as well.
        if (!query.exec() || query.numRowsAffected() != 1) {
            Log::d(QStringLiteral("local store: entry %1 was not updated: ").arg(id) +
                   query.lastError().text());
            return false;
        }
        return true;
    };
    co_return co_await onWorker<bool>(std::move(work));
}

QCoro::Task<int> LocalStore::openCount(QString storeCd, QString userName) {
    std::function<int(Worker&)> work = [storeCd = std::move(storeCd),
                                        userName = std::move(userName)](Worker& worker) {
        std::optional<QSqlDatabase> db = worker.db();
        if (!db) {
            return 0;
        }
        QSqlQuery query(*db);
        // The same condition as outbox() with open set, counted without loading the bodies. 0 is
        // also the answer when the database cannot be used, so it does not prove that nothing is
        // waiting.
        query.prepare(QStringLiteral(
            "SELECT COUNT(*) FROM outbox WHERE store_cd = ? AND user_name = ? AND state != 'synced'"));
        query.addBindValue(storeCd);
        query.addBindValue(userName);
        return query.exec() && query.next() ? query.value(0).toInt() : 0;
    };
    co_return co_await onWorker<int>(std::move(work));
}
