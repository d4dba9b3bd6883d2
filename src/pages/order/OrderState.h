#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

#include <QObject>

// The order history: filters, pages and the selected order.
class OrderState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};

PLATTIX_QML_SINGLETON(OrderState);
