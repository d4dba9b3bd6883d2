#pragma once

#include <QDateTime>

#include <optional>

// "Now" for the whole program; tests fix it to a chosen instant.
class Clock {
public:
    static QDateTime now();
    static void setFixed(std::optional<QDateTime> fixed);
};
