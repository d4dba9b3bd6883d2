#include "SettingLogic.h"

#include "flows/StartOfDayLoad.h"

#include "SettingState.h"

void SettingLogic::onInit() {
    // Every start-of-day load reads the printer list anew.
    if (StartOfDayLoad* load = Registry::instance().find<StartOfDayLoad>()) {
        connect(load, &StartOfDayLoad::started, this, &SettingLogic::refreshPrinterDevices);
    }
}

void SettingLogic::refreshPrinterDevices() {
    SettingState& state = Registry::instance().get<SettingState>();
    state.setPrinterDevices({});
    Q_EMIT state.printerDevicesChanged();
}
