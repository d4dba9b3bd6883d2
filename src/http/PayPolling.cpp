/*
 * Runs a query loop that re-arms itself: start sets a one-shot timer, tick sends one query, and an
 * unpaid answer sets the next timer, so the queries of one loop never overlap. stop raises
 * m_generation, and a timer or answer that carries an older value is dropped.
 */
#include "PayPolling.h"

#include "PaymentApi.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"

#include <QPointer>
#include <QTimer>

void PayPolling::start(const QString& merOrderNo, Paid onPaid, bool atOnce) {
    stop();
    m_running = true;
    m_merOrderNo = merOrderNo;
    m_onPaid = std::move(onPaid);
    const quint64 generation = m_generation;
    QTimer::singleShot(atOnce ? 0 : kIntervalMs, this, [this, generation] { tick(generation); });
}

void PayPolling::stop() {
    ++m_generation;
    m_running = false;
    m_onPaid = {};
}

void PayPolling::tick(quint64 generation) {
    if (generation != m_generation) {
        return;
    }
    QPointer<PayPolling> self(this);
    QString number = m_merOrderNo;
    // The poller can be destroyed during the await, so the lambda captures nothing: its parameters
    // live in the coroutine frame after tick returns.
    auto query = [](QPointer<PayPolling> self, QString number, quint64 generation) -> QCoro::Task<void> {
        std::optional<OrderInf> paid = co_await PaymentApi::paidOrder(std::move(number));
        Log::d(QStringLiteral("查单结果 status:") +
               (paid ? QStringLiteral("true") : QStringLiteral("false")));
        if (!self || generation != self->m_generation) {
            co_return;  // stopped while the query was under way
        }
        if (!paid) {
            QTimer::singleShot(kIntervalMs, self, [self, generation] { self->tick(generation); });
            co_return;
        }
        // Taken out before stop() clears it, and called last because the callback may start
        // another poll.
        Paid onPaid = std::move(self->m_onPaid);
        self->stop();
        if (onPaid) {
            onPaid(std::move(*paid));
        }
    };
    ErrorHelper::spawn(query(std::move(self), std::move(number), generation), "pay polling");
}
