#pragma once

#include "core/base/Registry.h"

#include <QCoroTask>

// The start-of-day data load after login.
class LoadingLogic : public Controller {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    using Controller::Controller;

    QCoro::Task<void> fetchData();
    bool loading() const { return m_loading; }
    int loadsStarted() const { return m_loadsStarted; }

Q_SIGNALS:
    void loadingChanged();

private:
    bool m_loading = false;
    int m_loadsStarted = 0;
};
