#pragma once

#include "models/OrderInf.h"

#include <QObject>
#include <QString>

#include <functional>

// Asks every second whether one order is paid, until it is or until stopped. A loop belongs to the
// order number it was started for: a later sale never sees its answers, and once stopped (or
// restarted for another order) a query still under way acts on nothing.
class PayPolling : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;
    // Gets the order as the service read it paid.
    using Paid = std::function<void(OrderInf)>;

    using QObject::QObject;
    // atOnce: the first query goes out now, not a second later.
    void start(const QString& merOrderNo, Paid onPaid, bool atOnce = false);
    void stop();
    bool running() const { return m_running; }
    const QString& merOrderNo() const { return m_merOrderNo; }

private:
    void tick(quint64 generation);

    quint64 m_generation = 0;
    bool m_running = false;
    QString m_merOrderNo;
    Paid m_onPaid;
};
