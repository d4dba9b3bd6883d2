#pragma once

#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/support/PreferenceStore.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "utils/LocalStore.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

// The program as a benchmark runs it: preferences of its own in the run's folder, the route table and
// the start-up services, frames that never come.
inline void composeProgram(const QTemporaryDir& dir, const QString& name) {
    auto store = QCoro::waitFor(PreferenceStore::create(dir.filePath(QStringLiteral("settings.ini")), name));
    Registry::instance().put(std::move(store));
    Registry::instance().setAfterNextFrame([](std::function<void()>) {});
    Routers::install(Navigator::instance());
    WelcomeBinding::dependencies();
}

// Before the run's folder goes: what the program still writes there (the load's snapshot) is finished.
inline void finishProgram() {
    if (LocalStore* store = Registry::instance().find<LocalStore>()) {
        store->closeConnection();
    }
}

// The UI thread's longest busy stretch while it runs: the longest gap between ticks of a 1 ms timer.
class StallMeter {
public:
    StallMeter() {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_maxStall = std::max(m_maxStall, now - m_lastTick);
            m_lastTick = now;
        });
    }
    void start() {
        m_clock.start();
        m_lastTick = 0;
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }
    double maxStallMs() const { return m_maxStall / 1e6; }
    // Since start().
    qint64 elapsedNs() const { return m_clock.nsecsElapsed(); }

private:
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_lastTick = 0;
    qint64 m_maxStall = 0;
};
