// Arbitrary texts, styles and rows into the receipt generator: each call writes or raises a generator
// error, nothing else; a failed call leaves the buffer as it was; what is written is a well-formed command
// stream whenever the texts hold no control characters of their own.
#include "utils/esc_pos/Generator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The input read front to back; past its end every read gives 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QString text() {
        const int length = byte() % 48;
        QString text;
        for (int i = 0; i < length && !empty(); ++i) {
            const uint8_t kind = byte();
            // Mostly Latin and Chinese, now and then anything (surrogate halves and emoji included).
            const char16_t unit = kind < 96    ? char16_t(0x20 + kind % 0x5f)
                                  : kind < 192 ? char16_t(0x4e00 + (kind << 4 | byte() % 16))
                                               : char16_t(byte() << 8 | byte());
            text.append(QChar(unit));
        }
        return text;
    }
    PosStyles styles() {
        PosStyles styles;
        const uint8_t bits = byte();
        styles.bold = bits & 1;
        styles.align = PosAlign((bits >> 1) % 3);
        styles.height = 1 + (bits >> 3) % 8;
        styles.width = 1 + byte() % 8;
        if (bits & 0x80) {
            styles.fontType = PosFontType::fontA;
        }
        return styles;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

bool hasControl(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return true;
        }
    }
    return false;
}

// Every command the generator sends, with its length; anything else is printable text or a line end.
size_t commandLength(const std::string& out, size_t at) {
    const auto next = [&](size_t offset) {
        return at + offset < out.size() ? uint8_t(out[at + offset]) : 0x100;
    };
    switch (uint8_t(out[at])) {
        case 0x1b:
            switch (next(1)) {
                case 'a':
                case 'E':
                case 'M':
                case 't':
                case 'd':
                    return at + 2 < out.size() ? 3 : 0;
                case '$':
                    return at + 3 < out.size() ? 4 : 0;
                default:
                    return 0;
            }
        case 0x1c:
            return next(1) == '&' || next(1) == '.' ? 2 : 0;
        case 0x1d:
            return next(1) == '!' && at + 2 < out.size() ? 3 : next(1) == 'V' && next(2) == '0' ? 3 : 0;
        default:
            return 1;
    }
}

bool wellFormed(const std::string& out) {
    for (size_t at = 0; at < out.size();) {
        const size_t length = commandLength(out, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CapabilityProfile profile = CapabilityProfile::fromJson(
        R"({"profiles":{"default":{"codePages":{"0":"CP437","16":"CP1252","255":"utf8"}}}})");
    Bytes in(data, size);
    Generator generator(PaperSize::mm58, profile);
    std::string out;
    const QByteArray table = generator.setGlobalCodeTable(QStringLiteral("utf8"));
    out.append(table.constData(), size_t(table.size()));
    bool plain = true;  // no control characters in any text written so far
    for (int call = 0; call < 24 && !in.empty(); ++call) {
        const size_t before = out.size();
        const uint8_t what = in.byte() % 6;
        try {
            if (what == 0 || what == 1) {
                const QString text = in.text();
                const PosStyles styles = in.styles();
                generator.appendText(out, text, styles, what == 1);
                plain = plain && !hasControl(text);
            } else if (what == 2) {
                std::vector<QString> texts;
                std::vector<PosStyles> styles;
                std::vector<PosCell> cells;
                const int count = 1 + in.byte() % 5;
                for (int i = 0; i < count; ++i) {
                    texts.push_back(in.text());
                    styles.push_back(in.styles());
                }
                for (int i = 0; i < count; ++i) {
                    plain = plain && !hasControl(texts[size_t(i)]);
                    // Widths mostly adding up to twelve, sometimes not (the generator must refuse those).
                    const uint8_t width = in.byte();
                    cells.push_back({texts[size_t(i)], std::nullopt, bool(width & 0x80),
                                     width & 0x40 ? int(width % 14) : 12 / count, &styles[size_t(i)]});
                }
                generator.appendRow(out, cells);
            } else if (what == 3) {
                generator.appendHr(out);
            } else if (what == 4) {
                Generator::appendFeed(out, int(in.byte()) - 8);
            } else {
                Generator::appendCut(out);
            }
        } catch (const EscPosError&) {
            if (out.size() != before) {
                std::abort();  // a refused call must leave the ticket as it was
            }
        }
    }
    if (plain && !wellFormed(out)) {
        std::abort();
    }
    return 0;
}
