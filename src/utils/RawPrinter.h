#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Sends one byte list as one raw job to a printer by name: "success" when a ready printer's spooler
// took the job, "failed" otherwise. Blocking; callers run it off the UI thread.
class RawPrinter {
public:
    virtual ~RawPrinter() = default;
    virtual QString print(const QString& printerName, const QByteArray& bytes) = 0;

    // The platform's backend: CUPS on Linux and macOS, the Windows spooler on Windows.
    static std::shared_ptr<RawPrinter> platformDefault();
};
