#pragma once

#include <QString>

// One entry of the navigator's stack: a page route or a modal overlay (dialog, popup, loading).
struct RouteRef {
    int id = 0;
    QString name;

    bool isNull() const { return id == 0; }
    bool operator==(const RouteRef& other) const { return id == other.id; }
};
