#include "SecretStore.h"

#include "Log.h"

#include <qt6keychain/keychain.h>
#include <QCoroSignal>

SecretStore::SecretStore(QString service, QObject* parent) : QObject(parent), m_service(std::move(service)) {}

void SecretStore::becomeUnavailable(const QString& reason) {
    if (!m_available) {
        return;
    }
    m_available = false;
    Log::d(QStringLiteral("系统密钥库不可用，登录令牌和记住的密码只保存在本次运行中，不会被记住：") + reason);
}

QCoro::Task<void> SecretStore::load(QStringList keys) {
    for (const QString& key : keys) {
        if (!m_available) {
            break;
        }
        QKeychain::ReadPasswordJob job(m_service);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(key);
        job.start();
        co_await qCoro(&job, &QKeychain::Job::finished);
        if (job.error() == QKeychain::NoError) {
            m_values.insert(key, job.textData());
        } else if (job.error() != QKeychain::EntryNotFound) {
            becomeUnavailable(job.errorString());
        }
    }
}

void SecretStore::write(const QString& key, const QString& value) {
    m_values.insert(key, value);
    enqueue([this, key, value]() -> QKeychain::Job* {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
}

void SecretStore::remove(const QString& key) {
    m_values.remove(key);
    enqueue([this, key]() -> QKeychain::Job* {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        return job;
    });
}

void SecretStore::enqueue(std::function<QKeychain::Job*()> job) {
    if (!m_available) {
        return;
    }
    m_queue.push_back(std::move(job));
    if (!m_running) {
        runNext();
    }
}

// One job at a time: a removal must not overtake the write before it.
void SecretStore::runNext() {
    if (m_queue.empty() || !m_available) {
        m_queue.clear();
        m_running = false;
        Q_EMIT settled();
        return;
    }
    m_running = true;
    QKeychain::Job* job = m_queue.front()();
    m_queue.pop_front();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* finished) {
        if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound) {
            becomeUnavailable(finished->errorString());
        }
        runNext();
    });
    job->start();
}

QCoro::Task<void> SecretStore::settle() {
    if (busy()) {
        co_await qCoro(this, &SecretStore::settled);
    }
}
