#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>

// The order history's operations.
class OrderLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(OrderLogic)

public:
    using Controller::Controller;
};
