#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"

// The settings page's operations.
class SettingLogic : public Controller {
    Q_OBJECT

public:
    using Controller::Controller;
    void onInit() override;

    // Re-reads the printer list. Printers are addressed by their fixed queue names, so the list stays
    // empty.
    void refreshPrinterDevices();
};

PLATTIX_QML_SINGLETON(SettingLogic);
