#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>

// Signs the cashier in.
class LoginLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(LoginLogic)

public:
    using Controller::Controller;
};
