#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"
#include "models/TableArea.h"

#include <QString>

class DineinState;
class LayoutState;

// The table floor's operations.
class DineinLogic : public Controller {
    Q_OBJECT
    // The position of the selected area in the area list; -1 when it is not one of them.
    Q_PROPERTY(int areaRow READ areaRow NOTIFY areaRowChanged)

public:
    using Controller::Controller;
    void onInit() override;

    void changeTableArea(const TableArea& area);
    Q_INVOKABLE void changeTableAreaAt(int row);
    Q_INVOKABLE void changeTableStatus(const QString& status);
    void filterTable();
    int areaRow() const;

Q_SIGNALS:
    void areaRowChanged();

private:
    DineinState& state() const;
    LayoutState& layout() const;
};

PLATTIX_QML_SINGLETON(DineinLogic);
