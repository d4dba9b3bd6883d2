/*
 * Takes tickets to the printers on one worker thread and shows each attempt as a row of a list
 * model. print builds the bytes and passes them to sendNow, which tries the printers in turn
 * through attempt; every row change made on a worker goes through post, so add and update run on
 * the queue's own thread. While jobs have a spooler id and no final state, a timer has
 * pollStatuses ask after them on a second worker thread. sendAgain returns to the printing thread,
 * where takeBack must clear a job its spooler may still hold before attempt sends it anew.
 */
#include "PrintQueue.h"

#include "ToastUtil.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "res/Themes.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace {

// Guards configured: pollStatuses reads it on the queue's thread while attempt reads it on the
// printing thread.
std::mutex printerGuard;
std::shared_ptr<RawPrinter> configured;

const QString kSuccess = QStringLiteral("success");

// A pool of its own, so a spooler that is slow to answer a status question does not hold up the
// tickets waiting in printingThread.
QThreadPool* statusThread() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        // Runs as the application object is destroyed and waits for a status round still under
        // way. The routine must be a plain function pointer, so it captures nothing and fetches
        // the pool by calling the function again.
        qAddPostRoutine([] { statusThread()->waitForDone(); });
        return created;
    }();
    return pool;
}

// An unknown job becomes unconfirmed, which isFinal counts as an end: the next poll no longer asks
// about it.
PrintQueue::State stateOf(SpoolerJobStatus::State state) {
    using S = SpoolerJobStatus::State;
    switch (state) {
        case S::pending:
            return PrintQueue::State::pending;
        case S::held:
            return PrintQueue::State::held;
        case S::processing:
            return PrintQueue::State::processing;
        case S::stopped:
            return PrintQueue::State::stopped;
        case S::completed:
            return PrintQueue::State::completed;
        case S::cancelled:
            return PrintQueue::State::cancelled;
        case S::aborted:
            return PrintQueue::State::aborted;
        case S::unknown:
            break;
    }
    return PrintQueue::State::unconfirmed;
}

// Why a printer did not take a job, from what the system says of it now.
QString refusal(RawPrinter& raw, const QString& printer) {
    const QList<SystemPrinter> printers = raw.printers();
    for (const SystemPrinter& found : printers) {
        if (found.name != printer) {
            continue;
        }
        // Stopped is tested before ready, so a stopped printer that also takes no jobs is reported
        // as stopped. With the reasons "x" the text becomes 打印机已停止（x）.
        const QString why = found.state == QLatin1String("stopped") ? QStringLiteral("打印机已停止")
                            : !found.ready                          ? QStringLiteral("打印机拒绝任务")
                                           : QStringLiteral("打印机未接收任务");
        return found.reasons.isEmpty() ? why
                                       : why + QStringLiteral("（") + found.reasons + QStringLiteral("）");
    }
    // An empty list means that the system named no printer at all, which is told apart from a list
    // that lacks this one name.
    return printers.isEmpty() ? QStringLiteral("打印服务无响应或没有打印机") : QStringLiteral("打印机不存在");
}

}  // namespace

PrintQueue& PrintQueue::instance() {
    static PrintQueue* const queue = [] {
        auto* created = new PrintQueue;
        // The rows belong to the UI thread, whichever thread printed first.
        if (QCoreApplication::instance() && created->thread() != QCoreApplication::instance()->thread()) {
            // An object can only be moved from the thread it lives in and without a parent; both
            // hold here, right after its creation. The poll timer is its child and moves along, so
            // it later starts and fires on the same thread as the rows.
            created->moveToThread(QCoreApplication::instance()->thread());
        }
        return created;
    }();
    return *queue;
}

