#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

// Chooses the store's cashier mode.
class SwitchCashierModeLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
};

PLATTIX_QML_SINGLETON(SwitchCashierModeLogic);
