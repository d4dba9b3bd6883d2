#include "LoadingLogic.h"

#include "utils/Log.h"

QCoro::Task<void> LoadingLogic::fetchData() {
    ++m_loadsStarted;
    Log::d(QStringLiteral("LoadingLogic fetchData"));
    co_return;
}
