#pragma once

#include "core/base/Registry.h"

// Chooses the store's cashier mode.
class SwitchCashierModeLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
};
