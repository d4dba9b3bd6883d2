/*
 * Hands raw bytes to a CUPS queue and finds out what became of them. submit() checks the queue,
 * creates a job, opens its one document, writes the bytes and closes it. Once bytes have started
 * to flow, a failure goes to withdraw(), which asks jobStatus() and tries cancel() to tell a job
 * that will not print from one that may. Each operation opens its own connection and drops it on
 * return, so calls share nothing but the time-out and the server address.
 */
#include "CupsRawPrinter.h"

#include <cups/cups.h>

#include <QStringList>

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
    // Splits "host:port" at its last colon: "spool:8631" gives host "spool" and port 8631. A
    // socket path starts with "/" and stays whole, and a name without a colon keeps the port from
    // ippPort().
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
        // The time-out given to httpConnect2() covers the connecting, in milliseconds; this one
        // bounds the later waits and takes seconds, so 5000 ms becomes 5.0.
        httpSetTimeout(http.get(), double(timeout.count()) / 1000, giveUp, nullptr);
    }
    return http;
}

bool ready(http_t* http, const char* name) {
    // A queue CUPS does not know comes back as null. An absent option does not count against a
    // queue: only state "5" or accepting "false" makes it unready.
    cups_dest_t* dest = cupsGetNamedDest(http, name, nullptr);
    if (!dest) {
        return false;
    }
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // 5 is "stopped"; a queue that takes no jobs is no better.
    const bool ok =
        !(state && std::strcmp(state, "5") == 0) && !(accepting && std::strcmp(accepting, "false") == 0);
    // state and accepting point into dest, so it is freed only after ok has been worked out.
    cupsFreeDests(1, dest);
    return ok;
}

}  // namespace

CupsRawPrinter::CupsRawPrinter(std::chrono::milliseconds timeout, QString server)
    : m_timeout(timeout), m_server(std::move(server)) {}

QString CupsRawPrinter::print(const QString& printerName, const QByteArray& bytes) {
    return submit(printerName, bytes).answer;
}

