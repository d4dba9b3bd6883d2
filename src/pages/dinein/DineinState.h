#pragma once

#include "core/base/Registry.h"
#include "core/base/StateField.h"

#include <QObject>

// The table floor's selected area and status and the number of diners.
class DineinState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int personNum READ personNum NOTIFY personNumChanged)

    PLATTIX_STATE_FIELD(int, personNum, setPersonNum) = 1;

public:
    using QObject::QObject;

Q_SIGNALS:
    void personNumChanged();
};
