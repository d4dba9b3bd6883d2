/*
 * Answers where the services, the assets and the fallback pictures are, and how long requests may
 * take. A service address comes from the first source that has one: a value set in the program,
 * the environment, the settings, then the built-in default. The result is kept after the first
 * read, so later changes to the environment or settings go unnoticed, while a setter clears it and
 * takes effect at the next read.
 */
#include "AppConfig.h"

#include <QUrl>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <optional>

#ifndef PLATTIX_DEFAULT_SERVICE_URL
// Used only when the build does not define an address itself.
#define PLATTIX_DEFAULT_SERVICE_URL "http://127.0.0.1:18080/prod-api/"
#endif
#ifndef PLATTIX_DEFAULT_WS_URL
#define PLATTIX_DEFAULT_WS_URL "ws://127.0.0.1:18080/ws-api/wss/"
#endif

namespace {

std::optional<QString> restOverride;
std::optional<QString> wsOverride;
// Resolved once: the settings are not read again on every request.
std::optional<QString> restResolved;
std::optional<QString> wsResolved;
std::optional<int> timeoutOverride;

QString pick(const std::optional<QString>& forced, const char* env, const QString& key,
             const char* fallback) {
    // A forced value wins even when it is empty, whereas an empty environment variable counts as
    // not set.
    if (forced) {
        return *forced;
    }
    const QString fromEnv = qEnvironmentVariable(env);
    if (!fromEnv.isEmpty()) {
        return fromEnv;
    }
    const QString settingsFile = qEnvironmentVariable("PLATTIX_SETTINGS_FILE");
    // QSettings cannot be copied; both arms are temporaries, so the chosen one is built in place.
    // A named file replaces the user's own settings altogether.
    const QSettings settings = settingsFile.isEmpty()
                                   ? QSettings(QStringLiteral("Plattix"), QStringLiteral("Plattix"))
                                   : QSettings(settingsFile, QSettings::IniFormat);
    // The fallback applies only when the key is missing.
    return settings.value(key, QString::fromUtf8(fallback)).toString();
}

// A base address ends in "/": "http://h/prod-api" and "http://h/prod-api/" name the same service.
QString withSlash(QString url) {
    if (!url.endsWith(QLatin1Char('/'))) {
        url += QLatin1Char('/');
    }
    return url;
}

}  // namespace

QString AppConfig::restBaseUrl() {
    if (!restResolved) {
        restResolved = withSlash(pick(restOverride, "PLATTIX_SERVICE_URL", QStringLiteral("service/restUrl"),
                                      PLATTIX_DEFAULT_SERVICE_URL));
    }
    return *restResolved;
}

QString AppConfig::wsBaseUrl() {
    if (!wsResolved) {
        wsResolved = withSlash(
            pick(wsOverride, "PLATTIX_WS_URL", QStringLiteral("service/wsUrl"), PLATTIX_DEFAULT_WS_URL));
    }
    return *wsResolved;
}

int AppConfig::connectTimeoutMs() {
    return timeoutOverride.value_or(35000);
}

void AppConfig::applyArguments(const QStringList& arguments) {
    // Stopping one short of the end keeps i + 1 in range, so an option given last without a value
    // is ignored. If an option is repeated, the last one wins.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--service-url")) {
            setRestBaseUrl(arguments[i + 1]);
        } else if (arguments[i] == QLatin1String("--ws-url")) {
            setWsBaseUrl(arguments[i + 1]);
        }
    }
}

void AppConfig::setRestBaseUrl(const QString& url) {
    restOverride = url;
    restResolved.reset();
}
void AppConfig::setWsBaseUrl(const QString& url) {
    wsOverride = url;
    wsResolved.reset();
}
void AppConfig::setConnectTimeoutMs(int ms) {
    // Any number counts as set here, zero included, unlike the deadlines below.
    timeoutOverride = ms;
}

namespace {
int readDeadlineOverride = 0;
int changeDeadlineOverride = 0;
}  // namespace

int AppConfig::readDeadlineMs() {
    return readDeadlineOverride > 0 ? readDeadlineOverride : kReadDeadlineMs;
}

int AppConfig::changeDeadlineMs() {
    return changeDeadlineOverride > 0 ? changeDeadlineOverride : kChangeDeadlineMs;
}

void AppConfig::setDeadlinesMs(int readMs, int changeMs) {
    // Zero or less brings back the built-in deadline: (5000, 0) changes the read deadline and
    // leaves the other at its default.
    readDeadlineOverride = readMs;
    changeDeadlineOverride = changeMs;
}

QString AppConfig::assetsDir() {
    // A directory from the environment is taken without checking that it exists; the one beside
    // the program must exist to be chosen.
    const QString fromEnv = qEnvironmentVariable("PLATTIX_ASSETS_DIR");
    if (!fromEnv.isEmpty()) {
        return fromEnv;
    }
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
    if (QFileInfo::exists(besideProgram)) {
        return besideProgram;
    }
    return QStringLiteral(PLATTIX_BUILD_ASSETS_DIR);
}

QString AppConfig::emptyTablePicture() {
    const QString configured = qEnvironmentVariable("PLATTIX_EMPTY_TABLE_PICTURE");
    return configured.isEmpty()
               ? QUrl::fromLocalFile(assetsDir() + QStringLiteral("/images/empty.svg")).toString()
               : configured;
}

// A configured value is returned unchanged, so it has to be in a form the views can load, while
// the default is turned from a path into a file URL. Nothing is kept between calls.
QString AppConfig::placeholderPicture() {
    const QString configured = qEnvironmentVariable("PLATTIX_PLACEHOLDER_PICTURE");
    return configured.isEmpty()
               ? QUrl::fromLocalFile(assetsDir() + QStringLiteral("/images/dish.svg")).toString()
               : configured;
}
