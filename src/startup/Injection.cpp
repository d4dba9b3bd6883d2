#include "Injection.h"

#include "core/base/Registry.h"
#include "core/base/RouteHistoryObserver.h"
#include "core/error/ErrorHelper.h"
#include "core/support/ConsoleOutput.h"
#include "core/support/PreferenceStore.h"
#include "startup/AppLifeCycleDelegate.h"

#include <QThreadPool>

QCoro::Task<void> Injection::init() {
    if (!Registry::instance().find<PreferenceStore>()) {
        Registry::instance().put(co_await PreferenceStore::create());
    }
    ErrorHelper::init();
    RouteHistoryObserver::init();
    // Landscape only: a desktop window has no orientation to lock.
    AppLifeCycleDelegate::instance();
    // The trim reads and rewrites up to 100 MB: off the UI thread, with an output of its own.
    QThreadPool::globalInstance()->start([] {
        ErrorHelper::guard("log clean-up",
                           [] { ConsoleOutput(ConsoleOutput::defaultFilePath()).clearUpLogFile(); });
    });
}
