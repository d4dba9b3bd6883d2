#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

// The order history's operations.
class OrderLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
};

PLATTIX_QML_SINGLETON(OrderLogic);
