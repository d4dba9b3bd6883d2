/*
 * Builds ESC/POS byte sequences for a ticket: styled text, rows of columns, rules, feeds and cuts.
 * Text is cut to its cell in rowOnce, split into Chinese and Latin-1 runs by _mixedKanji, encoded
 * by _piece, and given its position and style commands by _text. m_styles records what the printer
 * was last told, and styleBlock leaves out most settings that have not changed, so the bytes must
 * reach the printer in the order they were made. When text or a row fails, atomically puts the
 * output and that record back together.
 */
#include "Generator.h"

#include "Gbk.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

// An absent change keeps the old value, so a code table or font can be set this way but not
// removed.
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
    // The test is simply "outside Latin-1", so a curly quote or an emoji also belongs to a Chinese
    // run.
    return c.unicode() > 0xFF;
}

// The five characters the printer cannot show, each one unit for one unit.
constexpr char16_t replacement(char16_t u) {
    switch (u) {
        case 0x2019:
        case 0x00B4:
            return u'\'';
        case 0x00BB:
            return u'"';
        case 0x00A0:
            return u' ';
        case 0x2022:
            return u'.';
        default:
            return u;
    }
}

QString replaced(QStringView text) {
    QString s = text.toString();
    for (QChar& c : s) {
        c = QChar(replacement(c.unicode()));
    }
    return s;
}

void appendLatin1(std::string& out, QStringView text) {
    const size_t at = out.size();
    out.resize(at + size_t(text.size()));
    char* target = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = replacement(text[i].unicode());
        if (unit > 0xFF) {
            // The output is restored before throwing, so no half-written text stays behind.
            out.resize(at);
            throw EscPosError("Invalid argument (string): Contains invalid characters: \"" +
                              replaced(text).toStdString() + "\"");
        }
        target[i] = char(unit);
    }
}

bool startsPair(QStringView text, qsizetype i) {
    // The bounds check comes before the look at the next unit; a high half at the end counts as a
    // character by itself.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// The characters (a surrogate pair is one) starting at i.
qsizetype characterLength(QStringView text, qsizetype i) {
    return startsPair(text, i) ? 2 : 1;
}

uint16_t gbkCode(char16_t unit) {
    return unit < 0x80 ? unit : Gbk::code(unit);
}

// The bytes a character of a Chinese text takes on paper: what the printer cannot print is one "?".
int printedWidth(QStringView text, qsizetype i) {
    const char16_t unit = replacement(text[i].unicode());
    // Units up to 0xFF go into Latin-1 runs, which spend one byte each, so GBK is not asked about
    // them.
    if (unit <= 0xFF) {
        return 1;
    }
    return gbkCode(unit) > 0xFF ? 2 : 1;
}

// GBK bytes of a Chinese run. A character outside GBK (an emoji, a lone surrogate half) prints as one "?"
// so that the rest of the ticket still prints; it is noted once in replaced.
void appendGbk(std::string& out, QStringView text, QString* replaced) {
    const size_t at = out.size();
    // Makes room for the worst case, two bytes a unit, and shrinks to what was written at the end.
    out.resize(at + 2 * size_t(text.size()));
    char* target = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = replacement(text[i].unicode());
        const uint16_t code = gbkCode(unit);
        // Code 0 means "not in GBK", except for the NUL character, whose real code is 0.
        if (code == 0 && unit != 0) {
            const QStringView character = text.sliced(i, characterLength(text, i));
            if (replaced && !replaced->contains(character)) {
                replaced->append(character);
            }
            // Steps over the second half of a surrogate pair, so that an emoji gives one "?" and
            // not two.
            i += character.size() - 1;
            *target++ = '?';
            continue;
        }
        if (code > 0xFF) {
            *target++ = char(code >> 8);
        }
        *target++ = char(code);
    }
    out.resize(size_t(target - out.data()));
}

QByteArray bytesOf(const std::string& out) {
    return QByteArray(out.data(), qsizetype(out.size()));
}

const PosStyles kDefaultStyles;

