#pragma once

#include "RawPrinter.h"

#include <chrono>

// Raw jobs through the CUPS scheduler. A queue that is missing, rejects jobs or is stopped answers
// "failed" (CUPS would otherwise accept and hold the job), so the fallback printer gets its turn.
// Every wait on the scheduler is bounded: one that does not answer in time fails the job (CUPS may try a
// request again on a new connection, so a scheduler that never answers costs a few time-outs).
class CupsRawPrinter : public RawPrinter {
public:
    static constexpr std::chrono::milliseconds kTimeout{5000};

    // server: "host:port" or a local socket's path; empty for the scheduler CUPS is set up to use.
    explicit CupsRawPrinter(std::chrono::milliseconds timeout = kTimeout, QString server = QString());

    QString print(const QString& printerName, const QByteArray& bytes) override;
    Submitted submit(const QString& printerName, const QByteArray& bytes) override;
    std::optional<SpoolerJobStatus> jobStatus(const QString& printerName, int jobId) override;
    bool cancel(const QString& printerName, int jobId) override;
    QList<SystemPrinter> printers() override;

private:
    // A job whose sending went wrong part-way: cancelled when it still waits; "success" when it is
    // already on its way to print; unknown when the scheduler cannot say.
    Submitted withdraw(const QString& printerName, int job);

    std::chrono::milliseconds m_timeout;
    QString m_server;
};
