#pragma once

#include "LayoutState.h"
#include "core/base/Registry.h"

// The main layout's operations; works on the shared LayoutState.
class LayoutLogic : public Controller {
    Q_OBJECT

public:
    explicit LayoutLogic(LayoutState& state) : m_state(state) {}

    LayoutState& state() const { return m_state; }
    void onReady() override;

private:
    LayoutState& m_state;
};
