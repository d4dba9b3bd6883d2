#include "Injection.h"

#include "core/base/Registry.h"
#include "core/base/RouteHistoryObserver.h"
#include "core/error/ErrorHelper.h"
#include "core/support/ConsoleOutput.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "startup/AppLifeCycleDelegate.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

// A logout just before closing the window must still reach the keyring; a keyring that does not answer
// must not keep the program from ending.
void awaitKeyringAtQuit() {
    static bool hooked = false;
    auto* app = QCoreApplication::instance();
    if (hooked || !app) {
        return;
    }
    hooked = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        PreferenceStore* store = Registry::instance().find<PreferenceStore>();
        if (store && !store->secrets().flush(SecretStore::kQuitBoundMs)) {
            Log::d(QStringLiteral("退出时系统密钥库还有未完成的写入或删除"));
        }
    });
}

}  // namespace

QCoro::Task<void> Injection::init() {
    if (!Registry::instance().find<PreferenceStore>()) {
        // The keyring answers in the background: the window does not wait for it, the first page does.
        Registry::instance().put(PreferenceStore::open());
    }
    awaitKeyringAtQuit();
    ErrorHelper::init();
    RouteHistoryObserver::init();
    // Landscape only: a desktop window has no orientation to lock.
    AppLifeCycleDelegate::instance();
    // The trim reads and rewrites up to 100 MB: off the UI thread, with an output of its own.
    QThreadPool::globalInstance()->start([] {
        ErrorHelper::guard("log clean-up",
                           [] { ConsoleOutput(ConsoleOutput::defaultFilePath()).clearUpLogFile(); });
    });
    co_return;
}
