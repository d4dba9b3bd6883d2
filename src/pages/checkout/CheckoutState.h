#pragma once

#include "core/base/StateField.h"

#include <QObject>
#include <QString>

// The checkout's own choices; the order it settles is the layout's current order.
class CheckoutState : public QObject {
    Q_OBJECT
    // "cash", "qrcode" or "balance".
    Q_PROPERTY(QString payWay READ payWay NOTIFY payWayChanged)

    PLATTIX_STATE_FIELD(QString, payWay, setPayWay) = QStringLiteral("qrcode");

public:
    using QObject::QObject;

Q_SIGNALS:
    void payWayChanged();
};
