// A day at the counter, headless: plattix-service in a process of its own, a password login and the
// start-of-day load through the program's own logic, then counter sales, table orders, refunds, order paging
// and statistics through the real flows, tickets to a CUPS queue on a socket printer (in a scheduler of the
// soak's own, never the machine's). The soak keeps its own expectation of every order it makes, reads
// every order back from the service at the end and compares; then it searches the files the program
// wrote for the secrets it handled.
// Options: --sales N --tables N --refunds N, --check (exit 1 on a mismatch or a secret found), --keep (the
// working folder stays and is named on standard error).
#include "Driver.h"
#include "FiguresOut.h"
#include "core/base/AppEnv.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace soak {
namespace {

bool parseOptions(const QStringList& arguments, Options& options) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto number = [&](int& target) {
            bool ok = false;
            target = arguments.value(++i).toInt(&ok);
            return ok && target >= 0;
        };
        if (argument == QLatin1String("--check")) {
            options.check = true;
        } else if (argument == QLatin1String("--keep")) {
            options.keep = true;
        } else if (!((argument == QLatin1String("--sales") && number(options.sales)) ||
                     (argument == QLatin1String("--tables") && number(options.tables)) ||
                     (argument == QLatin1String("--refunds") && number(options.refunds)))) {
            return false;
        }
    }
    return true;
}

// Standard output or error into a file from now on.
void redirect(int stream, const QString& file) {
    const int opened = open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (opened >= 0) {
        dup2(opened, stream);
        close(opened);
    }
}

// The day's figures, one a line; exit code 1 under --check when an order differs or a secret was found.
int finish(const Driver& day, const Options& options, FiguresOut& figures, int realStderr) {
    const DayFigures& measured = day.figures();
    const Ledger& ledger = day.ledger();
    if (!measured.rssTrace.isEmpty()) {
        dprintf(realStderr, "rss/heap MB by sales: %s\n",
                qPrintable(measured.rssTrace.join(QLatin1Char(' '))));
    }
    if (measured.failedFlows > 0) {
        dprintf(realStderr, "flows that did not finish: %d (see soak-stderr.log)\n", measured.failedFlows);
    }
    figures.show();
    std::printf("sales_per_s: %.2f sales/s\n",
                measured.salesNs > 0 ? measured.salesDone / (measured.salesNs / 1e9) : 0.0);
    std::printf("rss_mb_start: %.1f MB\n", measured.rssStart);
    std::printf("rss_mb_end: %.1f MB\n", measured.rssEnd);
    std::printf("heap_mb_start: %.2f MB\n", measured.heapStart);
    std::printf("heap_mb_end: %.2f MB\n", measured.heapEnd);
    std::printf("print_queue_kb: %.1f KB\n", ledger.queueKb());
    std::printf("heap_mb_after_day: %.2f MB\n", measured.heapLeft);
    std::printf("log_mb: %.2f MB\n", measured.logMb);
    std::printf("tickets_printed: %d tickets\n", day.ticketsPrinted());
    std::printf("tickets_expected: %d tickets\n", ledger.ticketsExpected());
    std::printf("orders_in_service: %d orders\n", ledger.ordersInService());
    std::printf("mismatches: %d orders\n", ledger.mismatches());
    std::printf("secrets_found: %d hits\n", day.secrets().found());
    std::printf("wall_s: %.1f s\n", measured.wall.isValid() ? measured.wall.elapsed() / 1000.0 : 0.0);
    std::fflush(stdout);
    figures.hide();
    return options.check && (ledger.mismatches() != 0 || day.secrets().found() != 0) ? 1 : 0;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No keyring: the token and the password stay in memory, as on a machine without one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/plattix-soak-bus");
    qunsetenv("PLATTIX_DATA_DIR");
    GuardedApplication app(argc, argv);
    setAppEnv(Env::beta);
    soak::Options options;
    if (!soak::parseOptions(app.arguments(), options)) {
        std::fprintf(stderr,
                     "usage: plattix-soak [--sales N] [--tables N] [--refunds N] [--check] [--keep]\n");
        return 2;
    }
    QTemporaryDir dir;
    dir.setAutoRemove(!options.keep);
    Log::setFilePath(dir.filePath(QStringLiteral("app_log.log")));
    ErrorHelper::init();
    FiguresOut figures;
    std::fflush(stderr);
    // Kept from the service the soak starts: it writes into files of its own.
    const int realStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    soak::redirect(STDOUT_FILENO, dir.filePath(QStringLiteral("soak-stdout.log")));
    soak::redirect(STDERR_FILENO, dir.filePath(QStringLiteral("soak-stderr.log")));
    if (options.keep) {
        dprintf(realStderr, "soak folder: %s\n", qPrintable(dir.path()));
    }

    int result = 2;
    {
        soak::Driver day(options, dir.path(), realStderr);
        if (day.open()) {
            day.runDay();
            day.verify();
            day.scanSecrets(realStderr);
            day.forgetTheDay();
            result = soak::finish(day, options, figures, realStderr);
        } else {
            soak::finish(day, options, figures, realStderr);
            dprintf(realStderr, "the soak did not start: see soak-stderr.log%s\n",
                    options.keep ? "" : " (run with --keep to read it)");
        }
        Registry::instance().clear();
    }
    std::fflush(stderr);
    dup2(realStderr, STDERR_FILENO);
    close(realStderr);
    return result;
}
