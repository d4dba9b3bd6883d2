#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>

// The settings page's operations.
class SettingLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(SettingLogic)

public:
    using Controller::Controller;
};
