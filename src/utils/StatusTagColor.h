#pragma once

#include "models/OrderCodes.h"
#include "res/Themes.h"

#include <QString>

// The colour a status tag is drawn in (the theme's success, warning and danger marks) as a colour name; ""
// for plain text, so a view tells the two apart by the text.
inline QString statusTagColor(TagRole role) {
    const Themes& theme = Themes::instance();
    switch (role) {
        case TagRole::success:
            return theme.statusSuccess().name();
        case TagRole::warning:
            return theme.statusWarning().name();
        case TagRole::danger:
            return theme.statusDanger().name();
        case TagRole::plain:
            break;
    }
    return QString();
}
