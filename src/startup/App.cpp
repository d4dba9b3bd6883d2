#include "App.h"

#include "Injection.h"
#include "components/ScreenUtil.h"
#include "core/base/AppEnv.h"
#include "core/base/NavigationHistoryObserver.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "res/Themes.h"
#include "router/Routers.h"
#include "utils/LocaleOptions.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

namespace {

void prepareWindow(QQuickWindow* window) {
    window->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    if (window->windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized)) {
        window->setWindowStates(Qt::WindowNoState);
    }
    window->resize(1500, 1000);
    window->setColor(Qt::transparent);
    window->setTitle(QStringLiteral("Plattix"));
    window->show();
    window->requestActivate();
}

void followWindowSize(QQuickWindow* window) {
    auto update = [window] { ScreenUtil::instance().setSize(window->width(), window->height()); };
    QObject::connect(window, &QQuickWindow::widthChanged, window, update);
    QObject::connect(window, &QQuickWindow::heightChanged, window, update);
    update();
}

// "Right after the next frame": the window's next swap, or a second later when nothing is drawn.
void hookFrames(QQuickWindow* window) {
    QPointer<QQuickWindow> guard(window);
    Registry::instance().setAfterNextFrame([guard](std::function<void()> task) {
        auto shared = std::make_shared<std::function<void()>>(std::move(task));
        auto run = [shared] {
            if (*shared) {
                auto once = std::move(*shared);
                *shared = nullptr;
                once();
            }
        };
        if (guard) {
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(guard, &QQuickWindow::frameSwapped, guard, [connection, run] {
                QObject::disconnect(*connection);
                QTimer::singleShot(0, run);
            });
            guard->update();
        }
        QTimer::singleShot(1000, run);
    });
}

}  // namespace

QCoro::Task<void> App::initApp(QQmlApplicationEngine& engine) {
    setAppEnv(Env::beta);
    co_await Injection::init();
    runApp(engine);
    // The first page depends on the stored token: it waits for the keyring, which the store bounds.
    co_await Registry::instance().get<PreferenceStore>().secrets().whenLoaded();
    // The welcome route's binding registers every long-lived state and controller.
    Navigator::instance().push(QStringLiteral("/welcome"));
}

void App::runApp(QQmlApplicationEngine& engine) {
    Themes::instance().refresh();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    LocaleOptions::getDefault();

    Navigator& navigator = Navigator::instance();
    Routers::install(navigator);
    navigator.attachObserver(&NavigationHistoryObserver::instance());

    QQuickWindow::setDefaultAlphaBuffer(true);
    // One look on every platform: the kit draws its own colours over the plain style.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    // The module's files sit under qrc:/Plattix; views in its sub-folders import it from there.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Plattix/Main.qml")));
    QQuickWindow* main = window(engine);
    if (main) {
        hookFrames(main);
        followWindowSize(main);
        prepareWindow(main);
    } else {
        Log::d(QStringLiteral("主窗口无法创建"));
    }
}

QQuickWindow* App::window(QQmlApplicationEngine& engine) {
    const auto roots = engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}
