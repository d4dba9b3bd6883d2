#include "Routers.h"

#include "WelcomeBinding.h"
#include "core/base/Registry.h"
#include "pages/chart/ChartController.h"
#include "pages/checkout/CheckoutController.h"
#include "pages/checkout/CheckoutState.h"
#include "pages/choose_table/ChooseTableLogic.h"
#include "pages/dinein_order/DineinOrderController.h"
#include "pages/switch_cashier_mode/SwitchCashierModeLogic.h"
#include "pages/welcome/WelcomeLogic.h"
#include "session/LayoutState.h"

namespace {

QUrl view(const char* path) {
    return QUrl(QStringLiteral("qrc:/Plattix/") + QLatin1String(path));
}

}  // namespace

// The bindings of "/snake", "/login", "/loading" and "/layout" register nothing of their own: the
// start-up binding registered all they need.
QHash<QString, RouteSpec> Routers::routePages() {
    return {
        {QStringLiteral("/printTemplateConfig"),
         {view("pages/print_template_config/PrintTemplateConfigPage.qml"), {}, {}}},
        {QStringLiteral("/SwitchMode"),
         {view("pages/switch_cashier_mode/SwitchCashierModePage.qml"),
          [] { Registry::instance().create<SwitchCashierModeState>(); },
          [] { Registry::instance().remove<SwitchCashierModeState>(); }}},
        {QStringLiteral("/snake"), {view("pages/snake/SnakePage.qml"), {}, {}}},
        {QStringLiteral("/printQueue"), {view("pages/print_queue/PrintQueuePage.qml"), {}, {}}},
        {QStringLiteral("/chart"),
         {view("pages/chart/ChartPage.qml"),
          [] {
              Registry::instance().remove<ChartController>();
              Registry::instance().create<ChartController>();
          },
          [] { Registry::instance().remove<ChartController>(); }}},
        {QStringLiteral("/qrcodeScanner"), {view("pages/qrcode_scanner/QrcodeScannerPage.qml"), {}, {}}},
        {QStringLiteral("/login"), {view("pages/login/LoginPage.qml"), {}, {}}},
        {QStringLiteral("/welcome"),
         {view("pages/welcome/WelcomePage.qml"),
          [] {
              WelcomeBinding::dependencies();
              Registry::instance().create<WelcomeLogic>();
          },
          [] { Registry::instance().remove<WelcomeLogic>(); }}},
        {QStringLiteral("/loading"), {view("pages/loading/LoadingPage.qml"), {}, {}}},
        {QStringLiteral("/layout"), {view("pages/layout/LayoutPage.qml"), {}, {}}},
        {QStringLiteral("/dineinOrder"),
         {view("pages/dinein_order/DineinOrderPage.qml"),
          [] { Registry::instance().create<DineinOrderController>(); },
          [] { Registry::instance().remove<DineinOrderController>(); }}},
        {QStringLiteral("/checkout"),
         {view("pages/checkout/CheckoutPage.qml"),
          [] {
              Registry::instance().create<CheckoutState>();
              Registry::instance().create<CheckoutController>();
          },
          [] {
              Registry::instance().remove<CheckoutController>();
              Registry::instance().remove<CheckoutState>();
          }}},
    };
}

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
