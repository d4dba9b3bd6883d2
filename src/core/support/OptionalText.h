#pragma once

#include <QString>

#include <optional>
#include <string>

// A record's optional text as the screen shows it: empty when absent.
inline QString optionalText(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}
