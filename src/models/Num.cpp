/*
 * Turns numbers into text, rounds values to two decimals and parses decimal texts. numberText
 * keeps integers and reals apart, since a finite real shows a point or an exponent. parseDecimal
 * is its counterpart and picks the kind of Num from the form of the text. The rounding works on
 * decimal digits, because double arithmetic would bring in errors of its own.
 */
#include "Num.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

std::string numberText(int64_t integer) {
    return std::to_string(integer);
}

std::string numberText(double real) {
    if (std::isnan(real)) {
        return "NaN";
    }
    if (std::isinf(real)) {
        return real > 0 ? "Infinity" : "-Infinity";
    }
    if (real == 0) {
        // Both zeros compare equal to 0, so the sign bit is needed to tell them apart.
        return std::signbit(real) ? "-0.0" : "0.0";
    }
    char buffer[64];
    // The bound keeps the cast to int64_t in range and the text short of exponent form.
    if (std::fabs(real) < 1e15 && real == std::trunc(real)) {
        // Whole numbers (quantities, whole yuan) are their integer digits and ".0".
        const auto whole = std::to_chars(buffer, buffer + sizeof buffer, int64_t(real));
        std::string text;
        text.reserve(size_t(whole.ptr - buffer) + 2);
        text.append(buffer, whole.ptr);
        text += ".0";
        return text;
    }
    if (std::fabs(real) >= 1e-6 && std::fabs(real) < 1e15) {
        // Below 10^15 the shortest fixed form already is the service's form, short of a ".0".
        const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::fixed);
        std::string text(buffer, fixed.ptr);
        if (text.find('.') == std::string::npos) {
            text += ".0";
        }
        return text;
    }
    // Shortest round-trip digits, then laid out as the service's clients print doubles.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    const bool negative = sci[0] == '-';
    if (negative) {
        sci.erase(0, 1);
    }
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    // Leaves the bare digits: "1.5e+16" becomes "15", with the exponent 16 kept separately.
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // The exponent is padded to two digits, as in "1.5e-07"; atoi drops the padding and gives -7.
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string text;
    const double magnitude = std::fabs(real);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        const int pointAt = exponent + 1;  // digits before the point
        if (pointAt <= 0) {
            text = "0.";
            text.append(size_t(-pointAt), '0');
            text += digits;
        } else if (size_t(pointAt) >= digits.size()) {
            // 1.5e16 has the digits "15" and 17 places before the point, so 15 zeros and ".0"
            // follow.
            text = digits + std::string(size_t(pointAt) - digits.size(), '0') + ".0";
        } else {
            // 1234567890123456.5 has 17 digits and pointAt 16, so the point goes before the last
            // digit.
            text = digits.substr(0, size_t(pointAt)) + "." + digits.substr(size_t(pointAt));
        }
    } else {
        // Exponent form: 1.5e-7 gives "1.5e-7", and 1e21 with its single digit gives "1e+21"
        // without a point.
        text = digits.substr(0, 1);
        if (digits.size() > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exponent));
    }
    return negative ? std::string(1, '-').append(text) : text;
}

std::string numberText(const Num& number) {
    return number.isInt ? numberText(number.i) : numberText(number.d);
}

double twoDecimalRounding(double value) {
    // Beyond 2^53 a double holds no fractions: nothing to round.
    if (!std::isfinite(value) || std::fabs(value) >= 9007199254740992.0) {
        return value;
    }
    // The exact decimal expansion: the third decimal decides, a 5 rounds away from zero.
    char exact[512];
    // The absolute value is used so that halves round away from zero on both sides. Below 2^53
    // there are at most 16 digits before the point, so the text fits the buffer.
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
    char* point = std::strchr(exact, '.');
    // Has to be read before the text is cut at this place. 0.125 shows a 5 and goes up; 1.005 is
    // stored slightly below its name, shows a 4 and stays 1.0.
    const bool up = point[3] >= '5';
    point[3] = '\0';
    double rounded = std::strtod(exact, nullptr);
    if (up) {
        // Adding in whole hundredths keeps the text exact: work on the digits as an integer.
        const std::string whole(exact, point);
        // 0.125 gives 0 * 100 + 12 + 1 = 13, read back as 0.13. Carries work by themselves: 1.999
        // gives 100 + 99 + 1 = 200, so 2.00.
        const long long hundredths = std::atoll(whole.c_str()) * 100 + std::atoll(point + 1) + 1;
        char text[64];
        std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
        rounded = std::strtod(text, nullptr);
    }
    return value < 0 ? -rounded : rounded;
}

// Checks the whole shape first (blanks, sign, digits, fraction, exponent) and converts afterwards,
// so strtod never sees forms it would accept beyond these, such as "inf" or "0x10". out is written
// only on success.
bool parseDecimal(const std::string& raw, Num& out) {
    size_t begin = 0;
    size_t end = raw.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(raw[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(raw[end - 1]))) {
        --end;
    }
    const std::string text = raw.substr(begin, end - begin);
    if (text.empty()) {
        return false;
    }
    size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    size_t digits = 0;
    // Stays true until a point or an exponent appears: "12" is an integer, "12.0" and "1e3" are
    // reals.
    bool integer = true;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        integer = false;
        ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" fail.
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        integer = false;
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        size_t expDigits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            ++expDigits;
        }
        // An exponent needs at least one digit: "1e" and "1e+" are refused.
        if (expDigits == 0) {
            return false;
        }
    }
    if (at != text.size()) {
        return false;
    }
    if (integer) {
        int64_t value = 0;
        // std::from_chars accepts a minus sign but no plus sign.
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        const auto result = std::from_chars(first, text.data() + text.size(), value);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size()) {
            out = Num::ofInt(value);
            return true;
        }
    }
    // Integer texts too large for int64_t also end here: "9223372036854775808" becomes a real, not
    // an error.
    out = Num::ofReal(std::strtod(text.c_str(), nullptr));
    return true;
}
