// plattix-ticket: builds the settlement or dish-return ticket of an order and writes or prints it.
#include "models/OrderInf.h"
#include "utils/TicketPrinter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "plattix-ticket: %s\n", qPrintable(message));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plattix-ticket"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds the ESC/POS bytes of a Plattix ticket from an order in the service's JSON form (the data of\n"
        "GET /order/<number>, lines with goodsSuk and goodsAttrs as JSON texts): the settlement ticket, or\n"
        "with --refund-line the dish-return ticket of that line. The bytes go to a file (- for standard\n"
        "output) or to a printer; a printer that does not take the job is followed by XP-58-1."));
    parser.addHelpOption();
    const QCommandLineOption order("order", "The order's JSON file.", "file");
    const QCommandLineOption nickname("nickname", "The operator's name printed on the ticket.", "name");
    const QCommandLineOption refundLine("refund-line", "Dish-return ticket of this line (0-based).", "index");
    const QCommandLineOption out("out", "Write the bytes to this file (- for standard output).", "file");
    const QCommandLineOption printer("printer", "Print to this printer.", "name");
    parser.addOptions({order, nickname, refundLine, out, printer});
    parser.addPositionalArgument(QStringLiteral("order"),
                                 QStringLiteral("The order's JSON file (instead of --order)."));
    parser.process(app);

    QString orderFile = parser.value(order);
    if (orderFile.isEmpty() && !parser.positionalArguments().isEmpty()) {
        orderFile = parser.positionalArguments().first();
    }
    if (orderFile.isEmpty()) {
        return fail(QStringLiteral("no order given (--order FILE)"));
    }
    if (parser.isSet(out) == parser.isSet(printer)) {
        return fail(QStringLiteral("give exactly one of --out FILE and --printer NAME"));
    }
    QFile source(orderFile);
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read %1: %2").arg(orderFile, source.errorString()));
    }
    QByteArray ticket;
    try {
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

    if (parser.isSet(printer)) {
        const auto raw = RawPrinter::platformDefault();
        QString answer = raw->print(parser.value(printer), ticket);
        if (answer != QLatin1String("success") && parser.value(printer) != TicketPrinter::kFallbackPrinter) {
            answer = raw->print(TicketPrinter::kFallbackPrinter, ticket);
        }
        std::printf("%s\n", qPrintable(answer));
        return answer == QLatin1String("success") ? 0 : 1;
    }
    QFile target;
    const bool opened = parser.value(out) == QLatin1String("-")
                            ? target.open(stdout, QIODevice::WriteOnly)
                            : (target.setFileName(parser.value(out)),
                               target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!opened || target.write(ticket) != ticket.size()) {
        return fail(QStringLiteral("cannot write %1").arg(parser.value(out)));
    }
    return 0;
}
