#pragma once

#include "SecretStore.h"

#include <QCoroTask>
#include <QObject>
#include <QSettings>

#include <memory>

// The persistent key-value store. "token" and "password" are secrets and live in the protected storage;
// every other key lives in the plain settings.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    // settingsFile empty: the platform's usual place (the registry on Windows). The plain settings are
    // there at once; the secrets once secrets().isLoaded(), at most about SecretStore::kAnswerBoundMs later.
    static std::unique_ptr<PreferenceStore> open(QString settingsFile = QString(),
                                                 QString secretService = QString());
    // open(), then the secrets' read awaited.
    static QCoro::Task<std::unique_ptr<PreferenceStore>> create(QString settingsFile = QString(),
                                                                QString secretService = QString());
    ~PreferenceStore() override;

    QString getString(const QString& key, const QString& fallback = QString()) const;
    void setString(const QString& key, const QString& value);
    int getInt(const QString& key, int fallback) const;
    void setInt(const QString& key, int value);
    bool getBool(const QString& key, bool fallback) const;
    void setBool(const QString& key, bool value);
    bool contains(const QString& key) const;
    void remove(const QString& key);

    SecretStore& secrets() { return *m_secrets; }
    QSettings& settings() { return *m_settings; }

    static bool isSecret(const QString& key);

private:
    PreferenceStore(std::unique_ptr<QSettings> settings, QString secretService);

    std::unique_ptr<QSettings> m_settings;
    SecretStore* m_secrets;
};