// The characters a cell holds, by its first column, its width and the character magnification: worked out
// once for every cell a row can have.
int cellCapacity(int colInd, int colWidth, int magnification) {
    static const auto table = [] {
        std::array<std::array<std::array<int8_t, 9>, 13>, 13> capacities{};
        for (int col = 0; col <= 12; ++col) {
            for (int width = 1; col + width <= 12; ++width) {
                for (int times = 1; times <= 8; ++times) {
                    const double from = Generator::_colIndToPosition(col);
                    const double to = Generator::_colIndToPosition(col + width) - Generator::kColumnGap;
                    PosStyles styles;
                    styles.width = times;
                    // Rounded down, since a partly fitting character would run into the gap before
                    // the next column.
                    capacities[size_t(col)][size_t(width)][size_t(times)] =
                        int8_t(std::floor((to - from) / Generator::_getCharWidth(styles)));
                }
            }
        }
        return capacities;
    }();
    // Rows checked by appendRow always have columns in range, so only a magnification outside 1..8
    // falls through to the direct calculation.
    if (colInd >= 0 && colWidth >= 1 && colInd + colWidth <= 12 && magnification >= 1 && magnification <= 8) {
        return table[size_t(colInd)][size_t(colWidth)][size_t(magnification)];
    }
    const double from = Generator::_colIndToPosition(colInd);
    const double to = Generator::_colIndToPosition(colInd + colWidth) - Generator::kColumnGap;
    PosStyles styles;
    styles.width = magnification;
    return int(std::floor((to - from) / Generator::_getCharWidth(styles)));
}

}  // namespace

Generator::Generator(PaperSize, CapabilityProfile profile) : m_profile(std::move(profile)) {
    m_scratch.reserve(256);
}

QByteArray Generator::_encode(const QString& text, bool isKanji) const {
    std::string out;
    // Passing nullptr means that characters replaced here are not noted in m_replaced.
    isKanji ? appendGbk(out, text, nullptr) : appendLatin1(out, text);
    return bytesOf(out);
}

void Generator::_getLexemes(const QString& text, std::vector<QString>& runs, std::vector<bool>& chinese) {
    runs.clear();
    chinese.clear();
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        // The end test comes first so that text[i] is never read past the end. "A4纸x" gives "A4",
        // "纸" and "x", flagged false, true, false; an empty text gives no runs.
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
    // One command carries both sizes, so a change in either sends both.
    if (styles.height != m_styles.height || styles.width != m_styles.width) {
        buf[n++] = 0x1d;
        buf[n++] = 0x21;
        // Width goes in the high four bits and height in the low four: width 2 and height 3 give
        // 16 + 2 = 18.
        buf[n++] = char(16 * (styles.width - 1) + (styles.height - 1));
        m_styles.height = styles.height;
        m_styles.width = styles.width;
    }
    // m_styles has no field for Kanji mode, so it is sent with every block. Without it the printer
    // would read GBK pairs as single characters, or the other way round.
    buf[n++] = 0x1c;
    buf[n++] = isKanji ? 0x26 : 0x2e;
    // A table named by the style wins over the global one. The lookup can throw after earlier
    // fields of m_styles have changed, which is why callers that may meet this run inside
    // atomically.
    if (styles.codeTable) {
        buf[n++] = 0x1b;
        buf[n++] = 0x74;
        buf[n++] = char(m_profile.getCodePageId(*styles.codeTable));
        m_styles.codeTable = styles.codeTable;
    } else if (m_globalCodeTable) {
        buf[n++] = 0x1b;
        buf[n++] = 0x74;
        buf[n++] = char(m_globalCodeId);
        // Only the assignment is skipped when the string is already shared; the command is sent
        // either way.
        if (!m_styles.codeTable || !m_styles.codeTable->isSharedWith(*m_globalCodeTable)) {
            m_styles.codeTable = m_globalCodeTable;
        }
    }
    return n;
}

void Generator::_text(std::string& out, std::string_view encoded, const PosStyles& styles,
                      std::optional<int> colInd, int colWidth, bool isKanji) {
    // Enough for the 4 position bytes and the longest style block of 17 bytes.
    char buf[40];
    int n = 0;
    if (colInd) {
        const double charWidth = _getCharWidth(styles);
        double from = _colIndToPosition(*colInd);
        // A cell of all twelve columns keeps its start position and leaves alignment to the
        // printer's own align command; narrower cells are placed by calculation.
        if (colWidth != 12) {
            const double to = _colIndToPosition(*colInd + colWidth);
            // One byte is one character width, which also holds for GBK, where two bytes print
            // double width.
            const double textLength = double(encoded.size()) * charWidth;
            if (styles.align == PosAlign::right) {
                from = to - kColumnGap - textLength;
            } else if (styles.align == PosAlign::center) {
                // Example: a cell from 100 to 200 without its gap and a text 40 wide start at 100
                // + 50 - 20 = 130.
                from = from + (to - kColumnGap - from) / 2 - textLength / 2;
            }
            // Text wider than its space could start left of the paper, and a negative position
            // cannot be split into the two bytes below.
            if (from < 0) {
                from = 0;
            }
        }
        const int position = int(std::round(from));
        buf[n++] = 0x1b;
        buf[n++] = 0x24;
        // Low byte first: position 300 is sent as 44, 1.
        buf[n++] = char(position % 256);
        buf[n++] = char(position / 256);
    }
    n += styleBlock(buf + n, styles, isKanji);
    out.append(buf, size_t(n));
    out.append(encoded);
}

