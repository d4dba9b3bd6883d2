/*
 * Stores cash sales made offline and later sends them to the service as two requests each,
 * creating the order and then paying it. takeCashSale writes an entry with both request ids, and
 * sync walks the login's entries and hands the pending ones to send. Each result is written back
 * to the LocalStore, so a later run continues from what is on disk. The session's generation is
 * noted before a wait and compared after it, which keeps one login's work from touching the next
 * one's.
 */
#include "Outbox.h"

#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/Log.h"
#include "core/support/ScopeGuard.h"
#include "http/Connectivity.h"
#include "http/HttpApi.h"
#include "http/OrderApi.h"
#include "http/PaymentApi.h"
#include "session/LayoutState.h"
#include "session/Session.h"

#include <QPointer>
#include <QTimer>

namespace {

// May be null when no store is registered; the callers check before using it.
LocalStore* localStore() {
    return Registry::instance().find<LocalStore>();
}

// Whose entries are handled now: the login's store and user.
std::pair<QString, QString> owner() {
    // Without a LayoutState both texts are empty. The callers take an empty store code as nobody
    // logged in and do nothing.
    const LayoutState* layout = Registry::instance().find<LayoutState>();
    return layout ? std::pair{layout->storeCd(), layout->userName()} : std::pair{QString(), QString()};
}

}  // namespace

Outbox::Outbox(QObject* parent) : QObject(parent) {
    connect(&Connectivity::instance(), &Connectivity::onlineChanged, this, [this](bool online) {
        if (online) {
            ErrorHelper::spawn(sync(), "outbox sync");
        }
    });
    // Only the count shown is reset; the entries stay in the store.
    connect(&Session::instance(), &Session::ended, this, [this] { setPending(0); });
}

void Outbox::setPending(int pending) {
    if (m_pending != pending) {
        m_pending = pending;
        Q_EMIT pendingChanged();
    }
}

QCoro::Task<void> Outbox::recount() {
    const QPointer<Outbox> self(this);
    LocalStore* store = localStore();
    auto [storeCd, userName] = owner();
    if (!store || storeCd.isEmpty()) {
        co_return;
    }
    const quint64 session = Session::instance().generation();
    // A count, not the entries: it runs after every sale.
    const int open = co_await store->openCount(std::move(storeCd), std::move(userName));
    // A count that arrives after the login ended would overwrite the 0 set at its end, so it is
    // dropped.
    if (self && Session::instance().current(session)) {
        self->setPending(open);
    }
}

QCoro::Task<std::optional<LocalStore::OutboxEntry>> Outbox::takeCashSale(OrderInf order) {
    const QPointer<Outbox> self(this);
    LocalStore* store = localStore();
    auto [storeCd, userName] = owner();
    if (!store || storeCd.isEmpty()) {
        co_return std::nullopt;
    }
    LocalStore::OutboxEntry entry;
    entry.storeCd = storeCd;
    entry.userName = userName;
    entry.kind = kCashSale;
    entry.soldAt = Clock::now();
    // Both ids are made once and stored with the entry. Every later try sends the same two, which
    // is what lets a repeated request be recognised.
    entry.createId = HttpApi::newRequestId();
    entry.payId = HttpApi::newRequestId();
    entry.body = QByteArray::fromStdString(order.toJson().dump());
    std::optional<LocalStore::OutboxEntry> kept = co_await store->addToOutbox(std::move(entry));
    if (kept) {
        Log::d(QStringLiteral("离线单 %1 已保存，待同步").arg(kept->localNo));
        // The entry is already on disk here, so it is returned even if this object went away
        // during the write.
        if (self) {
            co_await self->recount();
        }
    }
    co_return kept;
}

