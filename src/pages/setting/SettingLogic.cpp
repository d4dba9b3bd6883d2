#include "SettingLogic.h"

#include "SettingState.h"

void SettingLogic::refreshPrinterDevices() {
    SettingState& state = Registry::instance().get<SettingState>();
    state.setPrinterDevices({});
    Q_EMIT state.printerDevicesChanged();
}