void Generator::_piece(std::string& out, QStringView text, const PosStyles& styles, std::optional<int> colInd,
                       int colWidth, bool isKanji) {
    // The buffer is reused for each piece, so encoded text in it is good only until the next one;
    // _text copies it into out straight away.
    m_scratch.clear();
    isKanji ? appendGbk(m_scratch, text, &m_replaced) : appendLatin1(m_scratch, text);
    _text(out, m_scratch, styles, colInd, colWidth, isKanji);
}

void Generator::_mixedKanji(std::string& out, QStringView text, const PosStyles& styles,
                            std::optional<int> colInd, int colWidth) {
    if (text.isEmpty()) {
        // An empty Chinese text prints as an empty piece at its place.
        _text(out, {}, styles, colInd, colWidth, false);
        return;
    }
    qsizetype start = 0;
    bool first = true;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || isChinese(text[i]) != isChinese(text[start])) {
            // Only the first run carries a position. The later ones print where the previous run
            // ended, and a position of their own would put them on top of it.
            _piece(out, text.mid(start, i - start), styles, first ? colInd : std::nullopt, colWidth,
                   isChinese(text[start]));
            first = false;
            start = i;
        }
    }
}

template <typename Write>
void Generator::atomically(std::string& out, Write&& write) {
    // Taken before write runs, because styleBlock updates m_styles as it goes. Without the
    // rollback, a failed text would leave the record claiming styles the printer never received,
    // and later blocks would omit them.
    const PosStyles before = m_styles;
    const size_t mark = out.size();
    const qsizetype replacedMark = m_replaced.size();
    try {
        write();
    } catch (...) {
        out.resize(mark);
        m_styles = before;
        m_replaced.truncate(replacedMark);
        throw;
    }
}

QByteArray Generator::setGlobalCodeTable(const QString& name) {
    QByteArray out("\x1b\x74");
    // An unknown name throws here, before the remembered name and number change, so the earlier
    // global table stays in force.
    m_globalCodeId = m_profile.getCodePageId(name);
    out += char(m_globalCodeId);
    m_globalCodeTable = name;
    m_styles.codeTable = name;
    return out;
}

QByteArray Generator::setStyles(const PosStyles& styles, bool isKanji) {
    char buf[32];
    // Returns the difference from the recorded styles, and records it at once. Bytes that are
    // dropped instead of sent leave the record ahead of the printer.
    return QByteArray(buf, styleBlock(buf, styles, isKanji));
}

// Without containsChinese the whole text must fit Latin-1 after the replacements, otherwise
// EscPosError is thrown and out is left as it was.
void Generator::appendText(std::string& out, QStringView text, const PosStyles& styles,
                           bool containsChinese) {
    atomically(out, [&] {
        if (containsChinese) {
            _mixedKanji(out, text, styles, 0, 12);
        } else {
            _piece(out, text, styles, 0, 12, false);
        }
        out += '\n';
    });
}

QByteArray Generator::text(const QString& text, const PosStyles& styles, bool containsChinese) {
    std::string out;
    appendText(out, text, styles, containsChinese);
    return bytesOf(out);
}

void Generator::appendHr(std::string& out) {
    // A full line of dashes in the default style: nothing to encode, nothing that can fail.
    static const std::string line(kCharsPerLine, '-');
    _text(out, line, kDefaultStyles, 0, 12, false);
    out += '\n';
}

QByteArray Generator::hr() {
    std::string out;
    appendHr(out);
    return bytesOf(out);
}

