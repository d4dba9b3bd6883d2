#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The table floor's selected area and status and the number of diners.
class DineinState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(DineinState)

public:
    using QObject::QObject;
};
