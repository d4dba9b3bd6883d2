/*
 * Converts single UTF-16 units to GBK codes and back, with 0 as the answer when there is no
 * counterpart. Both directions rest on the same included tables: unit computes an index into them,
 * while code reads a reverse table built on first use.
 */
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
        // index follows the table's order, lead by lead, and must skip 0x7F just as unit does, or
        // every later entry shifts.
        int index = 0;
        for (uint16_t lead = 0x81; lead <= 0xFE; ++lead) {
            for (uint16_t trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail != 0x7F) {
                    entries[kGbkDoubleByte[index++]] = uint16_t(lead << 8 | trail);
                }
            }
        }
        // Written last, so a single-byte code replaces a two-byte one for the same unit.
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

char16_t Gbk::unit(uint16_t code) {
    if (code < 0x80) {
        return char16_t(code);
    }
    if (code <= 0xFF) {
        for (const auto& [byte, unit] : kGbkSingleByte) {
            if (byte == code) {
                return unit;
            }
        }
        return 0;
    }
    // Example: 0x8180 has lead offset 0 and trail offset 64, less 1 for the skipped 0x7F, giving
    // index 63.
    const int lead = code >> 8;
    const int trail = code & 0xFF;
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) {
        return 0;
    }
    // 190 trail bytes a lead byte, 0x7F left out.
    return kGbkDoubleByte[(lead - 0x81) * 190 + (trail - 0x40) - (trail > 0x7F ? 1 : 0)];
}
