#include "CupsRawPrinter.h"

#include <cups/cups.h>

#include <cstring>
#include <memory>

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kFailed = QStringLiteral("failed");

// A wait that reached the time-out is not retried.
int giveUp(http_t*, void*) {
    return 0;
}

struct CloseHttp {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, CloseHttp>;

// A connection of this job's own: the shared default one has no time-out.
Connection connectTo(const QString& server, std::chrono::milliseconds timeout) {
    QByteArray host = server.toUtf8();
    int port = ippPort();
    if (host.isEmpty()) {
        host = cupsServer();
    } else if (!host.startsWith('/') && host.contains(':')) {
        const qsizetype colon = host.lastIndexOf(':');
        port = host.mid(colon + 1).toInt();
        host.truncate(colon);
    }
    Connection http(httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 int(timeout.count()), nullptr));
    if (http) {
        httpSetTimeout(http.get(), double(timeout.count()) / 1000, giveUp, nullptr);
    }
    return http;
}

bool ready(http_t* http, const char* name) {
    cups_dest_t* dest = cupsGetNamedDest(http, name, nullptr);
    if (!dest) {
        return false;
    }
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // 5 is "stopped"; a queue that takes no jobs is no better.
    const bool ok =
        !(state && std::strcmp(state, "5") == 0) && !(accepting && std::strcmp(accepting, "false") == 0);
    cupsFreeDests(1, dest);
    return ok;
}

}  // namespace

CupsRawPrinter::CupsRawPrinter(std::chrono::milliseconds timeout, QString server)
    : m_timeout(timeout), m_server(std::move(server)) {}

QString CupsRawPrinter::print(const QString& printerName, const QByteArray& bytes) {
    const QByteArray name = printerName.toUtf8();
    const Connection connection = connectTo(m_server, m_timeout);
    http_t* http = connection.get();
    if (!http || !ready(http, name.constData())) {
        return kFailed;
    }
    const int job = cupsCreateJob(http, name.constData(), "Plattix ticket", 0, nullptr);
    if (job <= 0) {
        return kFailed;
    }
    if (cupsStartDocument(http, name.constData(), job, "ticket", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(http, name.constData(), job, 0);
        return kFailed;
    }
    if (cupsWriteRequestData(http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http, name.constData());
        cupsCancelJob2(http, name.constData(), job, 0);
        return kFailed;
    }
    return cupsFinishDocument(http, name.constData()) == IPP_STATUS_OK ? kSuccess : kFailed;
}
