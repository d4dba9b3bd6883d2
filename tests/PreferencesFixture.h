#pragma once

#include "TestSupport.h"
#include "core/support/PreferenceStore.h"
#include "utils/SpUtil.h"

#include <QCoroTask>

namespace testing {

// A preference store on a settings file of the test's own, registered as the program would.
inline PreferenceStore& openStore(const QString& settingsFile, const QString& secretService) {
    Registry::instance().clear();
    auto store = QCoro::waitFor(PreferenceStore::create(settingsFile, secretService));
    return *Registry::instance().put(std::move(store));
}

inline void settle(PreferenceStore& store) {
    QCoro::waitFor(store.secrets().settle());
}

}  // namespace testing
