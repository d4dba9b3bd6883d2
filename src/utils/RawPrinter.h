#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What the spooler says of one job it took.
struct SpoolerJobStatus {
    enum class State { pending, held, processing, stopped, completed, cancelled, aborted, unknown };
    State state = State::unknown;
    // Why, in the spooler's words (job and printer state reasons, e.g. "paused", "media-empty").
    QString reasons;
    // Done one way or the other: nothing will change any more.
    bool final() const {
        return state == State::completed || state == State::cancelled || state == State::aborted;
    }
};

// A printer the system knows, as the settings list it.
struct SystemPrinter {
    QString name;
    bool ready = false;  // takes jobs and is not stopped
    QString state;       // "idle", "processing", "stopped"
    QString reasons;
};

// Sends one byte list as one raw job to a printer by name: "success" when a ready printer's spooler
// took the job, "failed" otherwise. Blocking; callers run it off the UI thread.
class RawPrinter {
public:
    virtual ~RawPrinter() = default;
    virtual QString print(const QString& printerName, const QByteArray& bytes) = 0;

    // The same, with the spooler's job id when it took the job (0 when it has none to give).
    struct Submitted {
        QString answer;
        int jobId = 0;
        // "failed" part-way and the spooler could not say what it kept: the job may still print.
        bool unknown = false;
    };
    virtual Submitted submit(const QString& printerName, const QByteArray& bytes) {
        return {print(printerName, bytes), 0};
    }
    // Where a job the spooler took has got to; nothing when the spooler cannot tell.
    virtual std::optional<SpoolerJobStatus> jobStatus(const QString& printerName, int jobId) {
        Q_UNUSED(printerName);
        Q_UNUSED(jobId);
        return std::nullopt;
    }
    // Takes a job back that has not printed yet; false when it could not.
    virtual bool cancel(const QString& printerName, int jobId) {
        Q_UNUSED(printerName);
        Q_UNUSED(jobId);
        return false;
    }
    // The printers of the system.
    virtual QList<SystemPrinter> printers() { return {}; }

    // The platform's backend: CUPS on Linux and macOS, the Windows spooler on Windows.
    static std::shared_ptr<RawPrinter> platformDefault();
};