// The timer is only set up here; add starts it with the first row, and pollStatuses stops it when
// no job is left to follow.
PrintQueue::PrintQueue(QObject* parent) : QAbstractListModel(parent), m_poll(new QTimer(this)) {
    m_poll->setInterval(500);
    connect(m_poll, &QTimer::timeout, this, &PrintQueue::pollStatuses);
    // A ticket neither printer took is said once, with the way to send it again.
    connect(this, &PrintQueue::ticketFailed, this, [](const QString& orderNo) {
        const QString message = orderNo.isEmpty()
                                    ? QStringLiteral("小票未能打印，点此查看打印队列")
                                    : QStringLiteral("订单 %1 的小票未能打印，点此查看打印队列").arg(orderNo);
        ToastUtil::showSnackBar(QStringLiteral("小票未打印"), message, Themes::instance().alert(), 6000,
                                [] { Navigator::instance().push(QStringLiteral("/printQueue")); });
    });
    // A ticket that may have printed is not sent elsewhere by itself: said once, with the way to the queue.
    connect(this, &PrintQueue::ticketUnconfirmed, this, [](const QString& orderNo) {
        const QString message =
            orderNo.isEmpty()
                ? QStringLiteral("小票不确定是否已打印，点此查看打印队列")
                : QStringLiteral("订单 %1 的小票不确定是否已打印，点此查看打印队列").arg(orderNo);
        ToastUtil::showSnackBar(QStringLiteral("小票未确认"), message, Themes::instance().alert(), 6000,
                                [] { Navigator::instance().push(QStringLiteral("/printQueue")); });
    });
}

void PrintQueue::setRawPrinter(std::shared_ptr<RawPrinter> printer) {
    std::lock_guard lock(printerGuard);
    configured = std::move(printer);
}

// Gives out a shared pointer by value: a submit or a status round under way keeps its backend
// alive even when setRawPrinter puts another in place meanwhile. The platform's backend is made on
// the first call that finds none set.
std::shared_ptr<RawPrinter> PrintQueue::rawPrinter() {
    std::lock_guard lock(printerGuard);
    if (!configured) {
        configured = RawPrinter::platformDefault();
    }
    return configured;
}

QThreadPool* PrintQueue::printingThread() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        // The program's end waits here for the tickets still queued, so a ticket asked for just
        // before closing is still handed over.
        qAddPostRoutine([] { printingThread()->waitForDone(); });
        return created;
    }();
    return pool;
}

// build is moved into the task and runs later on the printing thread, so what it captures must
// still be valid then and usable from that thread. A std::exception from it leaves ticket empty
// and ends in the same branch as a build that gave nothing.
QFuture<void> PrintQueue::print(Kind kind, const QString& orderNo, std::function<QByteArray()> build) {
    return QtConcurrent::run(printingThread(), [this, kind, orderNo, build = std::move(build)] {
        QByteArray ticket;
        try {
            ticket = build();
        } catch (const std::exception& e) {
            Log::d(QStringLiteral("小票生成失败: ") + QString::fromUtf8(e.what()));
        }
        if (ticket.isEmpty()) {
            // Nothing to send: the cashier hears of it like of a printer that took nothing.
            const int ticketId = m_nextTicket++;
            // Row and signal travel in one change, so whoever hears ticketFailed already finds the
            // row of that ticket.
            post([this, kind, orderNo, ticketId] {
                addUnbuilt(ticketId, kind, orderNo);
                Q_EMIT ticketFailed(orderNo, ticketId);
            });
            return;
        }
        sendNow(kind, orderNo, ticket);
    });
}

// The last attempt decides the result. If the first printer refuses and the fallback takes the
// job, two rows share the ticket number, the older one failed, and true comes back without a
// signal. If both refuse, ticketFailed follows; an unknown outcome from either printer gives
// ticketUnconfirmed instead.
bool PrintQueue::sendNow(Kind kind, const QString& orderNo, const QByteArray& ticket) {
    const int ticketId = m_nextTicket++;
    Outcome outcome = attempt(ticketId, kind, orderNo, kFirstPrinter, ticket, false);
    // Only a job the first printer surely did not keep goes to the fallback.
    if (outcome == Outcome::refused) {
        outcome = attempt(ticketId, kind, orderNo, kFallbackPrinter, ticket, false);
    }
    if (outcome == Outcome::took) {
        return true;
    }
    // Posted after the attempts' own changes, so off the queue's thread too the rows already show
    // how they ended when the signal goes out.
    post([this, orderNo, ticketId, outcome] {
        if (outcome == Outcome::unknown) {
            Q_EMIT ticketUnconfirmed(orderNo, ticketId);
        } else {
            Q_EMIT ticketFailed(orderNo, ticketId);
        }
    });
    return false;
}

