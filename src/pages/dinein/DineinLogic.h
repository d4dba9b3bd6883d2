#pragma once

#include "core/base/Registry.h"

// The table floor's operations.
class DineinLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
};
