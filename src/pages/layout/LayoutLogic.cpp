#include "LayoutLogic.h"

#include "utils/Log.h"

void LayoutLogic::onReady() {
    Log::d(QStringLiteral("LayoutLogic onReady"));
}