// Hands the bytes to one printer and blocks until the backend answers. It tries no other printer
// itself: sendNow alone decides on the fallback, and sendAgain wants just the printer that was
// chosen.
PrintQueue::Outcome PrintQueue::attempt(int ticket, Kind kind, const QString& orderNo, const QString& printer,
                                        const QByteArray& bytes, bool again) {
    Job job;
    job.id = m_nextId++;
    job.ticket = ticket;
    job.at = Clock::now();
    job.kind = kind;
    job.orderNo = orderNo;
    job.printer = printer;
    job.bytes = bytes;
    job.state = State::sending;
    job.again = again;
    // The later update finds the job by this id, as its row number shifts whenever a newer job is
    // put in front.
    const int id = job.id;
    // Posted before the submit, so the row shows 发送中 while the backend is busy, and the update
    // below finds a row to change.
    post([this, job] { add(job); });

    const auto raw = rawPrinter();
    const RawPrinter::Submitted submitted = raw->submit(printer, bytes);
    if (printer == kFirstPrinter || again) {
        Log::d(QStringLiteral("flag") + submitted.answer);
    }
    // The answer counts before the flag: unknown matters only when the answer is not success.
    // Everything else is a refusal, the one outcome that lets sendNow go on to the fallback.
    const Outcome outcome = submitted.answer == kSuccess ? Outcome::took
                            : submitted.unknown          ? Outcome::unknown
                                                         : Outcome::refused;
    // Asked here and not inside the posted change, as refusal queries the system's printers and
    // would hold up the UI thread there.
    const QString reason = outcome == Outcome::refused ? refusal(*raw, printer)
                           : outcome == Outcome::unknown ? QStringLiteral("发送中断，无法确认是否已打印")
                                                         : QString();
    // A taken job with the spooler id 42 becomes pending and is polled; one with id 0 becomes
    // sent, which is final. The id is kept for an unconfirmed job too, since sendAgain needs it to
    // ask the spooler before printing a second time.
    post([this, id, outcome, reason, spoolerId = submitted.jobId] {
        update(id, [&](Job& changed) {
            changed.spoolerId = spoolerId;
            // Without a job id the spooler cannot be followed: it took the job, no more is known.
            changed.state = outcome == Outcome::refused   ? State::failed
                            : outcome == Outcome::unknown ? State::unconfirmed
                            : spoolerId > 0               ? State::pending
                                                          : State::sent;
            changed.reason = reason;
        });
    });
    return outcome;
}

// On the queue's own thread the change runs at once; from another thread it waits in the event
// queue. Changes posted by one worker thread arrive in the order they were posted, which attempt
// relies on for add before update.
void PrintQueue::post(std::function<void()> change) {
    if (QThread::currentThread() == thread()) {
        change();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
}

void PrintQueue::add(Job job) {
    // The day's jobs only.
    const QDate today = Clock::now().date();
    // New jobs go in front, so the oldest is last and the loop can stop at the first job of today.
    // A job of 23:59 stays in the list until the first one after midnight is added.
    while (!m_jobs.isEmpty() && m_jobs.last().at.date() < today) {
        const int last = int(m_jobs.size()) - 1;
        beginRemoveRows({}, last, last);
        m_jobs.removeLast();
        endRemoveRows();
    }
    beginInsertRows({}, 0, 0);
    m_jobs.prepend(std::move(job));
    endInsertRows();
    Q_EMIT countChanged();
    Q_EMIT lastTicketChanged();
    Q_EMIT jobChanged(m_jobs.first().id);
    if (!m_poll->isActive()) {
        m_poll->start();
    }
}

void PrintQueue::addUnbuilt(int ticket, Kind kind, const QString& orderNo) {
    Job job;
    job.id = m_nextId++;
    job.ticket = ticket;
    job.at = Clock::now();
    job.kind = kind;
    job.orderNo = orderNo;
    job.state = State::failed;
    job.reason = QStringLiteral("小票生成失败");
    add(std::move(job));
}

// A change for a row that is gone is dropped: add may have trimmed the job or clear emptied the
// list while a worker was still busy with it. The change gets a reference into m_jobs, so it must
// not add or remove rows itself.
void PrintQueue::update(int id, const std::function<void(Job&)>& change) {
    const int row = rowOf(id);
    if (row < 0) {
        return;
    }
    change(m_jobs[row]);
    // A poll may have found nothing to follow while this job was still being handed over.
    if (m_jobs[row].spoolerId > 0 && !isFinal(m_jobs[row].state) && !m_poll->isActive()) {
        m_poll->start();
    }
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT jobChanged(id);
}

int PrintQueue::rowOf(int id) const {
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (m_jobs[row].id == id) {
            return row;
        }
    }
    return -1;
}

