#include "Generator.h"

#include <QStringEncoder>

#include <cmath>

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

QString replaced(const QString& text) {
    QString s = text;
    s.replace(QChar(0x2019), QLatin1Char('\''));
    s.replace(QChar(0x00B4), QLatin1Char('\''));
    s.replace(QChar(0x00BB), QLatin1Char('"'));
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    s.replace(QChar(0x2022), QLatin1Char('.'));
    return s;
}

QByteArray latin1(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit > 0xFF) {
            throw EscPosError("Invalid argument (string): Contains invalid characters: \"" +
                              text.toStdString() + "\"");
        }
        bytes[i] = char(unit);
    }
    return bytes;
}

QByteArray gbk(const QString& text) {
    // One encoder per thread, created once.
    thread_local QStringEncoder encoder("GBK");
    if (!encoder.isValid()) {
        throw EscPosError("No GBK encoder on this system");
    }
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        encoder.resetState();
        throw EscPosError("Invalid argument (string): not encodable in GBK: \"" + text.toStdString() + "\"");
    }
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

void Generator::_styles(QByteArray& out, const PosStyles& styles, bool isKanji) {
    if (styles.align != m_styles.align) {
        out += styles.align == PosAlign::left     ? "\x1b\x61\x30"
               : styles.align == PosAlign::center ? "\x1b\x61\x31"
                                                  : "\x1b\x61\x32";
        m_styles.align = styles.align;
    }
    if (styles.bold != m_styles.bold) {
        out += styles.bold ? QByteArray("\x1b\x45\x01", 3) : QByteArray("\x1b\x45\x00", 3);
        m_styles.bold = styles.bold;
    }
    if (styles.fontType && styles.fontType != m_styles.fontType) {
        out += QByteArray("\x1b\x4d\x01", 3);
        m_styles.fontType = styles.fontType;
    }
    if (styles.height != m_styles.height || styles.width != m_styles.width) {
        out += "\x1d\x21";
        out += char(16 * (styles.width - 1) + (styles.height - 1));
        m_styles.height = styles.height;
        m_styles.width = styles.width;
    }
    out += isKanji ? "\x1c\x26" : "\x1c\x2e";
    const std::optional<QString> table = styles.codeTable ? styles.codeTable : m_globalCodeTable;
    if (table) {
        out += "\x1b\x74";
        out += char(m_profile.getCodePageId(*table));
        m_styles.codeTable = table;
    }
}

void Generator::_text(QByteArray& out, const QByteArray& encoded, const PosStyles& styles,
                      std::optional<int> colInd, int colWidth, bool isKanji) {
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
        const int n = int(std::round(from));
        out += "\x1b\x24";
        out += char(n % 256);
        out += char(n / 256);
    }
    _styles(out, styles, isKanji);
    out += encoded;
}

void Generator::_mixedKanji(QByteArray& out, const QString& text, const PosStyles& styles,
                            std::optional<int> colInd, int colWidth) {
    if (text.isEmpty()) {
        // An empty Chinese text prints as an empty piece at its place.
        _text(out, QByteArray(), styles, colInd, colWidth, false);
        return;
    }
    thread_local std::vector<QString> runs;
    thread_local std::vector<bool> chinese;
    _getLexemes(text, runs, chinese);
    const std::vector<QString> localRuns = runs;
    const std::vector<bool> localChinese = chinese;
    for (size_t i = 0; i < localRuns.size(); ++i) {
        _text(out, _encode(localRuns[i], localChinese[i]), styles, i == 0 ? colInd : std::nullopt, colWidth,
              localChinese[i]);
    }
}

QByteArray Generator::setGlobalCodeTable(const QString& name) {
    QByteArray out("\x1b\x74");
    out += char(m_profile.getCodePageId(name));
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
            _text(out, _encode(text, false), styles, 0, 12, false);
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
    appendText(out, QString(_getCharsPerLine(m_styles), QLatin1Char('-')));
}

QByteArray Generator::hr() {
    QByteArray out;
    appendHr(out);
    return out;
}

void Generator::rowOnce(QByteArray& out, const std::vector<PosColumn>& columns) {
    std::vector<PosColumn> next;
    next.reserve(columns.size());
    bool again = false;
    int colInd = 0;
    for (const PosColumn& column : columns) {
        const double from = _colIndToPosition(colInd);
        const double to = _colIndToPosition(colInd + column.width) - kColumnGap;
        const int capacity = int(std::floor((to - from) / _getCharWidth(column.styles)));
        PosColumn rest{QString(), std::nullopt, false, column.width, column.styles};
        if (!column.containsChinese) {
            QByteArray bytes = column.textEncoded ? *column.textEncoded : _encode(column.text, false);
            if (capacity < bytes.size()) {
                // At least one byte a line, so a narrow cell still ends.
                const qsizetype now = std::max(capacity, 1);
                rest.textEncoded = bytes.mid(now);
                bytes.truncate(now);
                again = again || !rest.textEncoded->isEmpty();
            }
            _text(out, bytes, column.styles, colInd, column.width, false);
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
                rest.text = column.text.mid(cut);
                rest.containsChinese = true;
                again = true;
            }
            _mixedKanji(out, column.text.left(cut), column.styles, colInd, column.width);
        }
        next.push_back(std::move(rest));
        colInd += column.width;
    }
    out += '\n';
    if (again) {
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
