#include "SecretStore.h"

#include "Log.h"

#include <qt6keychain/keychain.h>
#include <QCoroSignal>
#include <QEventLoop>
#include <QSettings>

namespace {

int failuresForTesting = 0;

}  // namespace

SecretStore::SecretStore(QString service, QSettings* marks, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_marks(marks) {
    m_bound.setSingleShot(true);
    m_bound.setInterval(kAnswerBoundMs);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        // A keychain job cannot be cancelled, and deleting it would leave the storage's callback a dangling
        // job: it is left to end by itself, and nothing waits for it any more.
        if (m_job) {
            disconnect(m_job, nullptr, this, nullptr);
        }
        m_abandoned = true;
        finish(QKeychain::OtherError, QStringLiteral("%1 秒内没有应答").arg(kAnswerBoundMs / 1000), QString(),
               false);
    });
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRemovalRetryPauseMs);
    connect(&m_retry, &QTimer::timeout, this, &SecretStore::runNext);
}

void SecretStore::failNextJobsForTesting(int count) {
    failuresForTesting = count;
}

QString SecretStore::removalMarkKey(const QString& key) {
    return QStringLiteral("pendingSecretRemoval/") + key;
}

bool SecretStore::removalOwed(const QString& key) const {
    return m_marks && m_marks->value(removalMarkKey(key)).toBool();
}

void SecretStore::markRemovalOwed(const QString& key, bool owed) {
    if (!m_marks || owed == removalOwed(key)) {
        return;
    }
    if (owed) {
        m_marks->setValue(removalMarkKey(key), true);
    } else if (!m_abandoned) {
        m_marks->remove(removalMarkKey(key));
    } else {
        return;
    }
    m_marks->sync();
}

bool SecretStore::removalQueued(const QString& key) const {
    for (const Op& op : m_queue) {
        if (op.kind == Op::Remove && op.key == key) {
            return true;
        }
    }
    return false;
}

void SecretStore::becomeUnavailable(const QString& reason) {
    if (!m_available) {
        return;
    }
    m_available = false;
    Log::d(QStringLiteral("系统密钥库不可用，登录令牌和记住的密码只保存在本次运行中，不会被记住：") + reason);
}

void SecretStore::startLoad(const QStringList& keys) {
    // A value whose removal is owed is stale: it is removed before anything else, and never read.
    QStringList reads;
    for (const QString& key : keys) {
        if (removalOwed(key)) {
            enqueue({Op::Remove, key, QString()});
        } else {
            reads.append(key);
        }
    }
    m_pendingReads += int(reads.size());
    m_loading = !reads.isEmpty();
    for (const QString& key : reads) {
        enqueue({Op::Read, key, QString()});
    }
    if (!m_loading) {
        Q_EMIT loaded();
    }
}

QCoro::Task<void> SecretStore::whenLoaded() {
    if (!isLoaded()) {
        co_await qCoro(this, &SecretStore::loaded);
    }
}

void SecretStore::write(const QString& key, const QString& value) {
    m_values.insert(key, value);
    m_touched.insert(key);
    enqueue({Op::Write, key, value});
}

void SecretStore::remove(const QString& key) {
    m_values.remove(key);
    m_touched.insert(key);
    // Noted before the storage is asked: a quit or a crash on the way still leaves the note.
    markRemovalOwed(key, true);
    enqueue({Op::Remove, key, QString()});
}

void SecretStore::enqueue(Op op) {
    if (op.kind == Op::Write && !m_available) {
        return;
    }
    m_queue.push_back(std::move(op));
    if (!m_running) {
        runNext();
    }
}

// One job at a time: a removal must not overtake the write before it. Removals are tried even after the
// storage failed, since a value left behind would bring an old session back.
void SecretStore::runNext() {
    m_running = true;
    while (!m_queue.empty() && !m_available && m_queue.front().kind != Op::Remove) {
        if (m_queue.front().kind == Op::Read) {
            --m_pendingReads;
        }
        m_queue.pop_front();
    }
    if (m_queue.empty()) {
        m_running = false;
    } else {
        start(m_queue.front());
    }
    if (m_loading && isLoaded()) {
        m_loading = false;
        Q_EMIT loaded();
    }
    if (!busy()) {
        Q_EMIT settled();
    }
}

void SecretStore::start(const Op& op) {
    const quint64 generation = ++m_generation;
    m_bound.start();
    m_job = nullptr;
    if (failuresForTesting > 0) {
        --failuresForTesting;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation && m_bound.isActive()) {
                finish(QKeychain::OtherError, QStringLiteral("refused for the test"), QString(), true);
            }
        });
        return;
    }
    QKeychain::Job* job = nullptr;
    if (op.kind == Op::Read) {
        job = new QKeychain::ReadPasswordJob(m_service);
    } else if (op.kind == Op::Write) {
        auto* writeJob = new QKeychain::WritePasswordJob(m_service);
        writeJob->setTextData(op.value);
        job = writeJob;
    } else {
        job = new QKeychain::DeletePasswordJob(m_service);
    }
    job->setKey(op.key);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    m_job = job;
    const bool reading = op.kind == Op::Read;
    connect(job, &QKeychain::Job::finished, this, [this, reading](QKeychain::Job* done) {
        const QString text = reading ? static_cast<QKeychain::ReadPasswordJob*>(done)->textData() : QString();
        finish(done->error(), done->errorString(), text, true);
    });
    job->start();
}

void SecretStore::finish(int error, const QString& errorString, const QString& text, bool answered) {
    m_bound.stop();
    m_job = nullptr;
    Op op = std::move(m_queue.front());
    m_queue.pop_front();
    const bool ok = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    if (!ok) {
        becomeUnavailable(errorString);
    }
    if (op.kind == Op::Read) {
        --m_pendingReads;
        if (error == QKeychain::NoError && !m_touched.contains(op.key)) {
            m_values.insert(op.key, text);
        }
    } else if (ok) {
        // The storage now holds this run's value, or none: nothing older is left to remove.
        if (!removalQueued(op.key)) {
            markRemovalOwed(op.key, false);
        }
    } else if (op.kind == Op::Remove) {
        // An answered failure may pass; a storage that does not answer is not asked again in vain.
        if (answered && ++op.attempt < kRemovalAttempts) {
            m_queue.push_front(std::move(op));
            m_retry.start();
            return;
        }
        Log::d(QStringLiteral("系统密钥库没有删除“%1”，下次启动时会先删除").arg(op.key));
    }
    runNext();
}

QCoro::Task<void> SecretStore::settle() {
    if (busy()) {
        co_await qCoro(this, &SecretStore::settled);
    }
}

bool SecretStore::flush(int boundMs) {
    if (!busy()) {
        return true;
    }
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &SecretStore::settled, &loop, &QEventLoop::quit);
    bound.start(boundMs);
    loop.exec();
    return !busy();
}