// The pointer leads into m_jobs and holds only until the list next changes; read it on the queue's
// thread and do not keep it.
const PrintQueue::Job* PrintQueue::job(int id) const {
    const int row = rowOf(id);
    return row < 0 ? nullptr : &m_jobs[row];
}

void PrintQueue::pollStatuses() {
    // One round at a time: when the spooler needs longer than the interval, the ticks in between
    // are skipped rather than piled up. The flag is set and cleared on the queue's thread, so it
    // needs no lock.
    if (m_polling) {
        return;
    }
    // Copies of what the status thread needs, since m_jobs may change while it asks.
    struct Watched {
        int id;
        QString printer;
        int spoolerId;
    };
    QList<Watched> watched;
    const QDateTime now = Clock::now();
    for (Job& job : m_jobs) {
        if (job.spoolerId <= 0 || isFinal(job.state)) {
            continue;
        }
        // The limit is 900 seconds: at 900 the job is still asked about, at 901 it is given up.
        // Update changes the job in place and keeps the number of rows, so the loop over m_jobs
        // may go on.
        if (job.at.secsTo(now) > kFollowSeconds) {
            // Stuck for long: no longer asked about; the cashier decides whether to send it again.
            update(job.id, [](Job& late) { late.state = State::unconfirmed; });
            continue;
        }
        watched.append({job.id, job.printer, job.spoolerId});
    }
    if (watched.isEmpty()) {
        // Nothing to follow, so the timer rests until add brings a new job or update gives one a
        // spooler id.
        m_poll->stop();
        return;
    }
    m_polling = true;
    const auto raw = rawPrinter();
    statusThread()->start([this, raw, watched] {
        QList<std::pair<int, std::optional<SpoolerJobStatus>>> found;
        for (const Watched& one : watched) {
            found.append({one.id, raw->jobStatus(one.printer, one.spoolerId)});
        }
        post([this, found] {
            // Cleared even when no question was answered; otherwise every later tick would return
            // early and no job would be followed again.
            m_polling = false;
            for (const auto& [id, status] : found) {
                if (!status) {
                    continue;  // the spooler could not be asked this time
                }
                // Looked up by id again, as rows may have moved or gone during the round. A state
                // such as completed is final, so the next round leaves the job out.
                update(id, [&](Job& job) {
                    job.state = stateOf(status->state);
                    // Once printed, what the printer was doing on the way says nothing any more.
                    job.reason = job.state == State::completed ? QString() : status->reasons;
                });
            }
        });
    });
}

