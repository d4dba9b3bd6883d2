/*
 * Offers one key-value interface over two storages: isSecret() sends the string, contains and
 * remove calls for secret keys to SecretStore, and other keys go to QSettings. open() starts
 * reading the secrets and returns without waiting, while create() also awaits that read. Plain
 * changes are synced at once; secret changes are queued as keychain jobs.
 */
#include "PreferenceStore.h"

// m_settings is declared before m_secrets and so is initialised first, which makes the pointer
// passed to SecretStore valid.
PreferenceStore::PreferenceStore(std::unique_ptr<QSettings> settings, QString secretService)
    : m_settings(std::move(settings)),
      m_secrets(new SecretStore(std::move(secretService), m_settings.get(), this)) {}

// The secrets first: they note owed removals in the settings.
PreferenceStore::~PreferenceStore() {
    // Left to the QObject parent, the secrets would be deleted only after m_settings was gone, and
    // their pointer to it would dangle.
    delete m_secrets;
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(QString settingsFile, QString secretService) {
    // The argument wins over the environment variable, and the platform's usual place comes last.
    if (settingsFile.isEmpty()) {
        settingsFile = qEnvironmentVariable("PLATTIX_SETTINGS_FILE");
    }
    auto settings = settingsFile.isEmpty()
                        ? std::make_unique<QSettings>(QStringLiteral("Plattix"), QStringLiteral("Plattix"))
                        : std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
    if (secretService.isEmpty()) {
        secretService = qEnvironmentVariable("PLATTIX_SECRET_SERVICE", QStringLiteral("Plattix"));
    }
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(settings), secretService));
    // These keys must match isSecret(); a secret missing here would never be read back from the
    // keychain.
    store->m_secrets->startLoad({QString::fromLatin1("token"), QString::fromLatin1("password")});
    return store;
}

QCoro::Task<std::unique_ptr<PreferenceStore>> PreferenceStore::create(QString settingsFile,
                                                                      QString secretService) {
    auto store = open(std::move(settingsFile), std::move(secretService));
    co_await store->m_secrets->whenLoaded();
    co_return store;
}

bool PreferenceStore::isSecret(const QString& key) {
    return key == QLatin1String("token") || key == QLatin1String("password");
}

QString PreferenceStore::getString(const QString& key, const QString& fallback) const {
    if (isSecret(key)) {
        return m_secrets->contains(key) ? m_secrets->value(key) : fallback;
    }
    const QVariant value = m_settings->value(key);
    return value.isValid() ? value.toString() : fallback;
}

void PreferenceStore::setString(const QString& key, const QString& value) {
    if (isSecret(key)) {
        // Returns before the keychain has answered. If the keychain has proved unavailable, the
        // value lasts for this run only.
        m_secrets->write(key, value);
        return;
    }
    m_settings->setValue(key, value);
    m_settings->sync();
}

int PreferenceStore::getInt(const QString& key, int fallback) const {
    bool ok = false;
    const int value = m_settings->value(key).toInt(&ok);
    // The fallback covers a missing key as well as a value that does not convert, such as "abc".
    return ok ? value : fallback;
}

void PreferenceStore::setInt(const QString& key, int value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}

bool PreferenceStore::getBool(const QString& key, bool fallback) const {
    const QVariant value = m_settings->value(key);
    // Only a missing key gives the fallback. An INI file holds text, which toBool() reads as false
    // for "false", "0" or empty and as true otherwise.
    return value.isValid() ? value.toBool() : fallback;
}

void PreferenceStore::setBool(const QString& key, bool value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}

bool PreferenceStore::contains(const QString& key) const {
    return isSecret(key) ? m_secrets->contains(key) : m_settings->contains(key);
}

void PreferenceStore::remove(const QString& key) {
    if (isSecret(key)) {
        // Notes the owed removal in the settings before asking the keychain, so the next start can
        // finish an interrupted one.
        m_secrets->remove(key);
        return;
    }
    m_settings->remove(key);
    m_settings->sync();
}
