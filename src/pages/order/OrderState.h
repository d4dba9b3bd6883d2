#pragma once

#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The order history: filters, pages and the selected order.
class OrderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(OrderState)

public:
    using QObject::QObject;
};
