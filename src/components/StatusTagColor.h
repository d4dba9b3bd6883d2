#pragma once

#include "models/OrderCodes.h"

#include <QString>

// The colour a status tag is drawn in (success green, warning orange, danger red); "" for plain text.
inline QString statusTagColor(TagRole role) {
    switch (role) {
        case TagRole::success:
            return QStringLiteral("#43A047");
        case TagRole::warning:
            return QStringLiteral("#FB8C00");
        case TagRole::danger:
            return QStringLiteral("#E53935");
        case TagRole::plain:
            break;
    }
    return QString();
}
