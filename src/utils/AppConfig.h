#pragma once

#include <QString>
#include <QStringList>

// Where the service is: the REST base address (ends with "/"), the login WebSocket base and the
// connect time-out. A command-line option wins over an environment variable, which wins over the
// settings file's entry, which wins over the build's default.
class AppConfig {
public:
    static QString restBaseUrl();
    static QString wsBaseUrl();
    static int connectTimeoutMs();
    // How long a request may take once it reached the service: reads, and requests that change something.
    static constexpr int kReadDeadlineMs = 15000;
    static constexpr int kChangeDeadlineMs = 30000;
    static int readDeadlineMs();
    static int changeDeadlineMs();
    // The assets shipped beside the program (PLATTIX_ASSETS_DIR overrides; the build tree's in tests).
    static QString assetsDir();
    // The picture a dish without one shows (PLATTIX_PLACEHOLDER_PICTURE overrides the shipped one).
    static QString placeholderPicture();
    // The picture of an area without tables in the choose-table popup (PLATTIX_EMPTY_TABLE_PICTURE).
    static QString emptyTablePicture();

    // --service-url URL, --ws-url URL
    static void applyArguments(const QStringList& arguments);
    static void setRestBaseUrl(const QString& url);
    static void setWsBaseUrl(const QString& url);
    static void setConnectTimeoutMs(int ms);
    // Tests shorten the deadlines; 0 restores them.
    static void setDeadlinesMs(int readMs, int changeMs);
};
