#pragma once

// Reading the cashier's numbers and working out an order's money, shared by the order and table routes.
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QTime>

#include <cmath>
#include <optional>

namespace values {

// A money text or number of a line; nullopt when it is neither.
inline std::optional<double> money(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

inline double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The value rounded to two decimals, in cents: the exact value of the double, not of its product with 100
// (which may round up to a half), halves away from zero.
inline qint64 twoDecimalCents(double value) {
    if (!std::isfinite(value) || std::abs(value) >= 1e15) {
        return 0;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::abs(value), &exponent);
    // |value| = mantissa * 2^(exponent - 53) exactly; 100 * mantissa stays below 2^60.
    const quint64 scaled = quint64(std::ldexp(fraction, 53)) * 100;
    const int shift = 53 - exponent;
    qint64 rounded = 0;
    if (shift <= 0) {
        rounded = qint64(scaled << -shift);
    } else if (shift < 64) {
        const quint64 half = quint64(1) << (shift - 1);
        const quint64 rest = scaled & ((half << 1) - 1);
        rounded = qint64(scaled >> shift) + (rest >= half ? 1 : 0);
    }
    return value < 0 ? -rounded : rounded;
}

inline double twoDecimalRounding(double value) {
    return double(twoDecimalCents(value)) / 100.0;
}

// A decimal text ("11.25", "10.0") in cents, exactly; nullopt when it is no amount or finer than a cent.
inline std::optional<qint64> decimalCents(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,12})(?:\\.(\\d{1,12}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString decimals = match.captured(2);
    if (decimals.size() > 2 && decimals.mid(2).count(QLatin1Char('0')) != decimals.size() - 2) {
        return std::nullopt;
    }
    return match.captured(1).toLongLong() * 100 +
           decimals.left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
}

// A price as the cashier writes it: "12", "17.5", "8.43".
inline QString moneyText(double value) {
    return QString::number(cents(value), 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// An id as a JSON number or a text of digits.
inline std::optional<qint64> integer(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == std::trunc(number) && std::abs(number) < 9e15 ? std::optional<qint64>(qint64(number))
                                                                       : std::nullopt;
    }
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A count of guests or a table number as the cashier writes it: digits only.
inline std::optional<qint64> digits(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,15}$"));
    return pattern.match(text).hasMatch() ? std::optional<qint64>(text.toLongLong()) : std::nullopt;
}

// A time as the service writes it, yyyyMMddHHmmss, and one that exists.
inline bool stamp(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{14}$"));
    return pattern.match(text).hasMatch() &&
           QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd")).isValid() &&
           QTime::fromString(text.mid(8), QStringLiteral("HHmmss")).isValid();
}

// An order's list total (sell prices) and what its stored lines sell for, in cents.
struct LineTotals {
    qint64 sumCents = 0;
    qint64 payableCents = 0;
};

inline LineTotals lineTotals(const QJsonObject& order) {
    LineTotals totals;
    for (const QJsonValue& value : order.value(QStringLiteral("orderDetailList")).toArray()) {
        const QJsonObject line = value.toObject();
        const double quantity = money(line.value(QStringLiteral("goodsSum"))).value_or(0);
        totals.sumCents +=
            qRound64(money(line.value(QStringLiteral("goodsOrgPrice"))).value_or(0) * quantity * 100);
        totals.payableCents +=
            qRound64(money(line.value(QStringLiteral("goodsAmt"))).value_or(0) * quantity * 100);
    }
    return totals;
}

// The order's totals from its stored lines, whatever a request said. A manual discount was given on the
// lines as they were, so it lapses.
inline void putTotals(QJsonObject& order) {
    const LineTotals totals = lineTotals(order);
    order.insert(QStringLiteral("orderSumAmt"), totals.sumCents / 100.0);
    order.insert(QStringLiteral("discountAmt"), (totals.sumCents - totals.payableCents) / 100.0);
    order.insert(QStringLiteral("orderAmt"), totals.payableCents / 100.0);
    order.insert(QStringLiteral("discountInfo"), QJsonValue::Null);
}

}  // namespace values
