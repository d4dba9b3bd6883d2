/*
 * Makes existing C++ classes known to QML through small wrapper structs, so the classes themselves
 * need no QML macros. For a singleton, the engine calls the wrapper's static create when the type
 * is first used and takes the object that registered<T>() returns. The two engine arguments go
 * unused. QML code sees the name given in QML_NAMED_ELEMENT, not the wrapper's own name. The last
 * two wrappers have no create, because they describe types rather than shared objects.
 */
#pragma once

// The registry's long-lived states and controllers, handed to QML as singletons: the views see the
// very objects the logic works on.
#include "components/shell/RegistrySingleton.h"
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

// The wrapper is never the object QML works with; QML_FOREIGN points the registration at
// ChooseTableLogic.
struct ChooseTableLogicSingleton {
    Q_GADGET
    QML_FOREIGN(ChooseTableLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(ChooseTableLogic)

public:
    // The public label above is needed: Q_GADGET leaves the access private, and the engine must be
    // able to call create. The engine owns a returned singleton unless C++ ownership is set on it.
    static ChooseTableLogic* create(QQmlEngine*, QJSEngine*) { return registered<ChooseTableLogic>(); }
};

struct DineinLogicSingleton {
    Q_GADGET
    QML_FOREIGN(DineinLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(DineinLogic)

public:
    static DineinLogic* create(QQmlEngine*, QJSEngine*) { return registered<DineinLogic>(); }
};

// State and logic are registered separately, so a view can bind to DineinState by name without
// going through DineinLogic.
struct DineinStateSingleton {
    Q_GADGET
    QML_FOREIGN(DineinState)
    QML_SINGLETON
    QML_NAMED_ELEMENT(DineinState)

public:
    static DineinState* create(QQmlEngine*, QJSEngine*) { return registered<DineinState>(); }
};

struct LayoutLogicSingleton {
    Q_GADGET
    QML_FOREIGN(LayoutLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(LayoutLogic)

public:
    static LayoutLogic* create(QQmlEngine*, QJSEngine*) { return registered<LayoutLogic>(); }
};

struct LayoutStateSingleton {
    Q_GADGET
    QML_FOREIGN(LayoutState)
    QML_SINGLETON
    QML_NAMED_ELEMENT(LayoutState)

public:
    static LayoutState* create(QQmlEngine*, QJSEngine*) { return registered<LayoutState>(); }
};

// Loading has a logic entry only, with no state beside it.
struct LoadingLogicSingleton {
    Q_GADGET
    QML_FOREIGN(LoadingLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(LoadingLogic)

public:
    static LoadingLogic* create(QQmlEngine*, QJSEngine*) { return registered<LoadingLogic>(); }
};

struct LoginLogicSingleton {
    Q_GADGET
    QML_FOREIGN(LoginLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(LoginLogic)

public:
    static LoginLogic* create(QQmlEngine*, QJSEngine*) { return registered<LoginLogic>(); }
};

struct LoginStateSingleton {
    Q_GADGET
    QML_FOREIGN(LoginState)
    QML_SINGLETON
    QML_NAMED_ELEMENT(LoginState)

public:
    static LoginState* create(QQmlEngine*, QJSEngine*) { return registered<LoginState>(); }
};

struct OrderLogicSingleton {
    Q_GADGET
    QML_FOREIGN(OrderLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(OrderLogic)

public:
    static OrderLogic* create(QQmlEngine*, QJSEngine*) { return registered<OrderLogic>(); }
};

// The type passed to registered must match the one in QML_FOREIGN, here OrderState in both.
struct OrderStateSingleton {
    Q_GADGET
    QML_FOREIGN(OrderState)
    QML_SINGLETON
    QML_NAMED_ELEMENT(OrderState)

public:
    static OrderState* create(QQmlEngine*, QJSEngine*) { return registered<OrderState>(); }
};

struct SettingLogicSingleton {
    Q_GADGET
    QML_FOREIGN(SettingLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(SettingLogic)

public:
    static SettingLogic* create(QQmlEngine*, QJSEngine*) { return registered<SettingLogic>(); }
};

struct SettingStateSingleton {
    Q_GADGET
    QML_FOREIGN(SettingState)
    QML_SINGLETON
    QML_NAMED_ELEMENT(SettingState)

public:
    static SettingState* create(QQmlEngine*, QJSEngine*) { return registered<SettingState>(); }
};

struct SnakeLogicSingleton {
    Q_GADGET
    QML_FOREIGN(SnakeLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(SnakeLogic)

public:
    static SnakeLogic* create(QQmlEngine*, QJSEngine*) { return registered<SnakeLogic>(); }
};

struct SnakeStateSingleton {
    Q_GADGET
    QML_FOREIGN(SnakeState)
    QML_SINGLETON
    QML_NAMED_ELEMENT(SnakeState)

public:
    static SnakeState* create(QQmlEngine*, QJSEngine*) { return registered<SnakeState>(); }
};

// As with loading and table choice, only the logic is registered.
struct SwitchCashierModeLogicSingleton {
    Q_GADGET
    QML_FOREIGN(SwitchCashierModeLogic)
    QML_SINGLETON
    QML_NAMED_ELEMENT(SwitchCashierModeLogic)

public:
    static SwitchCashierModeLogic* create(QQmlEngine*, QJSEngine*) {
        return registered<SwitchCashierModeLogic>();
    }
};

// Anonymous: QML can use a ListModel it receives from C++, such as through a property, but cannot
// create one by name.
struct ListModelForeign {
    Q_GADGET
    QML_FOREIGN(ListModel)
    QML_ANONYMOUS
};

// QML can read the enumeration's values through PageKind, while an attempt to create one fails
// with the given text.
struct PageKindForeign {
    Q_GADGET
    QML_FOREIGN(PageKind)
    QML_NAMED_ELEMENT(PageKind)
    QML_UNCREATABLE("an enumeration")
};
