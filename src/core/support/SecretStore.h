#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>

class QSettings;

namespace QKeychain {
class Job;
}

// Secrets in the operating system's protected storage, read once at start-up and written through.
// Where that storage cannot be reached, or does not answer in time, the secrets stay in memory for
// this run only. A removal the storage did not confirm is noted in the plain settings (the key's name,
// never its value) and done again at the next start before anything is read.
class SecretStore : public QObject {
    Q_OBJECT
public:
    // How long one storage job may take before the storage counts as absent for this run.
    static constexpr int kAnswerBoundMs = 3000;
    // How long the program waits at quit for the writes and removals still under way.
    static constexpr int kQuitBoundMs = 3000;
    // Tries of one removal before it is left for the next start.
    static constexpr int kRemovalAttempts = 3;
    static constexpr int kRemovalRetryPauseMs = 200;

    // marks: where removals still owed are noted; it must outlive this store.
    SecretStore(QString service, QSettings* marks, QObject* parent = nullptr);

    // Owed removals first, then the reads of the other keys; isLoaded() once they are done.
    void startLoad(const QStringList& keys);
    bool isLoaded() const { return m_pendingReads == 0; }
    // Completes once the start-up read is over, answered or not.
    QCoro::Task<void> whenLoaded();

    QString value(const QString& key) const { return m_values.value(key); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    void write(const QString& key, const QString& value);
    void remove(const QString& key);

    bool available() const { return m_available; }
    bool busy() const { return m_running || !m_queue.empty(); }
    // Completes once every write and removal so far has reached the storage or failed.
    QCoro::Task<void> settle();
    // Waits for the same, at most boundMs, running the events meanwhile; true when nothing is left.
    bool flush(int boundMs = kQuitBoundMs);

    // Whether a removal of key is owed to the storage.
    bool removalOwed(const QString& key) const;
    static QString removalMarkKey(const QString& key);

    // Tests: the next count storage jobs of the process fail as if the storage had refused them.
    static void failNextJobsForTesting(int count);

Q_SIGNALS:
    void settled();
    void loaded();

private:
    struct Op {
        enum Kind { Read, Write, Remove } kind;
        QString key;
        QString value;
        int attempt = 0;
    };

    void enqueue(Op op);
    void runNext();
    void start(const Op& op);
    void finish(int error, const QString& errorString, const QString& text, bool answered);
    void becomeUnavailable(const QString& reason);
    void markRemovalOwed(const QString& key, bool owed);
    bool removalQueued(const QString& key) const;

    QString m_service;
    QSettings* m_marks;
    QHash<QString, QString> m_values;
    // Keys set or removed in this run: a late read must not bring back an older value.
    QSet<QString> m_touched;
    bool m_available = true;
    bool m_running = false;
    // A job was given up on: it may still land, so no owed removal is cleared in this run.
    bool m_abandoned = false;
    int m_pendingReads = 0;
    bool m_loading = false;
    // Which job a late answer belongs to.
    quint64 m_generation = 0;
    std::deque<Op> m_queue;
    QPointer<QKeychain::Job> m_job;
    QTimer m_bound;
    QTimer m_retry;
};
