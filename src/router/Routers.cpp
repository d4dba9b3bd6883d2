/*
 * Maps the names of routes, overlays and layout pages to their QML views, and controls when the
 * objects behind those pages enter and leave the registry. One static table holds the hooks of
 * each page. createRunLongPages() runs the run-long hooks, route() copies the visit and leave
 * hooks into the navigator's entries, and two signals connected there run the hooks for a page
 * shown in the layout and for an ended session. Building the maps makes no page object, as the
 * hooks reach into the registry only when they run.
 */
#include "Routers.h"

#include "WelcomeBinding.h"
#include "core/base/Registry.h"
#include "pages/admin_chart/AdminChartController.h"
#include "pages/chart/ChartController.h"
#include "pages/checkout/CheckoutController.h"
#include "pages/checkout/CheckoutSale.h"
#include "pages/checkout/CheckoutState.h"
#include "pages/choose_table/ChooseTableLogic.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/dinein_order/DineinOrderController.h"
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
#include "pages/switch_cashier_mode/SwitchCashierModeLogic.h"
#include "pages/welcome/WelcomeLogic.h"
#include "session/LayoutState.h"
#include "session/Session.h"

namespace {

QUrl view(const char* path) {
    return QUrl(QStringLiteral("qrc:/Plattix/") + QLatin1String(path));
}

// Replaces the registered T with a new one. The removal has to come first: create() leaves an
// object that is already registered in place, so without it the old controller and its data would
// stay.
template <class T>
void fresh() {
    Registry::instance().remove<T>();
    Registry::instance().create<T>();
}

// A page and what it registers: for the whole run, for each visit of its route, each time the layout
// builds it.
struct Page {
    // Not unique: "settings" and "orderList" have two rows each, so code that looks a page up by
    // name has to walk the whole table and not stop at the first match.
    QString name;  // its route, or the layout page it is
    // An unset hook is an empty std::function, and calling one throws std::bad_function_call; the
    // loops below therefore test each hook before they call or copy it.
    std::function<void()> runLong = {};
    std::function<void()> visit = {};
    std::function<void()> leave = {};
    std::function<void()> shown = {};
    std::function<void()> sessionEnded = {};  // what of the page goes with a login
};

const std::vector<Page>& pages() {
    // The hooks capture this reference and outlive the call. That holds because it names the
    // registry singleton and not a local object.
    Registry& r = Registry::instance();
    // Built once, on the first call. Row order matters for the run-long hooks, which run from top
    // to bottom: the state rows of "settings" and "orderList" stand above the rows that make their
    // controllers.
    static const std::vector<Page> table{
        {QStringLiteral("/login"),
         [&r] {
             r.create<LoginState>();
             r.create<LoginLogic>();
         }},
        {QStringLiteral("settings"), [&r] { r.create<SettingState>(); }},
        {QStringLiteral("orderList"), [&r] { r.create<OrderState>(); }},
        {QStringLiteral("/SwitchMode"), [&r] { r.create<SwitchCashierModeLogic>(); },
         [&r] { r.create<SwitchCashierModeState>(); }, [&r] { r.remove<SwitchCashierModeState>(); }},
        {QStringLiteral("/printQueue"), [&r] { r.create<PrintQueueLogic>(); }},
        {QStringLiteral("/layout"), [&r] { r.create<LayoutLogic>(r.get<LayoutState>()); }},
        {QStringLiteral("/loading"), [&r] { r.create<LoadingLogic>(); }},
        {QStringLiteral("settings"), [&r] { r.create<SettingLogic>(); }},
        {QStringLiteral("/snake"), [&r] { r.create<SnakeLogic>(); }},
        // The checkout's sale outlives its page: an answer about money still finds it.
        {QStringLiteral("/checkout"), [&r] { r.create<CheckoutSale>(); },
         [&r] {
             // The state is made before its controller, and the leave hook below removes them in
             // reverse, so the controller is never registered without its state.
             r.create<CheckoutState>();
             r.create<CheckoutController>();
         },
         [&r] {
             r.remove<CheckoutController>();
             r.remove<CheckoutState>();
         }},
        // The floor lives in the layout's route: it reloads whenever that route is on top again.
        {QStringLiteral("tableFloor"),
         [&r] { r.create<DineinLogic>(); },
         {},
         {},
         [&r] { r.get<DineinLogic>().rebind(Navigator::instance().topPage()); }},
        {QStringLiteral("chooseTable"), [&r] { r.create<ChooseTableLogic>(); }},
        // The history lives in the layout's route too, and takes part in its lifecycle once built.
        {QStringLiteral("orderList"),
         [&r] { r.create<OrderLogic>(); },
         {},
         {},
         [&r] { r.get<OrderLogic>().rebind(Navigator::instance().topPage()); }},
        // The statistics get fresh controllers each time a layout builds them; the old ones go, and their
        // late answers with them.
        {QStringLiteral("dashboard"),
         {},
         {},
         {},
         [] { fresh<ChartController>(); },
         [&r] { r.remove<ChartController>(); }},
        {QStringLiteral("adminChart"),
         {},
         {},
         {},
         [] { fresh<AdminChartController>(); },
         [&r] { r.remove<AdminChartController>(); }},
        {QStringLiteral("/chart"),
         {},
         [] { fresh<ChartController>(); },
         [&r] { r.remove<ChartController>(); }},
        {QStringLiteral("/welcome"),
         {},
         [&r] {
             // The long-lived objects come first, because onReady() of WelcomeLogic may go
             // straight on to "/loading" and fetch StartOfDayLoad from the registry.
             WelcomeBinding::dependencies();
             r.create<WelcomeLogic>();
         },
         [&r] { r.remove<WelcomeLogic>(); }},
        {QStringLiteral("/dineinOrder"),
         {},
         [&r] { r.create<DineinOrderController>(); },
         [&r] { r.remove<DineinOrderController>(); }},
    };
    return table;
}

// The layout pages' names in the table.
QString layoutPageName(int kind) {
    switch (kind) {
        case PageKind::tableFloor:
            return QStringLiteral("tableFloor");
        // The snake page goes by its route name here. Its row has no shown hook, so nothing more
        // happens when the layout builds it.
        case PageKind::snake:
            return QStringLiteral("/snake");
        case PageKind::orderList:
            return QStringLiteral("orderList");
        case PageKind::dashboard:
            return QStringLiteral("dashboard");
        case PageKind::settings:
            return QStringLiteral("settings");
        case PageKind::adminChart:
            return QStringLiteral("adminChart");
        default:
            // No row has an empty name, so an unknown kind runs no hook.
            return QString();
    }
}

// A route's binding and disposal from the table (nothing of its own for a route without them).
RouteEntry route(const char* qml, const QString& name) {
    RouteEntry entry{view(qml), {}, {}};
    for (const Page& page : pages()) {
        // The leave hook is taken only together with a visit hook. "/login" has just a run-long
        // hook, so its entry carries the view alone, while "/SwitchMode" gets both and its state
        // is made and removed with the route.
        if (page.name == name && page.visit) {
            entry.binding = page.visit;
            entry.dispose = page.leave;
        }
    }
    return entry;
}

}  // namespace

