#pragma once

#include <utility>

// Runs its action when the scope ends, however it ends (also by an exception or a coroutine's return).
template <class Action>
class ScopeGuard {
public:
    explicit ScopeGuard(Action action) : m_action(std::move(action)) {}
    ~ScopeGuard() {
        if (m_armed) {
            m_action();
        }
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    // The action is no longer due.
    void dismiss() { m_armed = false; }

private:
    Action m_action;
    bool m_armed = true;
};