void PrintQueue::sendAgain(int row, bool fallback) {
    if (row < 0 || row >= m_jobs.size()) {
        return;
    }
    // A copy, because the task below runs later on another thread, when the row may have shifted
    // or been removed.
    const Job job = m_jobs[row];
    // One tap sends once; a spooler that gives no job id has the ticket already.
    if (job.resent || job.bytes.isEmpty() || job.state == State::completed || job.state == State::sent) {
        return;
    }
    if (job.state == State::processing) {
        ToastUtil::showToast(QStringLiteral("这张小票已在打印，未重新发送"));
        return;
    }
    const QString printer = fallback ? kFallbackPrinter : kFirstPrinter;
    Log::d(QStringLiteral("重新打印：") + job.orderNo + QStringLiteral(" -> ") + printer);
    // Whatever the row says (未确认 included), a job its spooler may still hold is asked about there.
    const bool atSpooler = job.spoolerId > 0 && job.state != State::cancelled && job.state != State::aborted;
    // Set before the task is queued, so a second tap finds it and returns at once. takeBack resets
    // it when the ticket could not be sent.
    update(job.id, [](Job& changed) { changed.resent = true; });
    printingThread()->start([this, job, printer, atSpooler] {
        const auto raw = rawPrinter();
        if (atSpooler && !takeBack(*raw, job)) {
            return;
        }
        // The new row keeps the old ticket number and is marked as sent again. A refusal only
        // brings a toast, without trying the other printer; an unknown outcome shows on the new
        // row.
        if (attempt(job.ticket, job.kind, job.orderNo, printer, job.bytes, true) == Outcome::refused) {
            post([] { ToastUtil::showToast(QStringLiteral("重新打印失败")); });
        }
    });
}

// Decides whether a second copy may be sent. True needs a successful cancel or an answer that the
// job is over without having printed; no answer from the spooler counts as possibly still printing
// and gives false.
bool PrintQueue::takeBack(RawPrinter& raw, const Job& job) {
    using S = SpoolerJobStatus::State;
    // Asked first: CUPS cancels a job at the printer too, and its bytes may be out already.
    std::optional<SpoolerJobStatus> status = raw.jobStatus(job.printer, job.spoolerId);
    const bool waiting =
        status && (status->state == S::pending || status->state == S::held || status->state == S::stopped);
    if (waiting && raw.cancel(job.printer, job.spoolerId)) {
        post([this, id = job.id] {
            update(id, [](Job& changed) {
                changed.state = State::cancelled;
                changed.reason = QStringLiteral("已改为重新打印");
            });
        });
        return true;
    }
    if (waiting) {
        // The job may have moved on between the question and the cancel. If it was pending and is
        // processing now, the second answer puts 打印中 on the row and nothing is sent.
        status = raw.jobStatus(job.printer, job.spoolerId);
    }
    // Cancelled, aborted or gone from the spooler: it cannot print there any more.
    if (status &&
        (status->state == S::cancelled || status->state == S::aborted || status->state == S::unknown)) {
        return true;
    }
    const bool printing = status && (status->state == S::processing || status->state == S::completed);
    post([this, id = job.id, status, printing] {
        update(id, [&](Job& changed) {
            changed.resent = false;  // the row's buttons decide again, from where the job is now
            // A state that is not final, such as pending, makes update start the poll again, so a
            // job that was already given up as unconfirmed can be followed once more.
            changed.state = status ? stateOf(status->state) : State::unconfirmed;
            changed.reason =
                printing ? QStringLiteral("已在打印，未重新发送") : QStringLiteral("未能取消，可能仍在打印");
        });
        ToastUtil::showToast(printing ? QStringLiteral("这张小票已在打印，未重新发送")
                                      : QStringLiteral("小票可能仍在打印，请先取消"));
    });
    return false;
}

QByteArray PrintQueue::ticketAt(int row) const {
    return row >= 0 && row < m_jobs.size() ? m_jobs[row].bytes : QByteArray();
}

QString PrintQueue::titleAt(int row) const {
    if (row < 0 || row >= m_jobs.size()) {
        return QString();
    }
    const Job& job = m_jobs[row];
    return kindText(job.kind) + (job.orderNo.isEmpty() ? QString() : QStringLiteral(" ") + job.orderNo);
}

// Work under way is not stopped: its later updates find no row and are dropped, though an add
// still waiting brings its row in afterwards.
void PrintQueue::clear() {
    beginResetModel();
    m_jobs = QList<Job>();  // a new list: clear() keeps the old one's capacity
    endResetModel();
    Q_EMIT countChanged();
    Q_EMIT lastTicketChanged();
}