// LayoutState must be registered before this runs, since the "/layout" row passes it to the
// LayoutLogic it creates.
void Routers::createRunLongPages() {
    Registry& registry = Registry::instance();
    // Read before the loop, which creates LayoutLogic itself. Asked afterwards, the answer would
    // be the same on every call, and a second call could not be told from the first; connecting
    // again would run each hook twice per signal.
    const bool layoutNew = registry.find<LayoutLogic>() == nullptr;
    for (const Page& page : pages()) {
        if (page.runLong) {
            page.runLong();
        }
    }
    if (layoutNew) {
        LayoutLogic* layout = registry.find<LayoutLogic>();
        // The layout is also the context object, so both connections end when it is destroyed.
        QObject::connect(layout, &LayoutLogic::pageFirstShown, layout,
                         [](PageKind::Kind kind) { layoutPageShown(kind); });
        // Only rows with a sessionEnded hook lose something here, namely the two statistics
        // controllers. The run-long objects stay registered across logins.
        QObject::connect(&Session::instance(), &Session::ended, layout, [] {
            for (const Page& page : pages()) {
                if (page.sessionEnded) {
                    page.sessionEnded();
                }
            }
        });
    }
}

void Routers::layoutPageShown(int kind) {
    const QString name = layoutPageName(kind);
    for (const Page& page : pages()) {
        // All matching rows are tried. For orderList the first row, which makes the state, has no
        // shown hook and is passed over; the second one rebinds OrderLogic to the route now on
        // top. That needs createRunLongPages() to have made OrderLogic.
        if (page.name == name && page.shown) {
            page.shown();
        }
    }
}

