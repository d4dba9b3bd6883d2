#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The cart and the quick-cashier page.
class SnakeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(SnakeState)

public:
    using QObject::QObject;
};
