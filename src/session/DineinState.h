#pragma once

#include "Session.h"
#include "core/base/Registry.h"
#include "core/base/StateField.h"
#include "models/TableArea.h"

#include <QObject>
#include <QString>

// The table floor's selected area and status and the number of diners.
// The views see it as the QML singleton DineinState (pages/dinein/DineinStateQml.h).
class DineinState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int personNum READ personNum NOTIFY personNumChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY statusFilterChanged)

    PLATTIX_STATE_FIELD(int, personNum, setPersonNum) = 1;
    PLATTIX_STATE_FIELD(QString, statusFilter, setStatusFilter) = QStringLiteral("ALL");
    // ind -1: every area.
    PLATTIX_STATE_FIELD(TableArea, currentArea, setCurrentArea) = TableArea{-1, "全部"};

public:
    explicit DineinState(QObject* parent = nullptr) : QObject(parent) {
        connect(&Session::instance(), &Session::ended, this, [this] {
            setPersonNum(1);
            setStatusFilter(QStringLiteral("ALL"));
            setCurrentArea(TableArea{-1, "全部"});
        });
    }

Q_SIGNALS:
    void personNumChanged();
    void statusFilterChanged();
    void currentAreaChanged();
};
