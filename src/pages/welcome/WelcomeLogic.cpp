#include "WelcomeLogic.h"

#include "components/ScreenUtil.h"
#include "core/base/Navigator.h"
#include "core/error/ErrorHelper.h"
#include "flows/StartOfDayLoad.h"
#include "utils/SpUtil.h"

void WelcomeLogic::onReady() {
    // Orientation locks mean nothing on a desktop; the scaling follows the window by itself.
    jumpHomePage();
}

void jumpHomePage() {
    const QString token = SpUtil::getToken();
    if (token.isEmpty()) {
        Navigator::instance().replaceAll(QStringLiteral("/login"));
        return;
    }
    Navigator::instance().replaceAll(QStringLiteral("/loading"));
    Registry::instance().get<StartOfDayLoad>().start();
}
