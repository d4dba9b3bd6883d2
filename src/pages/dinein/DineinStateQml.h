#pragma once

#include "components/shell/RegistrySingleton.h"

#include "session/DineinState.h"

// The floor's state lives below the views' library; its QML singleton is declared where the QML module
// is compiled.
PLATTIX_QML_SINGLETON(DineinState);
