#include "CupsRawPrinter.h"

#include <cups/cups.h>

#include <cstring>

namespace {

const QString kSuccess = QStringLiteral("success");
const QString kFailed = QStringLiteral("failed");

bool ready(const char* name) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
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

QString CupsRawPrinter::print(const QString& printerName, const QByteArray& bytes) {
    const QByteArray name = printerName.toUtf8();
    if (!ready(name.constData())) {
        return kFailed;
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), "Plattix ticket", 0, nullptr);
    if (job <= 0) {
        return kFailed;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, "ticket", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return kFailed;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return kFailed;
    }
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK ? kSuccess : kFailed;
}
