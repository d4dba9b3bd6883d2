#pragma once

#include <cstdint>
#include <string>

// A JSON number held as received: an integer stays an integer, a real stays a real.
struct Num {
    bool isInt = true;
    int64_t i = 0;
    double d = 0;

    static Num ofInt(int64_t value) { return {true, value, 0}; }
    static Num ofReal(double value) { return {false, 0, value}; }

    double toDouble() const { return isInt ? double(i) : d; }
    bool operator==(const Num& other) const {
        return isInt == other.isInt &&
               (isInt ? i == other.i : (d == other.d || (d != d && other.d != other.d)));
    }
};

// The shortest text that reads back as the same value: 12, 12.0, 12.5, 0.30000000000000004, 1e+21.
std::string numberText(double real);
std::string numberText(int64_t integer);
std::string numberText(const Num& number);

// Exactly two decimals of the stored value's exact decimal expansion, an exact half away from zero,
// read back as a number: 0.125 → 0.13, 1.005 → 1.0, 12.345 → 12.35.
double twoDecimalRounding(double value);

// A decimal number text: an integer text gives an integer, anything else a real. False when it is none.
bool parseDecimal(const std::string& text, Num& out);
