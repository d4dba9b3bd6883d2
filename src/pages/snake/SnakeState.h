#pragma once

#include "core/base/Registry.h"

#include <QObject>

// The cart and the quick-cashier page.
class SnakeState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};
