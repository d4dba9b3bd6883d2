#pragma once

#include "core/base/Registry.h"

#include <QObject>

// The order history: filters, pages and the selected order.
class OrderState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};
