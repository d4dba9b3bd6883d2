#include "Generator.h"

#include <QStringEncoder>

#include <cmath>
#include <vector>

PosStyles PosStyles::copyWith(const Changes& c) const {
    PosStyles s = *this;
    if (c.align) {
        s.align = *c.align;
    }
    if (c.bold) {
        s.bold = *c.bold;
    }
    if (c.codeTable) {
        s.codeTable = c.codeTable;
    }
    if (c.fontType) {
        s.fontType = c.fontType;
    }
    if (c.height) {
        s.height = *c.height;
    }
    if (c.width) {
        s.width = *c.width;
    }
    return s;
}

namespace {

bool isChinese(QChar c) {
    return c.unicode() > 0xFF;
}

bool needsReplacing(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x2019 || u == 0x00B4 || u == 0x00BB || u == 0x00A0 || u == 0x2022) {
            return true;
        }
    }
    return false;
}

QString replaced(const QString& text) {
    if (!needsReplacing(text)) {
        return text;
    }
    QString s = text;
    s.replace(QChar(0x2019), QLatin1Char('\''));
    s.replace(QChar(0x00B4), QLatin1Char('\''));
    s.replace(QChar(0x00BB), QLatin1Char('"'));
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    s.replace(QChar(0x2022), QLatin1Char('.'));
    return s;
}

void appendLatin1(QByteArray& out, QStringView text) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* target = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit > 0xFF) {
            out.truncate(at);
            throw EscPosError("Invalid argument (string): Contains invalid characters: \"" +
                              text.toString().toStdString() + "\"");
        }
        target[i] = char(unit);
    }
}

// GBK bytes of every UTF-16 unit, computed once with the system's encoder: 0 means "not encodable",
// otherwise the low byte holds the length and the upper bytes the encoded bytes.
const std::vector<uint32_t>& gbkTable() {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> entries(0x10000, 0);
        QStringEncoder encoder("GBK");
        if (!encoder.isValid()) {
            return entries;
        }
        for (uint32_t unit = 0x100; unit < 0x10000; ++unit) {
            if (unit >= 0xD800 && unit < 0xE000) {
                continue;  // surrogates: not encodable one by one
            }
            const QChar c{char16_t(unit)};
            const QByteArray bytes = encoder.encode(QStringView(&c, 1));
            // What GBK cannot hold comes back as "?" (the error flag stays set once raised).
            if ((bytes.size() == 1 || bytes.size() == 2) && bytes != "?") {
                entries[unit] = uint32_t(bytes.size()) | uint32_t(uchar(bytes[0])) << 8 |
                                (bytes.size() == 2 ? uint32_t(uchar(bytes[1])) << 16 : 0);
            }
        }
        return entries;
    }();
    return table;
}

void appendGbk(QByteArray& out, QStringView text) {
    const std::vector<uint32_t>& table = gbkTable();
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    char* target = out.data() + at;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const uint32_t entry = unit < 0x80 ? (1u | uint32_t(unit) << 8) : table[unit];
        if (entry == 0) {
            out.truncate(at);
            throw EscPosError("Invalid argument (string): not encodable in GBK: \"" +
                              text.toString().toStdString() + "\"");
        }
        *target++ = char(entry >> 8);
        if ((entry & 0xFF) == 2) {
            *target++ = char(entry >> 16);
        }
    }
    out.truncate(target - out.constData());
}

QByteArray latin1(const QString& text) {
    QByteArray bytes;
    appendLatin1(bytes, text);
    return bytes;
}

QByteArray gbk(const QString& text) {
    QByteArray bytes;
    appendGbk(bytes, text);
    return bytes;
}

void validate(const PosColumn& column) {
    if (column.width < 1 || column.width > 12) {
        throw EscPosError("Column width must be between 1..12");
    }
    if (!column.text.isEmpty() && column.textEncoded && !column.textEncoded->isEmpty()) {
        throw EscPosError("Only one parameter - text or textEncoded - should be passed");
    }
}

}  // namespace

Generator::Generator(PaperSize, CapabilityProfile profile) : m_profile(std::move(profile)) {}

double Generator::_colIndToPosition(int colInd) {
    return colInd == 0 ? 0.0 : double(kWidthDots) * colInd / 12 - 1;
}

int Generator::_getCharsPerLine(const PosStyles&) {
    return kCharsPerLine;
}

double Generator::_getCharWidth(const PosStyles& styles) {
    return double(kWidthDots) / _getCharsPerLine(styles) * styles.width;
}

QByteArray Generator::_encode(const QString& text, bool isKanji) const {
    const QString clean = replaced(text);
    return isKanji ? gbk(clean) : latin1(clean);
}

