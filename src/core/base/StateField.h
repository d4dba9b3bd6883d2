#pragma once

#include <QtGlobal>

// An observable field of a state object: getter, setter that signals only on a change, and the member.
#define PLATTIX_STATE_FIELD(Type, name, Setter) \
public:                                         \
    const Type& name() const {                  \
        return m_##name;                        \
    }                                           \
    void Setter(const Type& value) {            \
        if (m_##name == value) {                \
            return;                             \
        }                                       \
        m_##name = value;                       \
        Q_EMIT name##Changed();                 \
    }                                           \
                                                \
private:                                        \
    Type m_##name
