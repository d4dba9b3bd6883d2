#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The shared store of loaded data, the current table and the current order.
class LayoutState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(LayoutState)

public:
    using QObject::QObject;
};
