#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace QKeychain {
class Job;
}

// Secrets in the operating system's protected storage, read once at start-up and written through.
// Where that storage cannot be reached, the secrets stay in memory for this run only.
class SecretStore : public QObject {
    Q_OBJECT
public:
    explicit SecretStore(QString service, QObject* parent = nullptr);

    QCoro::Task<void> load(QStringList keys);

    QString value(const QString& key) const { return m_values.value(key); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    void write(const QString& key, const QString& value);
    void remove(const QString& key);

    bool available() const { return m_available; }
    bool busy() const { return m_running || !m_queue.empty(); }
    // Completes once every write and removal so far has reached the storage.
    QCoro::Task<void> settle();

Q_SIGNALS:
    void settled();

private:
    void enqueue(std::function<QKeychain::Job*()> job);
    void runNext();
    void becomeUnavailable(const QString& reason);

    QString m_service;
    QHash<QString, QString> m_values;
    bool m_available = true;
    bool m_running = false;
    std::deque<std::function<QKeychain::Job*()>> m_queue;
};
