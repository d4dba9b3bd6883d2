#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/PageStateMixin.h"
#include "core/base/Registry.h"

#include <QCoroTask>

// Chooses the store's cashier mode: "table" (dine-in) or "snake" (counter), then loads the store anew.
class SwitchCashierModeLogic : public Controller {
    Q_OBJECT
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)

public:
    using Controller::Controller;

    bool switching() const { return m_switching; }
    // Saves the mode at the service; on success the start-of-day load runs and ends on the layout of
    // that mode. Unknown modes and taps while a change is out do nothing.
    Q_INVOKABLE void changeCashierMode(const QString& mode);
    QCoro::Task<void> switchMode(QString mode);

Q_SIGNALS:
    void switchingChanged();

private:
    void setSwitching(bool switching);

    bool m_switching = false;
};

// The mode page's own lifecycle: made with its route, told when it is covered, gone with the route.
class SwitchCashierModeState : public QObject, public PageStateMixin {
    Q_OBJECT

public:
    explicit SwitchCashierModeState(QObject* parent = nullptr);
    ~SwitchCashierModeState() override;
    void onPause() override;
};

PLATTIX_QML_SINGLETON(SwitchCashierModeLogic);
