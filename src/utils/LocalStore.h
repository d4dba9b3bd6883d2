#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The program's own database in its data folder: what must outlive a run and the service's absence,
// such as the last complete start-of-day load. One worker thread owns the connection, so no read or
// write runs on the UI thread; a write's task ends once the data is on disk (write-ahead log, full
// sync). A file that is not this program's database, or is damaged, is set aside with a log line and a
// new one begins: nothing is deleted.
class LocalStore : public QObject {
public:
    static inline const QString kFileName = QStringLiteral("plattix.db");
    // "PLTX" in the file's header: a database of another program is never written into.
    static constexpr int kApplicationId = 0x504c5458;
    static constexpr int kSchemaVersion = 1;

    // The last complete start-of-day load of one login.
    struct Snapshot {
        QByteArray owner;  // whose it is: a fingerprint of the login, never the token itself
        QString storeCd;
        QDateTime takenAt;
        QByteArray body;  // JSON
    };

    // Work done without the service, waiting to reach it: one entry per sale, in the order of sale.
    struct OutboxEntry {
        qint64 id = 0;
        QString storeCd;
        QString userName;
        QString kind;     // "cashSale"
        QString localNo;  // the sale's own number until the service gives one ("L000012")
        QDateTime soldAt;
        // The requests' ids, fixed when the entry is written: sent again, a request is not done twice.
        QByteArray createId;
        QByteArray payId;
        QByteArray body;                            // the order as it is created (JSON)
        QString state = QStringLiteral("pending");  // "pending", "synced", "stopped"
        QString serviceNo;                          // the service's order number, once it made the order
        QString reason;                             // why a stopped entry stopped
    };

    explicit LocalStore(QString path);
    ~LocalStore();
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // Where the program keeps its files: PLATTIX_DATA_DIR, else beside a settings file of its own, else
    // the platform's application data folder.
    static QString defaultFolder();
    // A login's fingerprint (SHA-256 of the token), by which its snapshot is found.
    static QByteArray ownerOf(const QString& token);

    const QString& path() const { return m_path; }
    // Closes the file once the work under way is done; the next call opens it again.
    void closeConnection();
    // The same as the program ends: nothing opens the file again.
    void end();
    // The file that was set aside when this one began, "" when none was.
    QString setAside() const;

    // Replaces the login's snapshot with the body that makeBody gives; makeBody runs on the worker
    // thread too, as a big menu's snapshot takes a while to write out. False when it was not stored.
    QCoro::Task<bool> saveSnapshot(QByteArray owner, QString storeCd, std::function<QByteArray()> makeBody);
    // The login's snapshot, if there is one.
    QCoro::Task<std::optional<Snapshot>> snapshot(QByteArray owner);
    // Forgets the login's snapshot.
    QCoro::Task<bool> dropSnapshot(QByteArray owner);

    // Writes a new entry and gives it back with its id and local number; nothing when it is not on disk.
    QCoro::Task<std::optional<OutboxEntry>> addToOutbox(OutboxEntry entry);
    // A store's and user's entries in the order they were written; open: those not synced yet.
    QCoro::Task<std::vector<OutboxEntry>> outbox(QString storeCd, QString userName, bool open);
    // How many of a store's and user's entries have not reached the service yet.
    QCoro::Task<int> openCount(QString storeCd, QString userName);
    // What the service made of an entry.
    QCoro::Task<bool> updateOutbox(qint64 id, QString state, QString serviceNo, QString reason);

private:
    struct Worker;
    template <class T>
    QCoro::Task<T> onWorker(std::function<T(Worker&)> work);

    QString m_path;
    // Before the pool: the pool goes first, and its last task still finds the worker.
    std::unique_ptr<Worker> m_worker;
    QThreadPool m_pool;
};
