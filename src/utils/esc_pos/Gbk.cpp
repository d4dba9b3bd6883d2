#include "Gbk.h"

#include <array>

namespace {

#include "GbkTable.inc"

// The checked-in table goes from code to unit; the encoder needs the other way, built once.
const std::array<uint16_t, 0x10000>& codes() {
    static const std::array<uint16_t, 0x10000> table = [] {
        std::array<uint16_t, 0x10000> entries{};
        for (uint16_t unit = 0; unit < 0x80; ++unit) {
            entries[unit] = unit;
        }
        int index = 0;
        for (uint16_t lead = 0x81; lead <= 0xFE; ++lead) {
            for (uint16_t trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail != 0x7F) {
                    entries[kGbkDoubleByte[index++]] = uint16_t(lead << 8 | trail);
                }
            }
        }
        for (const auto& [byte, unit] : kGbkSingleByte) {
            entries[unit] = byte;
        }
        return entries;
    }();
    return table;
}

}  // namespace

uint16_t Gbk::code(char16_t unit) {
    return codes()[unit];
}
