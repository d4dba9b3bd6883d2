#pragma once

#include "core/base/Registry.h"

// Cart operations and order placement of the quick cashier.
class SnakeLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
};
