#pragma once

#include "models/Num.h"

#include <QString>

#include <optional>
#include <string>

namespace soak {

inline qint64 cents(const Num& value) {
    return qRound64(value.toDouble() * 100);
}

inline qint64 cents(const std::optional<Num>& value) {
    return value ? cents(*value) : -1;
}

inline qint64 cents(const std::string& text) {
    bool ok = false;
    const double value = QString::fromStdString(text).toDouble(&ok);
    return ok ? qRound64(value * 100) : -1;
}

inline QString yuan(qint64 amount) {
    return QString::number(amount / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(amount % 100, 2, 10, QLatin1Char('0'));
}

// a × b ÷ d rounded to the nearest whole; nullopt when it lies exactly half-way (the service and the
// program may round such a half either way, so the soak does not ask for it).
inline std::optional<qint64> share(qint64 a, qint64 b, qint64 d) {
    if (d <= 0) {
        return std::nullopt;
    }
    const qint64 twice = 2 * a * b;
    if (twice % d == 0 && (twice / d) % 2 == 1) {
        return std::nullopt;
    }
    return (twice / d + 1) / 2;
}

}  // namespace soak
