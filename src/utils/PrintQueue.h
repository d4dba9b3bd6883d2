#pragma once

#include "RawPrinter.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QFuture>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// Every ticket of the day on its way to the counter's printers: one row per job handed to a printer,
// newest first, followed through the spooler until it printed or will not. Sending runs on the printing
// thread, one ticket after another; the rows live on the UI thread. The printing rule is the tickets':
// the first printer, and once the fallback when the first did not take the job.
class PrintQueue : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The bytes of the newest ticket (the print-template page previews it).
    Q_PROPERTY(QByteArray lastTicket READ lastTicket NOTIFY lastTicketChanged)

public:
    enum class Kind { settlement, prePrint, dishReturn, reprint, other };
    // unconfirmed: the spooler lost track of the job, or it did not finish in time; it may have printed.
    enum class State {
        queued,
        sending,
        pending,
        held,
        processing,
        stopped,
        completed,
        cancelled,
        aborted,
        failed,
        unconfirmed,
        sent  // taken by a spooler that gives no job id: no more is known
    };
    // A job not finished this long after it was handed over is no longer followed.
    static constexpr qint64 kFollowSeconds = 15 * 60;
    struct Job {
        int id = 0;
        int ticket = 0;  // the rows of one ticket share it (first printer, fallback, sent again)
        QDateTime at;
        Kind kind = Kind::other;
        QString orderNo;
        QString printer;
        QByteArray bytes;
        State state = State::queued;
        QString reason;
        int spoolerId = 0;
        bool again = false;   // sent again by the cashier
        bool resent = false;  // the cashier sent this one again already: its buttons are gone
    };
    enum Role {
        IdRole = Qt::UserRole + 1,
        TimeRole,
        KindRole,
        OrderNoRole,
        PrinterRole,
        StateRole,
        StateTextRole,
        ReasonRole,
        FailedRole,
        PrintedRole,
        CanSendAgainRole,
        AgainRole,
        AccessibleRole
    };

    static inline const QString kFirstPrinter = QStringLiteral("XP-58");
    static inline const QString kFallbackPrinter = QStringLiteral("XP-58-1");

    static PrintQueue& instance();

    // The backend every job goes through (tests and the platform choose it).
    static void setRawPrinter(std::shared_ptr<RawPrinter> printer);
    static std::shared_ptr<RawPrinter> rawPrinter();
    // One thread, so tickets print in the order they were asked for.
    static QThreadPool* printingThread();

    // Builds the ticket and sends it on the printing thread; the caller does not wait (the future is for
    // tests). A build that throws or gives nothing is reported like any printing failure.
    QFuture<void> print(Kind kind, const QString& orderNo, std::function<QByteArray()> build);
    // Sends at once on the calling thread (not the UI thread): first printer, then the fallback; true when
    // one of them took the job.
    bool sendNow(Kind kind, const QString& orderNo, const QByteArray& ticket);

    // The cashier sends a job's ticket again, to the first or to the fallback printer. A job that has not
    // printed yet is taken back from its spooler first, so the ticket cannot come out twice.
    Q_INVOKABLE void sendAgain(int row, bool fallback);
    Q_INVOKABLE QByteArray ticketAt(int row) const;
    Q_INVOKABLE QString titleAt(int row) const;

    int count() const { return int(m_jobs.size()); }
    const QList<Job>& jobs() const { return m_jobs; }  // newest first
    const Job* job(int id) const;
    QByteArray lastTicket() const { return m_jobs.isEmpty() ? QByteArray() : m_jobs.first().bytes; }

    static QString kindText(Kind kind);
    static QString stateText(State state);
    static bool isFinal(State state) {
        return state == State::completed || state == State::cancelled || state == State::aborted ||
               state == State::failed || state == State::unconfirmed || state == State::sent;
    }

    // How often the spooler is asked about the jobs under way.
    void setPollInterval(int ms) { m_poll->setInterval(ms); }
    // Forgets every job (tests).
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void lastTicketChanged();
    void jobChanged(int id);
    // Neither printer took the ticket of this order (once per ticket).
    void ticketFailed(const QString& orderNo, int ticket);
    // The first printer's job broke off and may still print: the cashier decides (once per ticket).
    void ticketUnconfirmed(const QString& orderNo, int ticket);

private:
    enum class Outcome { took, refused, unknown };
    explicit PrintQueue(QObject* parent = nullptr);
    // A ticket that could not be built: a row that says so (nothing to send again).
    void addUnbuilt(int ticket, Kind kind, const QString& orderNo);
    // On the printing thread: one job to one printer, its row added and updated on the UI thread.
    Outcome attempt(int ticket, Kind kind, const QString& orderNo, const QString& printer,
                    const QByteArray& bytes, bool again);
    // On the printing thread: true when the job cannot print at its spooler any more (taken back now, or
    // over there); otherwise its row says where it is and the cashier is told.
    bool takeBack(RawPrinter& raw, const Job& job);
    // The rows change on the UI thread only.
    void post(std::function<void()> change);
    void add(Job job);
    void update(int id, const std::function<void(Job&)>& change);
    void pollStatuses();
    int rowOf(int id) const;

    QList<Job> m_jobs;
    QTimer* m_poll;  // a child: it moves with the queue to the UI thread
    bool m_polling = false;
    std::atomic<int> m_nextId{1};
    std::atomic<int> m_nextTicket{1};
};