QCoro::Task<void> Outbox::sync() {
    // There is no wait between this check and setting m_syncing below, so a second call cannot
    // slip in and send the same entries twice.
    if (m_syncing || !Connectivity::instance().online()) {
        co_return;
    }
    const QPointer<Outbox> self(this);
    LocalStore* store = localStore();
    auto [storeCd, userName] = owner();
    if (!store || storeCd.isEmpty()) {
        co_return;
    }
    m_syncing = true;
    Q_EMIT syncingChanged();
    // Clears the flag on every way out, early returns and exceptions included; left set, it would
    // block all later runs.
    const ScopeGuard running([self] {
        if (self) {
            self->m_syncing = false;
            Q_EMIT self->syncingChanged();
        }
    });
    const quint64 session = Session::instance().generation();
    std::vector<LocalStore::OutboxEntry> open =
        co_await store->outbox(std::move(storeCd), std::move(userName), true);
    for (LocalStore::OutboxEntry& entry : open) {
        // Checked before each entry, because the login may have ended while the previous one was
        // being sent.
        if (!self || !Session::instance().current(session)) {
            co_return;
        }
        if (entry.state != QLatin1String("pending")) {
            continue;  // stopped: waits for the cashier
        }
        // A stopped entry does not hold up the others: only unreachable ends the loop, and it
        // leaves the remaining entries unsent so their order is kept.
        const Step step = co_await self->send(std::move(entry));
        if (step == Step::unreachable) {
            // The rest waits: for the service to come back, or, while it still answers otherwise, a while.
            if (self && Connectivity::instance().online()) {
                // If the link is down no timer is needed, as the onlineChanged handler starts the
                // next run.
                QTimer::singleShot(kRetryMs, self, [self] {
                    if (self) {
                        ErrorHelper::spawn(self->sync(), "outbox sync");
                    }
                });
            }
            break;
        }
    }
    if (self && Session::instance().current(session)) {
        co_await self->recount();
    }
}

QCoro::Task<Outbox::Step> Outbox::stopEntry(LocalStore::OutboxEntry entry, QString reason) {
    const QPointer<Outbox> self(this);
    Log::d(QStringLiteral("离线单 %1 未能同步：%2").arg(entry.localNo, reason));
    if (LocalStore* store = localStore()) {
        QString state = QStringLiteral("stopped");
        // The service's number is kept with the stopped entry; it is empty when the order itself
        // was refused.
        QString number = entry.serviceNo;
        QString why = reason;
        co_await store->updateOutbox(entry.id, std::move(state), std::move(number), std::move(why));
    }
    if (self) {
        Q_EMIT self->stopped(entry.localNo, reason);
    }
    co_return Step::stopped;
}

QCoro::Task<Outbox::Step> Outbox::send(LocalStore::OutboxEntry entry) {
    const QPointer<Outbox> self(this);
    LocalStore* store = localStore();
    if (!store) {
        co_return Step::unreachable;
    }
    // An entry that already has a number had its order created in an earlier try and goes straight
    // to the payment.
    if (entry.serviceNo.isEmpty()) {
        // The body exactly as the sale wrote it.
        Json order =
            Json::parse(entry.body.constData(), entry.body.constData() + entry.body.size(), nullptr, false);
        // The parse is told not to throw, so a damaged body arrives as a discarded value.
        // Repeating it could not help, so the entry stops.
        if (order.is_discarded() || !order.is_object()) {
            QString reason = QStringLiteral("离线单数据有误");
            co_return co_await stopEntry(std::move(entry), std::move(reason));
        }
        QByteArray createId = entry.createId;
        const ApiResult<CreatedOrder> created =
            co_await OrderApi::createFrom(std::move(order), std::move(createId));
        if (!created) {
            // No answer leaves the entry pending and unchanged, and the next run repeats the
            // creation with the same createId.
            if (HttpApi::unanswered(created.code)) {
                co_return Step::unreachable;
            }
            QString reason = created.message;
            co_return co_await stopEntry(std::move(entry), std::move(reason));
        }
        // Without an order number there is nothing to pay, even though the request itself
        // succeeded.
        if (!created.data || !created.data->merOrderNo) {
            QString reason = QStringLiteral("下单未返回订单号");
            co_return co_await stopEntry(std::move(entry), std::move(reason));
        }
        entry.serviceNo = *created.data->merOrderNo;
        // Kept before the payment goes: a crash now pays this order next time, never a second one.
        QString state = QStringLiteral("pending");
        QString number = entry.serviceNo;
        co_await store->updateOutbox(entry.id, std::move(state), std::move(number), QString());
    }
    QString number = entry.serviceNo;
    QByteArray payId = entry.payId;
    // If the answer is lost, or the app ends before "synced" is written, the next run sends this
    // payment again with the same payId.
    const ApiResult<QString> paid = co_await PaymentApi::payOutLine(std::move(number), std::move(payId));
    if (!paid) {
        if (HttpApi::unanswered(paid.code)) {
            co_return Step::unreachable;
        }
        QString reason = paid.message;
        co_return co_await stopEntry(std::move(entry), std::move(reason));
    }
    QString state = QStringLiteral("synced");
    QString syncedNumber = entry.serviceNo;
    co_await store->updateOutbox(entry.id, std::move(state), std::move(syncedNumber), QString());
    Log::d(QStringLiteral("离线单 %1 已同步为订单 %2").arg(entry.localNo, entry.serviceNo));
    if (self) {
        Q_EMIT self->synced(entry.localNo, entry.serviceNo);
    }
    co_return Step::done;
}