QString PrintQueue::kindText(Kind kind) {
    switch (kind) {
        case Kind::settlement:
            return QStringLiteral("结算单");
        case Kind::prePrint:
            return QStringLiteral("前台打印");
        case Kind::dishReturn:
            return QStringLiteral("退菜单");
        case Kind::reprint:
            return QStringLiteral("前台补打");
        case Kind::other:
            break;
    }
    return QStringLiteral("小票");
}

// Without a default branch the compiler can warn when a new state has no text here.
QString PrintQueue::stateText(State state) {
    switch (state) {
        case State::queued:
            return QStringLiteral("排队中");
        case State::sending:
            return QStringLiteral("发送中");
        case State::pending:
            return QStringLiteral("等待打印");
        case State::held:
            return QStringLiteral("已暂停");
        case State::processing:
            return QStringLiteral("打印中");
        case State::stopped:
            return QStringLiteral("打印机已停止");
        case State::completed:
            return QStringLiteral("已打印");
        case State::cancelled:
            return QStringLiteral("已取消");
        case State::aborted:
            return QStringLiteral("已中止");
        case State::failed:
            return QStringLiteral("未打印");
        case State::unconfirmed:
            return QStringLiteral("未确认");
        case State::sent:
            return QStringLiteral("已发送");
    }
    return QString();
}

// A flat list: only the invisible root has rows, so a valid parent has none.
int PrintQueue::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_jobs.size());
}

QVariant PrintQueue::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_jobs.size()) {
        return {};
    }
    const Job& job = m_jobs[index.row()];
    // How the row looks, not whether the job is over: stopped counts as failed though it is still
    // polled and may yet print, while unconfirmed is final but not shown as failed.
    const bool failed = job.state == State::failed || job.state == State::aborted ||
                        job.state == State::cancelled || job.state == State::stopped;
    switch (role) {
        case IdRole:
            return job.id;
        case TimeRole:
            return job.at.toString(QStringLiteral("HH:mm:ss"));
        case KindRole:
            return kindText(job.kind);
        case OrderNoRole:
            return job.orderNo;
        case PrinterRole:
            return job.printer;
        case StateRole:
            // The place in the State enum as a plain number, such as 2 for pending; reordering the
            // enum changes what the view receives.
            return int(job.state);
        case StateTextRole:
            return stateText(job.state);
        case ReasonRole:
            return job.reason;
        case FailedRole:
            return failed;
        case PrintedRole:
            return job.state == State::completed;
        case CanSendAgainRole:
            // A job that failed, still waits at its spooler (stuck) or was lost track of can be sent again,
            // once.
            return !job.resent && !job.bytes.isEmpty() &&
                   (failed || job.state == State::pending || job.state == State::held ||
                    job.state == State::unconfirmed);
        case AgainRole:
            return job.again;
        case AccessibleRole:
            // All six texts go into one arg call, so a percent sign with a digit inside an order
            // number or a reason is not taken for a placeholder. The reason brings its own space,
            // so an empty one leaves no blank at the end.
            return QStringLiteral("%1 %2 %3 %4 %5%6")
                .arg(job.at.toString(QStringLiteral("HH:mm:ss")), kindText(job.kind), job.orderNo,
                     job.printer, stateText(job.state),
                     job.reason.isEmpty() ? QString() : QStringLiteral(" ") + job.reason);
        default:
            return {};
    }
}

// Views bind to these names as text, so a renamed role breaks them at run time and not at compile
// time.
QHash<int, QByteArray> PrintQueue::roleNames() const {
    return {{IdRole, "jobId"},
            {TimeRole, "timeText"},
            {KindRole, "kindText"},
            {OrderNoRole, "orderNo"},
            {PrinterRole, "printer"},
            {StateRole, "jobState"},
            {StateTextRole, "stateText"},
            {ReasonRole, "reason"},
            {FailedRole, "failed"},
            {PrintedRole, "printed"},
            {CanSendAgainRole, "canSendAgain"},
            {AgainRole, "again"},
            {AccessibleRole, "accessibleText"}};
}
