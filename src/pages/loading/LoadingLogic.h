#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

#include <QCoroTask>
#include <QDateTime>

class StartOfDayLoad;

// The loading page: it starts the start-of-day data load and lets the cashier leave it.
class LoadingLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;

    void onInit() override;
    void onReady() override;

    // Starts a load; the requests go on in the background.
    Q_INVOKABLE void startLoad();
    QCoro::Task<void> fetchData();
    // "取消" on the loading page: the layout at once; the load goes on and ends with its own route change.
    Q_INVOKABLE void cancel();

    int loadsStarted() const;
    int loadsRunning() const;
    qint64 decodeNs() const;

    static QString zeroPadding(int n);
    // The recent-orders query: seven days back from now up to the end of today, local time.
    static QString orderQuery(int pageSize, const QDateTime& now);

private:
    StartOfDayLoad& load() const;
};

PLATTIX_QML_SINGLETON(LoadingLogic);
