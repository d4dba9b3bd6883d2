#include "WelcomeBinding.h"

#include "components/kit/BrnPrompts.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/support/Log.h"
#include "flows/Cart.h"
#include "flows/CartJournal.h"
#include "flows/StartOfDayLoad.h"
#include "http/HttpApi.h"
#include "pages/admin_chart/AdminChartController.h"
#include "pages/chart/ChartController.h"
#include "pages/checkout/CheckoutSale.h"
#include "pages/choose_table/ChooseTableLogic.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/login/LoginState.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "pages/print_queue/PrintQueueLogic.h"
#include "pages/setting/SettingLogic.h"
#include "pages/setting/SettingState.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "pages/switch_cashier_mode/SwitchCashierModeLogic.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "session/Session.h"
#include "utils/PrintQueue.h"
#include "utils/SpUtil.h"
#include "utils/ToastUtil.h"

void WelcomeBinding::connectRequests() {
    // The request layer knows neither the navigator nor the toasts: an expired login and the network
    // notices reach them from here.
    static const bool connected = [] {
        HttpEvents& events = HttpEvents::instance();
        QObject::connect(&events, &HttpEvents::loginExpired, &events, [](const QString& message) {
            Session::instance().end(Session::End::expired);
            Navigator::instance().replaceAll(QStringLiteral("/login"));
            // Said once, whichever request found out: the pages' own answers belong to the ended login.
            ToastUtil::showToast(message.isEmpty() ? QStringLiteral("登录已过期，请重新登录") : message);
        });
        // What lives below the session layer, or is made anew with its page, is reset from here.
        QObject::connect(&Session::instance(), &Session::ended, &events, [] {
            PrintQueue::instance().clear();
            Registry::instance().remove<ChartController>();
            Registry::instance().remove<AdminChartController>();
        });
        QObject::connect(&events, &HttpEvents::notice, &events,
                         [](const QString& text) { ToastUtil::showToast(text); });
        return true;
    }();
    Q_UNUSED(connected);
}

namespace {

// The counter's sale on disk reads the table and the user from the shared working state.
CartJournal::Context cartJournalContext() {
    const auto layout = [] { return Registry::instance().find<LayoutState>(); };
    CartJournal::Context context;
    context.table = [layout] { return layout() ? layout()->currentTable() : TableStatus::empty(); };
    context.setTable = [layout](const TableStatus& table) {
        if (LayoutState* state = layout()) {
            state->setCurrentTable(table);
        }
    };
    context.userName = [layout] { return layout() ? layout()->userName() : QString(); };
    context.storeCd = [layout] { return layout() ? layout()->storeCd() : QString(); };
    context.nickName = [layout] { return layout() ? layout()->nickName() : QString(); };
    context.catalogue = [layout]() -> const std::vector<Product>* {
        return layout() ? &layout()->goodsList().items() : nullptr;
    };
    return context;
}

}  // namespace

void WelcomeBinding::dependencies() {
    Log::d(QStringLiteral("WelcomeBinding dependencies"));
    connectRequests();
    // Before any flow asks: the flows' dialogs are the kit's. Never destroyed, as a flow torn down with the
    // registry at exit may still ask.
    static BrnPrompts* const prompts = new BrnPrompts;
    Prompts::install(prompts);
    Registry& registry = Registry::instance();
    registry.create<StartOfDayLoad>();
    registry.create<LoginState>();
    registry.create<LoginLogic>();
    LayoutState* layoutState = registry.create<LayoutState>();
    SnakeState* snakeState = registry.create<SnakeState>();
    registry.create<Cart>(*snakeState);
    registry.create<DineinState>();
    registry.create<SettingState>();
    registry.create<OrderState>();
    registry.create<SwitchCashierModeLogic>();
    registry.create<PrintQueueLogic>();
    registry.create<LayoutLogic>(*layoutState);
    registry.create<LoadingLogic>();
    registry.create<SettingLogic>();
    SnakeLogic* snake = registry.create<SnakeLogic>();
    CheckoutSale* checkoutSale = registry.create<CheckoutSale>();
    const bool journalNew = registry.find<CartJournal>() == nullptr;
    CartJournal* journal = registry.create<CartJournal>(registry.get<Cart>(), cartJournalContext());
    if (journalNew) {
        journal->watchLoad(registry.get<StartOfDayLoad>());
        journal->watchPayments(*snake->pay());
        journal->watchHeldPayments(checkoutSale->payment());
        QObject::connect(layoutState, &LayoutState::currentTableChanged, journal, &CartJournal::noteChange);
    }
    const bool floorNew = registry.find<DineinLogic>() == nullptr;
    DineinLogic* floor = registry.create<DineinLogic>();
    if (floorNew) {
        // The floor lives in the layout's route: it reloads whenever that route is on top again.
        QObject::connect(registry.find<LayoutLogic>(), &LayoutLogic::pageFirstShown, floor,
                         [floor](PageKind::Kind kind) {
                             if (kind == PageKind::tableFloor) {
                                 floor->rebind(Navigator::instance().topPage());
                             }
                         });
    }
    registry.create<ChooseTableLogic>();
    if (floorNew) {
        // The statistics pages get fresh controllers each time a layout builds them; the old ones go, and
        // their late answers with them.
        QObject::connect(registry.find<LayoutLogic>(), &LayoutLogic::pageFirstShown, floor,
                         [](PageKind::Kind kind) {
                             Registry& shared = Registry::instance();
                             if (kind == PageKind::dashboard) {
                                 shared.remove<ChartController>();
                                 shared.create<ChartController>();
                             } else if (kind == PageKind::adminChart) {
                                 shared.remove<AdminChartController>();
                                 shared.create<AdminChartController>();
                             }
                         });
    }
    const bool ordersNew = registry.find<OrderLogic>() == nullptr;
    OrderLogic* orders = registry.create<OrderLogic>();
    if (ordersNew) {
        // The history lives in the layout's route too, and takes part in its lifecycle once built.
        QObject::connect(registry.find<LayoutLogic>(), &LayoutLogic::pageFirstShown, orders,
                         [orders](PageKind::Kind kind) {
                             if (kind == PageKind::orderList) {
                                 orders->rebind(Navigator::instance().topPage());
                             }
                         });
    }
}
