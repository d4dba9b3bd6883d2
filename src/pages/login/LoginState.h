#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// What the login page shows: the inputs, the remember switch and the version.
class LoginState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(LoginState)

public:
    using QObject::QObject;
};
