#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"
#include "flows/DinersRange.h"

#include <QString>

// The choose-table popup of the quick cashier: areas, tables and the number of diners, working on the
// table floor's state. It keeps no state of its own.
class ChooseTableLogic : public Controller {
    Q_OBJECT
    Q_PROPERTY(QString emptyPicture READ emptyPicture CONSTANT)
    // The diners picker's tiles and stepper bounds.
    Q_PROPERTY(DinersRange diners READ diners CONSTANT)

public:
    using Controller::Controller;

    // Opens the popup; returns its stack entry.
    int open();
    // The table at this row of the shown tables becomes the current one.
    Q_INVOKABLE void chooseTable(int row);
    Q_INVOKABLE void chooseNoTable();
    Q_INVOKABLE void choosePersonNum(int number);
    QString emptyPicture() const;
    DinersRange diners() const { return DinersRange::chooseTable(); }

private:
    int m_dialogId = 0;
};

PLATTIX_QML_SINGLETON(ChooseTableLogic);
