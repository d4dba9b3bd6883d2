#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>

// Chooses the store's cashier mode.
class SwitchCashierModeLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(SwitchCashierModeLogic)

public:
    using Controller::Controller;
};
