#pragma once

#include "ServiceFixture.h"
#include "flows/StartOfDayLoad.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "utils/SpUtil.h"

#include <QCoroTask>

namespace testing {

// A cashier program without views against the stand-in service: log and settings of the test, every
// route and long-lived controller, and a signed-in store whose data was loaded.
class CashierFixture {
public:
    CashierFixture(const QTemporaryDir& dir, const QString& storeName) {
        Log::setFilePath(dir.filePath("app_log.log"));
        openStore(dir.filePath("settings.ini"), storeName);
        m_service = std::make_unique<ServiceFixture>(dir.path());
        Routers::install(Navigator::instance());
        // No readiness steps: the tests start what they need themselves.
        Registry::instance().setAfterNextFrame([](std::function<void()>) {});
    }

    ServiceFixture& service() { return *m_service; }
    ServiceServer& server() { return *m_service->server; }

    // Every long-lived state and controller, as the start-up registers them.
    static void registerAll() { WelcomeBinding::dependencies(); }
    void signIn(const QString& user) { SpUtil::setToken(m_service->login(user)); }
    // Signs in and runs a whole start-of-day load.
    void signInAndLoad(const QString& user) {
        signIn(user);
        QCoro::waitFor(Registry::instance().get<StartOfDayLoad>().fetchData());
    }

private:
    std::unique_ptr<ServiceFixture> m_service;
};

}  // namespace testing
