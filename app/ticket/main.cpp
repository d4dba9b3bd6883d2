// plattix-ticket: builds the settlement or dish-return ticket of an order and writes or prints it.
#include "models/OrderInf.h"
#include "utils/ReceiptRenderer.h"
#include "utils/TicketPrinter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Prints the reason and returns exit code 2, so that main can end with "return fail(...)". A print
// job that is not accepted ends with 1 instead.
int fail(const QString& message) {
    std::fprintf(stderr, "plattix-ticket: %s\n", qPrintable(message));
    return 2;
}

// Drawing the ticket needs the GUI side of Qt, the rest does not: only --png brings it in.
bool wantsPicture(int argc, char** argv) {
    // Reads the raw arguments because the application object must exist before the parser can
    // process them. Both spellings count, "--png FILE" and "--png=FILE"; 6 is the length of
    // "--png=", so "--pngs" does not match.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 || std::strncmp(argv[i], "--png=", 6) == 0) {
            return true;
        }
    }
    return false;
}

// argc stays a reference down to main's own parameter: Qt keeps referring to it for as long as the
// application object lives.
std::unique_ptr<QCoreApplication> application(int& argc, char** argv) {
    if (!wantsPicture(argc, argv)) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    // Fonts and a raster, no screen: the offscreen platform where it is installed, else the system's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Has to be set before QGuiApplication is constructed, which reads it and tries the listed
        // platforms in order. A value the user has set is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen;windows;cocoa;xcb;wayland");
    }
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plattix-ticket"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds the ESC/POS bytes of a Plattix ticket from an order in the service's JSON form (the data of\n"
        "GET /order/<number>, lines with goodsSuk and goodsAttrs as JSON texts): the settlement ticket, or\n"
        "with --refund-line the dish-return ticket of that line. The bytes go to a file (- for standard\n"
        "output) or to a printer; a printer that does not take the job is followed by XP-58-1. --png draws\n"
        "the ticket as it comes out of the 58 mm printer, one pixel a dot."));
    parser.addHelpOption();
    const QCommandLineOption order("order", "The order's JSON file.", "file");
    const QCommandLineOption nickname("nickname", "The operator's name printed on the ticket.", "name");
    const QCommandLineOption refundLine("refund-line", "Dish-return ticket of this line (0-based).", "index");
    const QCommandLineOption out("out", "Write the bytes to this file (- for standard output).", "file");
    const QCommandLineOption printer("printer", "Print to this printer.", "name");
    const QCommandLineOption png("png", "Also (or only) write the printed ticket as a PNG picture.", "file");
    parser.addOptions({order, nickname, refundLine, out, printer, png});
    parser.addPositionalArgument(QStringLiteral("order"),
                                 QStringLiteral("The order's JSON file (instead of --order)."));
    // Ends the program itself on --help or an unknown option, so nothing below runs then.
    parser.process(*app);

    QString orderFile = parser.value(order);
    // --order wins over the positional form, and of several positional arguments just the first is
    // used.
    if (orderFile.isEmpty() && !parser.positionalArguments().isEmpty()) {
        orderFile = parser.positionalArguments().first();
    }
    if (orderFile.isEmpty()) {
        return fail(QStringLiteral("no order given (--order FILE)"));
    }
    // The bytes go to one place; with --png they may go nowhere.
    const bool both = parser.isSet(out) && parser.isSet(printer);
    // Also used after the picture is saved, to stop there. "--png a.png" alone passes the check
    // below; --out together with --printer fails it, with or without --png.
    const bool neither = !parser.isSet(out) && !parser.isSet(printer);
    if (both || (neither && !parser.isSet(png))) {
        return fail(QStringLiteral("give exactly one of --out FILE and --printer NAME"));
    }
    QFile source(orderFile);
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read %1: %2").arg(orderFile, source.errorString()));
    }
    QByteArray ticket;
    try {
        // Reading the record and building the ticket share one try block, so an exception from
        // either ends in the "is not an order" message.
        const OrderInf orderRecord = recordFromText<OrderInf>(source.readAll().toStdString());
        if (parser.isSet(refundLine)) {
            bool ok = false;
            const int index = parser.value(refundLine).toInt(&ok);
            const auto& lines = *orderRecord.orderDetailList;
            if (!ok || index < 0 || size_t(index) >= lines.size()) {
                return fail(QStringLiteral("--refund-line %1 is not a line of this order (it has %2)")
                                .arg(parser.value(refundLine))
                                .arg(lines.size()));
            }
            ticket = TicketPrinter::generateRefundTicket(orderRecord, lines[size_t(index)],
                                                         parser.value(nickname));
        } else {
            ticket = TicketPrinter::generateTicket(orderRecord, parser.value(nickname));
        }
    } catch (const std::exception& error) {
        return fail(QStringLiteral("%1 is not an order: %2").arg(orderFile, QString::fromUtf8(error.what())));
    }

    if (parser.isSet(png)) {
        // Drawn from the same bytes that go to the file or printer, and saved before them: if the
        // picture cannot be written, nothing is printed.
        const ReceiptRenderer rendered(ticket);
        if (!rendered.image().save(parser.value(png), "PNG")) {
            return fail(QStringLiteral("cannot write %1").arg(parser.value(png)));
        }
        if (neither) {
            return 0;
        }
    }
    if (parser.isSet(printer)) {
        const auto raw = RawPrinter::platformDefault();
        QString answer = raw->print(parser.value(printer), ticket);
        // One more try on the fallback printer, unless that is the one just used. The text printed
        // below and the exit code come from the last attempt.
        if (answer != QLatin1String("success") && parser.value(printer) != TicketPrinter::kFallbackPrinter) {
            answer = raw->print(TicketPrinter::kFallbackPrinter, ticket);
        }
        std::printf("%s\n", qPrintable(answer));
        return answer == QLatin1String("success") ? 0 : 1;
    }
    QFile target;
    // "-" wraps the stdout stream that is already open. Otherwise the comma operator sets the file
    // name first and yields the result of open(), which replaces what the file held.
    const bool opened = parser.value(out) == QLatin1String("-")
                            ? target.open(stdout, QIODevice::WriteOnly)
                            : (target.setFileName(parser.value(out)),
                               target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!opened || target.write(ticket) != ticket.size()) {
        return fail(QStringLiteral("cannot write %1").arg(parser.value(out)));
    }
    return 0;
}