// Each name is written twice: the key is the route, the argument to route() finds its hooks in the
// table. If the two differ, the page still gets its view but silently loses its binding and
// disposal.
QHash<QString, RouteEntry> Routers::routePages() {
    return {
        {QStringLiteral("/printTemplateConfig"),
         route("pages/print_template_config/PrintTemplateConfigPage.qml",
               QStringLiteral("/printTemplateConfig"))},
        {QStringLiteral("/SwitchMode"),
         route("pages/switch_cashier_mode/SwitchCashierModePage.qml", QStringLiteral("/SwitchMode"))},
        {QStringLiteral("/snake"), route("pages/snake/SnakePage.qml", QStringLiteral("/snake"))},
        {QStringLiteral("/printQueue"),
         route("pages/print_queue/PrintQueuePage.qml", QStringLiteral("/printQueue"))},
        {QStringLiteral("/chart"), route("pages/chart/ChartPage.qml", QStringLiteral("/chart"))},
        {QStringLiteral("/qrcodeScanner"),
         route("pages/qrcode_scanner/QrcodeScannerPage.qml", QStringLiteral("/qrcodeScanner"))},
        {QStringLiteral("/login"), route("pages/login/LoginPage.qml", QStringLiteral("/login"))},
        {QStringLiteral("/welcome"), route("pages/welcome/WelcomePage.qml", QStringLiteral("/welcome"))},
        {QStringLiteral("/loading"), route("pages/loading/LoadingPage.qml", QStringLiteral("/loading"))},
        {QStringLiteral("/layout"), route("pages/layout/LayoutPage.qml", QStringLiteral("/layout"))},
        {QStringLiteral("/dineinOrder"),
         route("pages/dinein_order/DineinOrderPage.qml", QStringLiteral("/dineinOrder"))},
        {QStringLiteral("/checkout"), route("pages/checkout/CheckoutPage.qml", QStringLiteral("/checkout"))},
    };
}

// The second member is left empty except for chooseTable, whose function fetches ChooseTableLogic
// when it is called, not when this map is built. By then createRunLongPages() must have run.
QHash<QString, Navigator::OverlaySpec> Routers::overlays() {
    return {
        {QStringLiteral("dialog"), {view("components/kit/BrnDialogView.qml"), {}}},
        {QStringLiteral("loading"), {view("components/kit/LoadingOverlay.qml"), {}}},
        {QStringLiteral("pageLoading"), {view("components/kit/BrnPageLoading.qml"), {}}},
        {QStringLiteral("upgrade"), {view("components/kit/UpgradeDialogView.qml"), {}}},
        {QStringLiteral("qrLogin"), {view("pages/login/QrLoginDialog.qml"), {}}},
        {QStringLiteral("safePassword"), {view("pages/layout/SafePasswordPad.qml"), {}}},
        {QStringLiteral("productDialog"), {view("pages/snake/ProductDialog.qml"), {}}},
        {QStringLiteral("personNumber"), {view("pages/snake/PersonNumberDialog.qml"), {}}},
        {QStringLiteral("payPopup"), {view("pages/snake/PayPopup.qml"), {}}},
        {QStringLiteral("discountRate"), {view("pages/checkout/DiscountRateDialog.qml"), {}}},
        {QStringLiteral("openTable"), {view("pages/dinein/OpenTableDialog.qml"), {}}},
        {QStringLiteral("waitingTable"), {view("pages/dinein/WaitingTableDialog.qml"), {}}},
        {QStringLiteral("memberDialog"), {view("pages/snake/MemberDialog.qml"), {}}},
        {QStringLiteral("ticketPreview"), {view("pages/print_queue/TicketPreviewDialog.qml"), {}}},
        {QStringLiteral("wechatBind"), {view("pages/setting/WechatBindDialog.qml"), {}}},
        {QStringLiteral("orderDate"), {view("pages/order/OrderDateDialog.qml"), {}}},
        {QStringLiteral("datePicker"), {view("components/kit/BrnDatePickerView.qml"), {}}},
        {QStringLiteral("refundDish"), {view("pages/order/RefundDishDialog.qml"), {}}},
        {QStringLiteral("chooseTable"),
         {view("pages/choose_table/ChooseTablePage.qml"),
          [] { return Registry::instance().get<ChooseTableLogic>().open(); }}},
    };
}

// A new kind needs its view here and, if it has a shown hook, its name in layoutPageName() too.
// The snake and chart views also serve as routes of their own.
QHash<int, QUrl> Routers::layoutPages() {
    return {
        {PageKind::tableFloor, view("pages/dinein/DineinPage.qml")},
        {PageKind::snake, view("pages/snake/SnakePage.qml")},
        {PageKind::orderList, view("pages/order/OrderPage.qml")},
        {PageKind::dashboard, view("pages/chart/ChartPage.qml")},
        {PageKind::settings, view("pages/setting/SettingPage.qml")},
        {PageKind::adminChart, view("pages/admin_chart/AdminChartPage.qml")},
    };
}

void Routers::install(Navigator& navigator) {
    navigator.setRoutes(routePages());
    navigator.setOverlays(overlays());
    navigator.setLayoutPages(layoutPages());
}