void Generator::_getLexemes(const QString& text, std::vector<QString>& runs, std::vector<bool>& chinese) {
    runs.clear();
    chinese.clear();
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || isChinese(text[i]) != isChinese(text[start])) {
            runs.push_back(text.mid(start, i - start));
            chinese.push_back(isChinese(text[start]));
            start = i;
        }
    }
}

// Writes the style block into buf; returns its length. The record follows what is sent.
int Generator::styleBlock(char* buf, const PosStyles& styles, bool isKanji) {
    int n = 0;
    if (styles.align != m_styles.align) {
        buf[n++] = 0x1b;
        buf[n++] = 0x61;
        buf[n++] = styles.align == PosAlign::left ? '0' : styles.align == PosAlign::center ? '1' : '2';
        m_styles.align = styles.align;
    }
    if (styles.bold != m_styles.bold) {
        buf[n++] = 0x1b;
        buf[n++] = 0x45;
        buf[n++] = styles.bold ? 1 : 0;
        m_styles.bold = styles.bold;
    }
    if (styles.fontType && styles.fontType != m_styles.fontType) {
        buf[n++] = 0x1b;
        buf[n++] = 0x4d;
        buf[n++] = 1;
        m_styles.fontType = styles.fontType;
    }
    if (styles.height != m_styles.height || styles.width != m_styles.width) {
        buf[n++] = 0x1d;
        buf[n++] = 0x21;
        buf[n++] = char(16 * (styles.width - 1) + (styles.height - 1));
        m_styles.height = styles.height;
        m_styles.width = styles.width;
    }
    buf[n++] = 0x1c;
    buf[n++] = isKanji ? 0x26 : 0x2e;
    if (styles.codeTable) {
        buf[n++] = 0x1b;
        buf[n++] = 0x74;
        buf[n++] = char(m_profile.getCodePageId(*styles.codeTable));
        m_styles.codeTable = styles.codeTable;
    } else if (m_globalCodeTable) {
        buf[n++] = 0x1b;
        buf[n++] = 0x74;
        buf[n++] = char(m_globalCodeId);
        if (m_styles.codeTable != m_globalCodeTable) {
            m_styles.codeTable = m_globalCodeTable;
        }
    }
    return n;
}

void Generator::_styles(QByteArray& out, const PosStyles& styles, bool isKanji) {
    char buf[32];
    out.append(buf, styleBlock(buf, styles, isKanji));
}

void Generator::_text(QByteArray& out, const QByteArray& encoded, const PosStyles& styles,
                      std::optional<int> colInd, int colWidth, bool isKanji) {
    char buf[40];
    int n = 0;
    if (colInd) {
        const double charWidth = _getCharWidth(styles);
        double from = _colIndToPosition(*colInd);
        if (colWidth != 12) {
            const double to = _colIndToPosition(*colInd + colWidth);
            const double textLength = double(encoded.size()) * charWidth;
            if (styles.align == PosAlign::right) {
                from = to - kColumnGap - textLength;
            } else if (styles.align == PosAlign::center) {
                from = from + (to - kColumnGap - from) / 2 - textLength / 2;
            }
            if (from < 0) {
                from = 0;
            }
        }
        const int position = int(std::round(from));
        buf[n++] = 0x1b;
        buf[n++] = 0x24;
        buf[n++] = char(position % 256);
        buf[n++] = char(position / 256);
    }
    n += styleBlock(buf + n, styles, isKanji);
    out.append(buf, n);
    out.append(encoded);
}

void Generator::_piece(QByteArray& out, QStringView text, const PosStyles& styles, std::optional<int> colInd,
                       int colWidth, bool isKanji) {
    // A scratch buffer per thread: encoding allocates nothing once it has grown.
    thread_local QByteArray scratch;
    scratch.truncate(0);
    if (needsReplacing(text)) {
        const QString clean = replaced(text.toString());
        isKanji ? appendGbk(scratch, clean) : appendLatin1(scratch, clean);
    } else {
        isKanji ? appendGbk(scratch, text) : appendLatin1(scratch, text);
    }
    _text(out, scratch, styles, colInd, colWidth, isKanji);
}

void Generator::_mixedKanji(QByteArray& out, QStringView text, const PosStyles& styles,
                            std::optional<int> colInd, int colWidth) {
    if (text.isEmpty()) {
        // An empty Chinese text prints as an empty piece at its place.
        _text(out, QByteArray(), styles, colInd, colWidth, false);
        return;
    }
    qsizetype start = 0;
    bool first = true;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || isChinese(text[i]) != isChinese(text[start])) {
            _piece(out, text.mid(start, i - start), styles, first ? colInd : std::nullopt, colWidth,
                   isChinese(text[start]));
            first = false;
            start = i;
        }
    }
}

