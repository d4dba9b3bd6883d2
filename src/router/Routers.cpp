#include "Routers.h"

#include "core/base/Registry.h"
#include "pages/welcome/WelcomeBinding.h"
#include "pages/welcome/WelcomeLogic.h"

namespace {

QUrl view(const char* path) {
    return QUrl(QStringLiteral("qrc:/Plattix/pages/") + QLatin1String(path));
}

}  // namespace

// The bindings of "/snake", "/login", "/loading" and "/layout" register nothing of their own: the
// start-up binding registered all they need.
QHash<QString, RouteSpec> Routers::routePages() {
    return {
        {QStringLiteral("/printTemplateConfig"),
         {view("print_template_config/PrintTemplateConfigPage.qml"), {}, {}}},
        {QStringLiteral("/SwitchMode"), {view("switch_cashier_mode/SwitchCashierModePage.qml"), {}, {}}},
        {QStringLiteral("/snake"), {view("snake/SnakePage.qml"), {}, {}}},
        {QStringLiteral("/chart"), {view("chart/ChartPage.qml"), {}, {}}},
        {QStringLiteral("/qrcodeScanner"), {view("qrcode_scanner/QrcodeScannerPage.qml"), {}, {}}},
        {QStringLiteral("/login"), {view("login/LoginPage.qml"), {}, {}}},
        {QStringLiteral("/welcome"),
         {view("welcome/WelcomePage.qml"),
          [] {
              WelcomeBinding::dependencies();
              Registry::instance().create<WelcomeLogic>();
          },
          [] { Registry::instance().remove<WelcomeLogic>(); }}},
        {QStringLiteral("/loading"), {view("loading/LoadingPage.qml"), {}, {}}},
        {QStringLiteral("/layout"), {view("layout/LayoutPage.qml"), {}, {}}},
        {QStringLiteral("/dineinOrder"), {view("dinein_order/DineinOrderPage.qml"), {}, {}}},
        {QStringLiteral("/checkout"), {view("checkout/CheckoutPage.qml"), {}, {}}},
    };
}
