/*
 * Runs the demo cashier service as a console program: the command line becomes one ServiceOptions
 * value, from which a ServiceServer is built, started and made to listen before the Qt event loop
 * takes over. The order matters, since listen() is reached only after start() has succeeded, and
 * the banner needs the port that listen() returns. A malformed history day, a failed start or a
 * failed listen ends the process with exit code 1 and a line on stderr.
 */
#include "ServiceServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QHostAddress>
#include <QTcpServer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plattix-service"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The stand-in cashier service for Plattix."));
    parser.addHelpOption();
    const QCommandLineOption address({"a", "address"}, "Address to listen on.", "address", "127.0.0.1");
    const QCommandLineOption port({"p", "port"}, "Port to listen on (0: any free port).", "port", "18080");
    const QCommandLineOption database({"d", "database"}, "SQLite database file.", "file",
                                      "plattix-service.db");
    // A value on the command line wins, then the environment variable, then the literal. A
    // variable that is set but empty still counts as set, so the literal is not used then.
    const QCommandLineOption demoPassword("demo-password",
                                          "Password of the demo accounts created on first start.", "password",
                                          qEnvironmentVariable("PLATTIX_DEMO_PASSWORD", "plattix2024"));
    const QCommandLineOption demoSafePassword(
        "demo-safe-password", "Numeric lock password of the demo accounts created on first start.", "digits",
        qEnvironmentVariable("PLATTIX_DEMO_SAFE_PASSWORD", "123456"));
    const QCommandLineOption tokenTtl("token-ttl", "Lifetime of a login token in seconds.", "seconds",
                                      "43200");
    const QCommandLineOption faults("enable-faults", "Accept fault injection on /__faults (tests only).");
    const QCommandLineOption large(
        "large-store",
        "Add the large store of the load benchmark (user \"large\": 20,000 dishes, 500 tables).");
    const QCommandLineOption huge(
        "huge-store",
        "Add the store of the scale measurement (user \"huge\": 100,000 dishes, 2,000 tables).");
    const QCommandLineOption update("update", "What the update check finds: none, optional or forced.",
                                    "kind", "none");
    const QCommandLineOption payDelay(
        "pay-delay", "Milliseconds until a payment code starting \"13\" is confirmed.", "ms", "3000");
    const QCommandLineOption adviceInterval(
        "advice-interval", "Milliseconds between two chunks of the streamed business advice.", "ms", "40");
    const QCommandLineOption historyEnd(
        "history-end", "Last day of the demo stores' 60-day order history, seeded once (default: today).",
        "yyyyMMdd", QDate::currentDate().toString("yyyyMMdd"));
    const QCommandLineOption noHistory("no-history", "Seed no order history.");
    parser.addOptions({address, port, database, demoPassword, demoSafePassword, tokenTtl, faults, large, huge,
                       update, payDelay, adviceInterval, historyEnd, noHistory});
    // Must follow addOptions(): on --help or an unknown option process() prints its text and ends
    // the program itself, so nothing below runs.
    parser.process(app);

    ServiceOptions options;
    options.databaseFile = parser.value(database);
    options.demoPassword = parser.value(demoPassword);
    options.demoSafePassword = parser.value(demoSafePassword);
    options.tokenTtlSeconds = parser.value(tokenTtl).toLongLong();
    options.faultInjection = parser.isSet(faults);
    options.largeStore = parser.isSet(large);
    options.hugeStore = parser.isSet(huge);
    options.update = parser.value(update);
    options.payDelayMs = parser.value(payDelay).toInt();
    // A negative interval is raised to 0: -5 becomes 0.
    options.adviceIntervalMs = std::max(0, parser.value(adviceInterval).toInt());
    // With --no-history the end day is left unassigned, and a --history-end given beside it is not
    // even checked.
    if (!parser.isSet(noHistory)) {
        // fromString() gives an invalid date for a wrong format and also for a day that does not
        // exist, such as 20230230, so both end here.
        options.historyEnd = QDate::fromString(parser.value(historyEnd), "yyyyMMdd");
        if (!options.historyEnd->isValid()) {
            std::fprintf(stderr, "plattix-service: --history-end takes a day as yyyyMMdd\n");
            return 1;
        }
    }
    ServiceServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "plattix-service: %s\n", qPrintable(error));
        return 1;
    }
    // With port 0 the system picks the port, so the banner must show the returned number, not the
    // option's text. A return of 0 is taken as failure.
    const quint16 bound =
        server.listen(QHostAddress(parser.value(address)), quint16(parser.value(port).toUInt()));
    if (bound == 0) {
        std::fprintf(stderr, "plattix-service: cannot listen on %s:%s\n", qPrintable(parser.value(address)),
                     qPrintable(parser.value(port)));
        return 1;
    }
    std::printf(
        "plattix-service listening on http://%s:%u (REST under /prod-api/, QR login under /ws-api/wss/)\n",
        qPrintable(parser.value(address)), bound);
    std::printf(
        "demo accounts: snake (counter store), table (table store), fresh (new store, no cashier mode yet), "
        "admin; password: %s; "
        "numeric lock password: %s\n",
        qPrintable(options.demoPassword), qPrintable(options.demoSafePassword));
    std::printf("demo payment codes: 10... paid at once, 13... paid after %d ms, 99... refused\n",
                options.payDelayMs);
    std::printf(
        "demo members: 10000001 / 13900000001 (500.00), 10000002 / 13900000002 (10.00), VIP00003 "
        "(no balance)\n");
    // Stdout is usually fully buffered when it goes to a pipe or file, and exec() blocks until the
    // program quits; without the flush a script waiting for the banner would not see it.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
