#pragma once

#include "core/base/Registry.h"

#include <QObject>

// The shared store of loaded data, the current table and the current order.
class LayoutState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
};
