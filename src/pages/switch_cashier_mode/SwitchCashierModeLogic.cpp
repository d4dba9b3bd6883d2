#include "SwitchCashierModeLogic.h"

#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "flows/StartOfDayLoad.h"
#include "http/StoreApi.h"
#include "session/Session.h"
#include "utils/ToastUtil.h"

#include <QPointer>

namespace {

const QString kRoute = QStringLiteral("/SwitchMode");

}  // namespace

void SwitchCashierModeLogic::setSwitching(bool switching) {
    if (m_switching != switching) {
        m_switching = switching;
        Q_EMIT switchingChanged();
    }
}

void SwitchCashierModeLogic::changeCashierMode(const QString& mode) {
    if (m_switching || (mode != QLatin1String("table") && mode != QLatin1String("snake"))) {
        return;
    }
    ErrorHelper::spawn(switchMode(mode), "cashier mode");
}

QCoro::Task<void> SwitchCashierModeLogic::switchMode(QString mode) {
    setSwitching(true);
    const int loading = ToastUtil::showLoading(QStringLiteral("初始化中"));
    const int page = Navigator::instance().topPage().id;
    QPointer<SwitchCashierModeLogic> self(this);
    const ApiResult<Done> result = co_await StoreApi::setConfig(QStringLiteral("cashierMode"), mode);
    if (!self) {
        co_return;
    }
    setSwitching(false);
    Navigator& navigator = Navigator::instance();
    // Only the mode page that asked goes on (a lost login has taken the cashier elsewhere meanwhile).
    const bool current = navigator.isOpen(loading) && navigator.topPage().id == page;
    ToastUtil::hideLoading(loading);
    if (!current) {
        co_return;
    }
    if (!result) {
        ToastUtil::showToast(result.message.isEmpty() ? QStringLiteral("切换失败") : result.message);
        co_return;
    }
    ToastUtil::showToast(QStringLiteral("切换成功"));
    // Another mode's cart and table must not be sold on: the store starts as after a login.
    Session::instance().end(Session::End::modeChange);
    navigator.replaceAll(QStringLiteral("/loading"));
    Registry::instance().get<StartOfDayLoad>().start();
}

SwitchCashierModeState::SwitchCashierModeState(QObject* parent) : QObject(parent) {
    Log::d(QStringLiteral("loading view oncreate"));
    // The route is pushed after its binding made this: take its hooks once it is there.
    QMetaObject::invokeMethod(
        this, [this] { didChangeDependencies(Navigator::instance().pageNamed(kRoute)); },
        Qt::QueuedConnection);
}

// Calls dispose() here, while this object's QObject and PageStateMixin parts still exist.
SwitchCashierModeState::~SwitchCashierModeState() {
    dispose();
    Log::d(QStringLiteral("loading view onDestroy"));
}

void SwitchCashierModeState::onPause() {
    Log::d(QStringLiteral("loading view onPause"));
}
