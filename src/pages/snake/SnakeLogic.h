#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>

// Cart operations and order placement of the quick cashier.
class SnakeLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(SnakeLogic)

public:
    using Controller::Controller;
};