// Prints one line of the row, collects what did not fit as a new row of the same widths, and calls
// itself for that. Each pass takes at least one character from every cell that still has text, so
// it ends. appendRow must have checked the cells first, as the twelve slots rely on it.
void Generator::rowOnce(std::string& out, std::span<const PosCell> cells) {
    // Continuation cells (at most twelve: every cell is at least one column wide), used only when a
    // cell needs another line.
    union Slots {
        Slots() {}
        PosCell cells[12];
    } spare;  // left unset: each is built as its cell is reached
    PosCell* next = spare.cells;
    bool continued = false;
    int colInd = 0;
    for (size_t index = 0; index < cells.size(); ++index) {
        const PosCell& cell = cells[index];
        const PosStyles& styles = cell.styles ? *cell.styles : kDefaultStyles;
        // Starts as an empty cell with the same width and style, so columns that are finished
        // still hold their place and the others continue beneath themselves.
        std::construct_at(next + index, PosCell{{}, std::nullopt, false, cell.width, cell.styles});
        const int capacity = cellCapacity(colInd, cell.width, styles.width);
        if (!cell.containsChinese) {
            // Latin-1 keeps one byte per unit (the replacements too), so the text can be cut as is.
            qsizetype length = cell.textEncoded ? cell.textEncoded->size() : cell.text.size();
            // With a capacity of 10, a text of 25 prints as 10, 10 and 5.
            if (capacity < length) {
                // At least one byte a line, so a narrow cell still ends.
                const qsizetype now = std::max(capacity, 1);
                if (now < length) {
                    if (cell.textEncoded) {
                        next[index].textEncoded = cell.textEncoded->sliced(now);
                    } else {
                        next[index].text = cell.text.mid(now);
                    }
                    continued = true;
                }
                length = now;
            }
            m_scratch.clear();
            if (cell.textEncoded) {
                m_scratch.append(cell.textEncoded->data(), size_t(length));
            } else {
                appendLatin1(m_scratch, cell.text);  // the whole text, so that a failure names it
                m_scratch.resize(size_t(length));
            }
            _text(out, m_scratch, styles, colInd, cell.width, false);
        } else {
            // Cut by what each character takes on paper, never inside a surrogate pair.
            int units = 0;
            qsizetype cut = 0;
            while (cut < cell.text.size()) {
                const int width = printedWidth(cell.text, cut);
                // A Chinese cell stays below its capacity, where a Latin-1 cell may fill it: with
                // capacity 10, four double-width characters make 8 and the fifth moves to the next
                // line.
                if (units + width >= capacity) {
                    break;
                }
                units += width;
                cut += characterLength(cell.text, cut);
            }
            if (cut == 0 && !cell.text.isEmpty()) {
                cut = characterLength(cell.text, 0);  // a cell narrower than one character prints one a line
            }
            if (cut < cell.text.size()) {
                // The rest is a view into the caller's text, not a copy, so that text must live
                // until the whole row is written.
                next[index].text = cell.text.mid(cut);
                next[index].containsChinese = true;
                continued = true;
            }
            _mixedKanji(out, cell.text.left(cut), styles, colInd, cell.width);
        }
        colInd += cell.width;
    }
    out += '\n';
    if (continued) {
        // The span points into spare, which stays alive because this call returns only after the
        // lines below are done.
        rowOnce(out, std::span<const PosCell>(next, cells.size()));
    }
}

// Every check runs before the first byte is written. Since each width is at least 1 and the total
// must be 12, there are at most twelve cells, and a row without cells is refused.
void Generator::appendRow(std::string& out, std::span<const PosCell> cells) {
    int total = 0;
    for (const PosCell& cell : cells) {
        if (cell.width < 1 || cell.width > 12) {
            throw EscPosError("Column width must be between 1..12");
        }
        if (!cell.text.isEmpty() && cell.textEncoded && !cell.textEncoded->isEmpty()) {
            throw EscPosError("Only one parameter - text or textEncoded - should be passed");
        }
        total += cell.width;
    }
    if (total != 12) {
        throw EscPosError("Total columns width must be equal to 12");
    }
    // The continuation lines are written inside the same call, so a failure in one of them takes
    // back the whole row.
    atomically(out, [&] { rowOnce(out, cells); });
}

QByteArray Generator::row(const std::vector<PosColumn>& columns) {
    std::vector<PosCell> cells;
    cells.reserve(columns.size());
    for (const PosColumn& column : columns) {
        std::optional<QByteArrayView> encoded;
        if (column.textEncoded) {
            encoded = QByteArrayView(*column.textEncoded);
        }
        // The cells only point to the text, bytes and styles in columns, which outlives them here.
        cells.push_back({column.text, encoded, column.containsChinese, column.width, &column.styles});
    }
    std::string out;
    appendRow(out, cells);
    return bytesOf(out);
}

void Generator::appendFeed(std::string& out, int n) {
    // The count is sent as one byte; a number outside 0..255 adds nothing to the output.
    if (n >= 0 && n <= 255) {
        out += "\x1b\x64";
        out += char(n);
    }
}

QByteArray Generator::feed(int n) {
    std::string out;
    appendFeed(out, n);
    return bytesOf(out);
}

void Generator::appendEmptyLines(std::string& out, int n) {
    // A negative count must stop here, as size_t would turn it into a huge length.
    if (n > 0) {
        out.append(size_t(n), '\n');
    }
}

QByteArray Generator::emptyLines(int n) {
    std::string out;
    appendEmptyLines(out, n);
    return bytesOf(out);
}

void Generator::appendCut(std::string& out) {
    // The blade sits beyond the print head, so the last printed line has to be moved past it
    // before the cut.
    appendEmptyLines(out, 5);
    out += "\x1d\x56\x30";
}

QByteArray Generator::cut() {
    std::string out;
    appendCut(out);
    return bytesOf(out);
}
