#pragma once

#include "components/shell/RegistrySingleton.h"

#include "session/LayoutState.h"

// The store lives below the views' library; its QML names are declared here, where the QML module is
// compiled, so the views keep LayoutState.xxx and PageKind.xxx.
PLATTIX_QML_SINGLETON(LayoutState);

struct PageKindForeign {
    Q_GADGET
    QML_FOREIGN(PageKind)
    QML_NAMED_ELEMENT(PageKind)
    QML_UNCREATABLE("an enumeration")
};