RawPrinter::Submitted CupsRawPrinter::submit(const QString& printerName, const QByteArray& bytes) {
    const QByteArray name = printerName.toUtf8();
    const Connection connection = connectTo(m_server, m_timeout);
    http_t* http = connection.get();
    // Asked before the job exists, so a refusal here leaves nothing to cancel and job number 0
    // goes with the failure.
    if (!http || !ready(http, name.constData())) {
        return {kFailed, 0};
    }
    const int job = cupsCreateJob(http, name.constData(), "Plattix ticket", 0, nullptr);
    if (job <= 0) {
        return {kFailed, 0};
    }
    // The raw format has CUPS pass the bytes on unconverted; the final 1 marks this as the job's
    // last document, so the job does not wait for another.
    if (cupsStartDocument(http, name.constData(), job, "ticket", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        // No byte of the ticket has been sent yet, so the empty job is dropped and the answer is a
        // plain failure.
        cupsCancelJob2(http, name.constData(), job, 0);
        return {kFailed, 0};
    }
    if (cupsWriteRequestData(http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        // Not finished: a part of a ticket must not print. The connection is mid-request; cancel on a new
        // one.
        return withdraw(printerName, job);
    }
    // The success codes end at this value, so anything above it is not a success.
    if (cupsFinishDocument(http, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // The scheduler may hold the whole ticket although its answer did not come in time.
        return withdraw(printerName, job);
    }
    return {kSuccess, job};
}

RawPrinter::Submitted CupsRawPrinter::withdraw(const QString& printerName, int job) {
    using S = SpoolerJobStatus::State;
    const auto waiting = [](const std::optional<SpoolerJobStatus>& status) {
        return status &&
               (status->state == S::pending || status->state == S::held || status->state == S::stopped);
    };
    // Asked first: CUPS cancels a job at the printer too, and its bytes may be out already.
    std::optional<SpoolerJobStatus> status = jobStatus(printerName, job);
    if (waiting(status)) {
        if (cancel(printerName, job)) {
            return {kFailed, 0};
        }
        // The job may have moved on between the question and the refused cancel, so its state is
        // read again before deciding.
        status = jobStatus(printerName, job);
    }
    if (!status) {
        // What the scheduler kept is not known: it may print, so this is no plain failure.
        return {kFailed, job, true};
    }
    // A job that is gone from the scheduler arrives here as unknown and is answered like a
    // cancelled one.
    if (status->state == S::cancelled || status->state == S::aborted || status->state == S::unknown) {
        return {kFailed, 0};
    }
    // Too late to take back: it prints here, and the fallback must not print it too.
    return {kSuccess, job};
}

std::optional<SpoolerJobStatus> CupsRawPrinter::jobStatus(const QString& printerName, int jobId) {
    const Connection connection = connectTo(m_server, m_timeout);
    http_t* http = connection.get();
    // No value means the scheduler could not be asked or gave no usable answer; withdraw() keeps
    // that apart from the state unknown, which is an answer.
    if (!http || jobId <= 0) {
        return std::nullopt;
    }
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(jobId).toUtf8();
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    // cupsDoRequest() frees the request itself; the response is this method's to delete.
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response) {
        return std::nullopt;
    }
    std::optional<SpoolerJobStatus> status;
    if (ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND) {
        // Gone from the spooler (its printer deleted, or purged): whether it printed is not known.
        status = SpoolerJobStatus{SpoolerJobStatus::State::unknown, QStringLiteral("job-not-found")};
    } else if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
        SpoolerJobStatus found;
        switch (ippGetInteger(state, 0)) {
            case IPP_JSTATE_PENDING:
                found.state = SpoolerJobStatus::State::pending;
                break;
            case IPP_JSTATE_HELD:
                found.state = SpoolerJobStatus::State::held;
                break;
            case IPP_JSTATE_PROCESSING:
                found.state = SpoolerJobStatus::State::processing;
                break;
            case IPP_JSTATE_STOPPED:
                found.state = SpoolerJobStatus::State::stopped;
                break;
            case IPP_JSTATE_CANCELED:
                found.state = SpoolerJobStatus::State::cancelled;
                break;
            case IPP_JSTATE_ABORTED:
                found.state = SpoolerJobStatus::State::aborted;
                break;
            case IPP_JSTATE_COMPLETED:
                found.state = SpoolerJobStatus::State::completed;
                break;
            default:
                break;
        }
        // Merges both lists in the order met, without "none" and repeats: job reason
        // "job-printing" with printer reasons "media-low" and "job-printing" gives
        // "job-printing,media-low". A missing attribute is null and adds nothing.
        QStringList reasons;
        for (const char* key : {"job-state-reasons", "job-printer-state-reasons"}) {
            ipp_attribute_t* list = ippFindAttribute(response, key, IPP_TAG_KEYWORD);
            for (int i = 0; list && i < ippGetCount(list); ++i) {
                const QString reason = QString::fromUtf8(ippGetString(list, i, nullptr));
                if (reason != QLatin1String("none") && !reasons.contains(reason)) {
                    reasons.append(reason);
                }
            }
        }
        found.reasons = reasons.join(QLatin1Char(','));
        status = found;
    }
    ippDelete(response);
    Q_UNUSED(printerName);
    return status;
}

bool CupsRawPrinter::cancel(const QString& printerName, int jobId) {
    const Connection connection = connectTo(m_server, m_timeout);
    // The tests run left to right, so neither a missing connection nor a job number of 0 reaches
    // CUPS. The last argument, 0, cancels the job without purging it.
    return connection && jobId > 0 &&
           cupsCancelJob2(connection.get(), printerName.toUtf8().constData(), jobId, 0) == IPP_STATUS_OK;
}

QList<SystemPrinter> CupsRawPrinter::printers() {
    const Connection connection = connectTo(m_server, m_timeout);
    QList<SystemPrinter> found;
    if (!connection) {
        return found;
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.get(), &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // An instance is a saved set of options for the same queue; skipping it keeps one entry
        // per queue.
        if (dest.instance) {
            continue;
        }
        const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
        const char* reasons = cupsGetOption("printer-state-reasons", dest.num_options, dest.options);
        SystemPrinter printer;
        printer.name = QString::fromUtf8(dest.name);
        const bool stopped = state && std::strcmp(state, "5") == 0;
        printer.state = stopped                                 ? QStringLiteral("stopped")
                        : state && std::strcmp(state, "4") == 0 ? QStringLiteral("processing")
                                                                : QStringLiteral("idle");
        // The same rule as in ready(), so a printer listed as ready is one that submit() would
        // try.
        printer.ready = !stopped && !(accepting && std::strcmp(accepting, "false") == 0);
        printer.reasons =
            reasons && std::strcmp(reasons, "none") != 0 ? QString::fromUtf8(reasons) : QString();
        // Refusing jobs is not a state of its own: such a queue can read "idle" and still not be
        // ready, so the cause joins the reasons, as in "media-low,not-accepting-jobs".
        if (accepting && std::strcmp(accepting, "false") == 0) {
            printer.reasons = printer.reasons.isEmpty()
                                  ? QStringLiteral("not-accepting-jobs")
                                  : printer.reasons + QStringLiteral(",not-accepting-jobs");
        }
        found.append(printer);
    }
    cupsFreeDests(count, dests);
    return found;
}
