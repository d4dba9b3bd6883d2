/*
 * Ties the loading page to the shared StartOfDayLoad: becoming ready starts the load, and the
 * counters, the decode time and the query helpers are handed straight through. The class keeps no
 * load state of its own, so cancel() changes the route and does not touch the load.
 */
#include "LoadingLogic.h"

#include "core/base/Navigator.h"
#include "core/support/Log.h"
#include "flows/StartOfDayLoad.h"
#include "http/OrderApi.h"
#include "utils/ToastUtil.h"

void LoadingLogic::onInit() {
    // With this as the context object, Qt drops the connection when this object is destroyed.
    connect(&load(), &StartOfDayLoad::noStore, this, [] {
        Navigator::instance().replaceAll(QStringLiteral("/login"));
        ToastUtil::showToast(QStringLiteral("请使用门店账号登录"));
    });
}

void LoadingLogic::onReady() {
    startLoad();
    Log::d(QStringLiteral("loading logic init"));
}

StartOfDayLoad& LoadingLogic::load() const {
    return Registry::instance().get<StartOfDayLoad>();
}

void LoadingLogic::startLoad() {
    load().start();
}

QCoro::Task<void> LoadingLogic::fetchData() {
    return load().fetchData();
}

void LoadingLogic::cancel() {
    Navigator::instance().replace(QStringLiteral("/layout"));
}

int LoadingLogic::loadsStarted() const {
    return load().loadsStarted();
}

int LoadingLogic::loadsRunning() const {
    return load().loadsRunning();
}

qint64 LoadingLogic::decodeNs() const {
    return load().decodeNs();
}

QString LoadingLogic::zeroPadding(int n) {
    return OrderApi::zeroPadding(n);
}

QString LoadingLogic::orderQuery(int pageSize, const QDateTime& now) {
    return OrderApi::recentQuery(pageSize, now);
}
