#pragma once

#include "core/base/Registry.h"

#include <QObject>

// The table floor's selected area and status and the number of diners.
class DineinState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};
