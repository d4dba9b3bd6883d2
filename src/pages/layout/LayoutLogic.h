#pragma once

#include "LayoutState.h"
#include "components/shell/RegistrySingleton.h"

#include <QtQml/qqmlregistration.h>

// The main layout's operations; works on the shared LayoutState.
class LayoutLogic : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    PLATTIX_REGISTRY_SINGLETON(LayoutLogic)

public:
    explicit LayoutLogic(LayoutState& state) : m_state(state) {}

    LayoutState& state() const { return m_state; }
    void onReady() override;

private:
    LayoutState& m_state;
};
