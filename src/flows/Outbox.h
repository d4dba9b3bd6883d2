#pragma once

#include "models/OrderInf.h"
#include "utils/LocalStore.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

// The sales made while the service was out, on their way to it. A sale is on disk before its ticket
// prints. When the service answers again the login's entries go in the order they were made, one at a
// time, each request with the id written with its entry, so a request repeated after a lost answer or a
// crash is not carried out twice. A refusal that a repeat cannot cure stops that entry and keeps it.
class Outbox : public QObject {
    Q_OBJECT
    // Entries of this login that have not reached the service yet (the app bar's "待同步 N").
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)

public:
    static inline const QString kCashSale = QStringLiteral("cashSale");
    // An answer lost while the service still answers otherwise: the run is tried again after this long.
    static constexpr int kRetryMs = 3000;

    explicit Outbox(QObject* parent = nullptr);

    int pending() const { return m_pending; }
    bool syncing() const { return m_syncing; }

    // Takes a cash sale of this login: the entry once it is on disk, nothing when it could not be written.
    QCoro::Task<std::optional<LocalStore::OutboxEntry>> takeCashSale(OrderInf order);
    // Sends what waits for this login while the service answers; a run already going is not doubled.
    QCoro::Task<void> sync();
    // Counts this login's waiting entries again.
    QCoro::Task<void> recount();

Q_SIGNALS:
    void pendingChanged();
    void syncingChanged();
    // An entry reached the service: its local number and the service's.
    void synced(const QString& localNo, const QString& merOrderNo);
    // An entry the service refused; it stays until the cashier decides.
    void stopped(const QString& localNo, const QString& reason);

private:
    enum class Step { done, stopped, unreachable };
    QCoro::Task<Step> send(LocalStore::OutboxEntry entry);
    QCoro::Task<Step> stopEntry(LocalStore::OutboxEntry entry, QString reason);
    void setPending(int pending);

    int m_pending = 0;
    bool m_syncing = false;
};