QByteArray Generator::setGlobalCodeTable(const QString& name) {
    QByteArray out("\x1b\x74");
    m_globalCodeId = m_profile.getCodePageId(name);
    out += char(m_globalCodeId);
    m_globalCodeTable = name;
    m_styles.codeTable = name;
    return out;
}

QByteArray Generator::setStyles(const PosStyles& styles, bool isKanji) {
    QByteArray out;
    _styles(out, styles, isKanji);
    return out;
}

void Generator::appendText(QByteArray& out, const QString& text, const PosStyles& styles,
                           bool containsChinese) {
    const PosStyles before = m_styles;
    const qsizetype mark = out.size();
    try {
        if (containsChinese) {
            _mixedKanji(out, text, styles, 0, 12);
        } else {
            _piece(out, text, styles, 0, 12, false);
        }
        out += '\n';
    } catch (...) {
        out.truncate(mark);
        m_styles = before;
        throw;
    }
}

QByteArray Generator::text(const QString& text, const PosStyles& styles, bool containsChinese) {
    QByteArray out;
    appendText(out, text, styles, containsChinese);
    return out;
}

void Generator::appendHr(QByteArray& out) {
    static const QString line(kCharsPerLine, QLatin1Char('-'));
    appendText(out, line);
}

QByteArray Generator::hr() {
    QByteArray out;
    appendHr(out);
    return out;
}

void Generator::rowOnce(QByteArray& out, const std::vector<PosColumn>& columns) {
    // Continuation cells are made only for a row that needs another line.
    std::vector<PosColumn> next;
    auto continueWith = [&](size_t index, PosColumn rest) {
        if (next.empty()) {
            next.reserve(columns.size());
            for (const PosColumn& column : columns) {
                next.push_back({QString(), std::nullopt, false, column.width, column.styles});
            }
        }
        next[index] = std::move(rest);
    };
    thread_local QByteArray scratch;
    int colInd = 0;
    for (size_t index = 0; index < columns.size(); ++index) {
        const PosColumn& column = columns[index];
        const double from = _colIndToPosition(colInd);
        const double to = _colIndToPosition(colInd + column.width) - kColumnGap;
        const int capacity = int(std::floor((to - from) / _getCharWidth(column.styles)));
        if (!column.containsChinese) {
            scratch.truncate(0);
            if (column.textEncoded) {
                scratch.append(*column.textEncoded);
            } else if (needsReplacing(column.text)) {
                appendLatin1(scratch, replaced(column.text));
            } else {
                appendLatin1(scratch, column.text);
            }
            if (capacity < scratch.size()) {
                // At least one byte a line, so a narrow cell still ends.
                const qsizetype now = std::max(capacity, 1);
                if (now < scratch.size()) {
                    continueWith(index, {QString(), scratch.mid(now), false, column.width, column.styles});
                }
                scratch.truncate(now);
            }
            _text(out, scratch, column.styles, colInd, column.width, false);
        } else {
            int units = 0;
            qsizetype cut = 0;
            while (cut < column.text.size()) {
                const int unit = isChinese(column.text[cut]) ? 2 : 1;
                if (units + unit >= capacity) {
                    break;
                }
                units += unit;
                ++cut;
            }
            if (cut == 0 && !column.text.isEmpty()) {
                cut = 1;  // a cell narrower than one character still prints one per line
            }
            if (cut < column.text.size()) {
                continueWith(index, {column.text.mid(cut), std::nullopt, true, column.width, column.styles});
            }
            _mixedKanji(out, QStringView(column.text).left(cut), column.styles, colInd, column.width);
        }
        colInd += column.width;
    }
    out += '\n';
    if (!next.empty()) {
        rowOnce(out, next);
    }
}

void Generator::appendRow(QByteArray& out, const std::vector<PosColumn>& columns) {
    int total = 0;
    for (const PosColumn& column : columns) {
        validate(column);
        total += column.width;
    }
    if (total != 12) {
        throw EscPosError("Total columns width must be equal to 12");
    }
    const PosStyles before = m_styles;
    const qsizetype mark = out.size();
    try {
        rowOnce(out, columns);
    } catch (...) {
        out.truncate(mark);
        m_styles = before;
        throw;
    }
}

QByteArray Generator::row(const std::vector<PosColumn>& columns) {
    QByteArray out;
    appendRow(out, columns);
    return out;
}

QByteArray Generator::feed(int n) {
    if (n < 0 || n > 255) {
        return QByteArray();
    }
    QByteArray out("\x1b\x64");
    out += char(n);
    return out;
}

QByteArray Generator::emptyLines(int n) {
    return n > 0 ? QByteArray(n, '\n') : QByteArray();
}

QByteArray Generator::cut() {
    return emptyLines(5) + QByteArray("\x1d\x56\x30");
}
