/*
 * Fills the Registry with the states and controllers that the pages share. LoginState,
 * LayoutState, SnakeState, DineinState, SettingState and OrderState are each created before the
 * controller of the same page, and that order should be kept when adding a pair.
 */
#include "WelcomeBinding.h"

#include "core/base/Registry.h"
#include "pages/choose_table/ChooseTableLogic.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/dinein/DineinState.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/layout/LayoutState.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/login/LoginState.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "pages/setting/SettingLogic.h"
#include "pages/setting/SettingState.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "pages/switch_cashier_mode/SwitchCashierModeLogic.h"
#include "utils/Log.h"

void WelcomeBinding::dependencies() {
    Log::d(QStringLiteral("WelcomeBinding dependencies"));
    Registry& registry = Registry::instance();
    registry.create<LoginState>();
    registry.create<LoginLogic>();
    // The pointer is kept because LayoutLogic is constructed from this object, so the state has to
    // be created before it.
    LayoutState* layoutState = registry.create<LayoutState>();
    registry.create<SnakeState>();
    registry.create<DineinState>();
    registry.create<SettingState>();
    registry.create<OrderState>();
    registry.create<SwitchCashierModeLogic>();
    registry.create<LayoutLogic>(*layoutState);
    registry.create<LoadingLogic>();
    registry.create<SettingLogic>();
    registry.create<SnakeLogic>();
    registry.create<DineinLogic>();
    registry.create<ChooseTableLogic>();
    registry.create<OrderLogic>();
}
