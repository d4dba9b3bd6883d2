/*
 * Turns a byte stream of printer commands into a picture of the paper in two passes. Layout walks
 * the bytes once, keeping the print state (mode, font, alignment, scale, spacing) and gathering
 * the current line's cells in m_pending; printLine then fixes their places and moves y down. The
 * paper's height is known only after run() has ended, so the constructor makes the image then and
 * paints cells, marker boxes and cut lines onto it. Once the paper limit is hit, truncated stops
 * the walk and only what was placed before is painted.
 */
#include "ReceiptRenderer.h"

#include "AppConfig.h"
#include "esc_pos/Gbk.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The printer's character cells in dots.
constexpr int kFontAWidth = 12;
constexpr int kFontAHeight = 24;
constexpr int kFontBWidth = 9;
constexpr int kFontBHeight = 17;
constexpr int kKanjiSize = 24;
constexpr int kDefaultLineSpacing = 30;
// Tab stops lie 96 dots apart, whatever font or scale is in force.
constexpr int kTabDots = 8 * kFontAWidth;
// The room a cut takes on the image: the dashed line runs through its middle.
constexpr int kCutHeight = 12;
constexpr int kMarkerHeight = 16;
constexpr int kMarkerPixelSize = 11;

// The order counts: the constructor uses the value as an index into its width table and, doubled,
// into its list of typefaces.
enum class Face { fontA, fontB, kanji };

// One thing on paper: a character cell, or a marker (no unit) with its hex text.
struct Cell {
    // Counted from the line's start until printLine adds the alignment shift; top is not known
    // before then either.
    int x = 0;
    int top = 0;
    // In dots after scaling, with the right spacing included for single-byte characters.
    int width = 0;
    int height = 0;
    char16_t unit = 0;
    Face face = Face::fontA;
    bool bold = false;
    int underline = 0;
    int widthScale = 1;
    int heightScale = 1;
    // Index into Layout::markerTexts; -1 means a character, drawn from unit and face.
    int markerIndex = -1;
};

// Surrogates are refused as well, since a cell holds a single UTF-16 unit and half a pair has no
// glyph.
bool printable(char16_t unit) {
    // Private-use codes are the printer's user-defined characters: nothing we can show.
    return unit >= 0x20 && !(unit >= 0x7F && unit < 0xA0) && !(unit >= 0xE000 && unit <= 0xF8FF) &&
           !QChar::isSurrogate(unit);
}

bool gbkTrail(int byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Reads the stream once into cells with their places on the roll.
class Layout {
public:
    // Both arguments are referred to, not copied, so they must outlive run().
    Layout(QByteArrayView bytes, const QFontMetricsF& markerMetrics)
        : m_bytes(bytes), m_markerMetrics(markerMetrics) {}

    void run();

    // Holds printed lines only; a cell waits in m_pending until printLine gives it a row.
    std::vector<Cell> cells;
    std::vector<int> cutLines;
    std::vector<QString> markerTexts;
    QStringList lines;
    QList<ReceiptRenderer::Marker> markers;
    // The next free row, which ends up as the image's height; printLine, feed and cut keep it
    // within kMaxHeightDots.
    int y = 0;
    bool truncated = false;

private:
    int byteAt(qsizetype i) const { return uchar(m_bytes[i]); }
    // True when the command starting at i has its count bytes; otherwise the rest is one marker.
    bool complete(qsizetype i, qsizetype count);
    // The three command readers take the index of the command's first byte and return the index to
    // go on from, which is the stream's size when the command is cut short.
    qsizetype escape(qsizetype i);
    qsizetype groupSeparator(qsizetype i);
    qsizetype fileSeparator(qsizetype i);
    void initialise();
    void printMode(int n);
    void character(char16_t unit, bool wide);
    void marker(qsizetype offset, qsizetype length);
    void place(Cell cell, QChar text);
    void printLine(bool lineFeed, std::optional<int> advance = std::nullopt);
    void feed(int dots);
    void cut(int feedDots);

    QByteArrayView m_bytes;
    const QFontMetricsF& m_markerMetrics;

    bool m_kanji = false;
    bool m_bold = false;
    bool m_fontB = false;
    int m_underline = 0;
    int m_align = 0;
    int m_widthScale = 1;
    int m_heightScale = 1;
    int m_lineSpacing = kDefaultLineSpacing;
    int m_rightSpacing = 0;

    std::vector<Cell> m_pending;
    int m_x = 0;
    // Where the last placed cell ended. A difference from m_x tells place that a tab or ESC $ has
    // moved the position since.
    int m_textEnd = 0;
    // The alignment in force when the line's first cell was placed; a later ESC a changes m_align
    // but not the line already begun.
    int m_lineAlign = 0;
    QString m_text;
};

void Layout::initialise() {
    // The printer would drop a line it holds; the preview prints it, so nothing received goes unseen.
    if (!m_pending.empty()) {
        printLine(false);
    }
    // The reset has to follow the flush, because printLine still moves the paper by the old line
    // spacing.
    m_kanji = false;
    m_bold = false;
    m_fontB = false;
    m_underline = 0;
    m_align = 0;
    m_widthScale = 1;
    m_heightScale = 1;
    m_lineSpacing = kDefaultLineSpacing;
    m_rightSpacing = 0;
    // With no cell pending, a tab or ESC $ may still have moved the position, and printLine has
    // not run to set it back.
    m_x = 0;
}

// Replaces font, bold, both scales and underline together: 0x38 gives bold at double width and
// height, and 0 clears a bold set by ESC E. Alignment, spacing and Kanji mode stay.
void Layout::printMode(int n) {
    m_fontB = n & 0x01;
    m_bold = n & 0x08;
    m_heightScale = n & 0x10 ? 2 : 1;
    m_widthScale = n & 0x20 ? 2 : 1;
    m_underline = n & 0x80 ? 1 : 0;
}

// Callers must return the stream's size on false, since the marker has used up the rest. A stream
// ending in ESC E, two bytes where three are needed, leaves the marker "1B 45".
bool Layout::complete(qsizetype i, qsizetype count) {
    if (i + count <= m_bytes.size()) {
        return true;
    }
    marker(i, m_bytes.size() - i);
    return false;
}

// Each branch moves i on by at least one byte, so the loop ends even on garbled input.
void Layout::run() {
    const qsizetype n = m_bytes.size();
    qsizetype i = 0;
    while (i < n && !truncated) {
        const int b = byteAt(i);
        if (b == 0x0A) {
            printLine(true);
            ++i;
        } else if (b == 0x0D) {
            ++i;  // a carriage return alone moves nothing on a receipt printer
        } else if (b == 0x09) {
            // From x = 24 the next stop is 96, and from 96 it is 192. Beyond the last stop, 288, a
            // tab is ignored rather than wrapping the line.
            const int stop = (m_x / kTabDots + 1) * kTabDots;
            if (stop < ReceiptRenderer::kWidthDots) {
                m_x = stop;
            }
            ++i;
        } else if (b == 0x1B) {
            i = escape(i);
        } else if (b == 0x1D) {
            i = groupSeparator(i);
        } else if (b == 0x1C) {
            i = fileSeparator(i);
        } else if (b < 0x20 || b == 0x7F) {
            marker(i, 1);
            ++i;
        } else if (m_kanji && b >= 0x81 && b <= 0xFE) {
            // A lead byte without a valid trail byte is marked alone, so that the byte after it is
            // read afresh and may still be a command.
            if (i + 1 < n && gbkTrail(byteAt(i + 1))) {
                const char16_t unit = Gbk::unit(uint16_t(b << 8 | byteAt(i + 1)));
                printable(unit) ? character(unit, true) : marker(i, 2);
                i += 2;
            } else {
                marker(i, 1);
                ++i;
            }
        } else {
            // Single bytes: GBK's two above ASCII in Kanji mode, else what the generator sends, Latin-1.
            const char16_t unit = b < 0x80 ? char16_t(b) : m_kanji ? Gbk::unit(uint16_t(b)) : char16_t(b);
            printable(unit) ? character(unit, false) : marker(i, 1);
            ++i;
        }
    }
    if (!truncated && !m_pending.empty()) {
        printLine(false);  // the printer waits for a line feed; the preview shows the rest anyway
    }
}

qsizetype Layout::escape(qsizetype i) {
    if (!complete(i, 2)) {
        return m_bytes.size();
    }
    const int command = byteAt(i + 1);
    // Runs apply on the one argument byte and steps over all three bytes, even where apply ignores
    // a value out of range.
    auto withArgument = [&](auto&& apply) {
        if (!complete(i, 3)) {
            return m_bytes.size();
        }
        apply(byteAt(i + 2));
        return i + 3;
    };
    switch (command) {
        case '@':
            initialise();
            return i + 2;
        case 't':
            // The generator's single-byte text is Latin-1 whatever the table; the table is taken and kept.
            return withArgument([](int) {});
        case 'E':
            return withArgument([&](int n) { m_bold = n & 1; });
        case '-':
            return withArgument([&](int n) {
                if (n <= 2 || (n >= '0' && n <= '2')) {
                    // Maps the digits onto the plain values: '2' is 50, and 50 % 48 = 2, while 0
                    // to 2 stay as they are.
                    m_underline = n % 48;
                }
            });
        case 'a':
            return withArgument([&](int n) {
                if (n <= 2 || (n >= '0' && n <= '2')) {
                    m_align = n % 48;
                }
            });
        case '!':
            return withArgument([&](int n) { printMode(n); });
        case 'M':
            return withArgument([&](int n) {
                if (n <= 1 || n == '0' || n == '1') {
                    m_fontB = n % 48 == 1;
                }
            });
        case ' ':
            return withArgument([&](int n) { m_rightSpacing = n; });
        case '2':
            m_lineSpacing = kDefaultLineSpacing;
            return i + 2;
        case '3':
            return withArgument([&](int n) { m_lineSpacing = n; });
        case 'd':
            return withArgument([&](int n) {
                if (m_pending.empty()) {
                    feed(n * m_lineSpacing);
                } else {
                    printLine(false);
                    // Printing the line has already moved the paper by one line, so ESC d 3 at
                    // spacing 30 feeds 60 more dots, 90 in all for text no taller than the
                    // spacing.
                    feed(std::max(n - 1, 0) * m_lineSpacing);
                }
            });
        case 'J':
            // With text waiting, n takes the place of the line spacing for this line alone, though
            // printLine never moves less than the tallest cell.
            return withArgument([&](int n) { m_pending.empty() ? feed(n) : printLine(false, n); });
        case '$':
            if (!complete(i, 4)) {
                return m_bytes.size();
            } else {
                // A place past the paper's edge is ignored, as the printer does.
                const int position = byteAt(i + 2) + 256 * byteAt(i + 3);
                if (position < ReceiptRenderer::kWidthDots) {
                    // The position may also go back, in which case later cells are painted over
                    // earlier ones.
                    m_x = position;
                }
                return i + 4;
            }
        default:
            marker(i, 2);
            return i + 2;
    }
}

qsizetype Layout::groupSeparator(qsizetype i) {
    if (!complete(i, 2)) {
        return m_bytes.size();
    }
    const int command = byteAt(i + 1);
    if (command == '!') {
        if (!complete(i, 3)) {
            return m_bytes.size();
        }
        const int n = byteAt(i + 2);
        // High bits give the width and low bits the height, each 1 to 8: 0x11 doubles both, 0x70
        // is eight times as wide at normal height.
        m_widthScale = (n >> 4 & 0x07) + 1;
        m_heightScale = (n & 0x07) + 1;
        return i + 3;
    }
    if (command == 'V') {
        if (!complete(i, 3)) {
            return m_bytes.size();
        }
        const int mode = byteAt(i + 2);
        if (mode == 0 || mode == 1 || mode == '0' || mode == '1') {
            cut(0);
            return i + 3;
        }
        // These two modes carry a fourth byte, the dots to feed before the cut.
        if (mode == 65 || mode == 66) {
            if (!complete(i, 4)) {
                return m_bytes.size();
            }
            cut(byteAt(i + 3));
            return i + 4;
        }
        marker(i, 3);
        return i + 3;
    }
    marker(i, 2);
    return i + 2;
}

qsizetype Layout::fileSeparator(qsizetype i) {
    if (!complete(i, 2)) {
        return m_bytes.size();
    }
    const int command = byteAt(i + 1);
    if (command == '&' || command == '.') {
        m_kanji = command == '&';
    } else {
        marker(i, 2);
    }
    return i + 2;
}

// Copies the current style into the cell, so commands that follow leave characters already waiting
// in the line unchanged.
void Layout::character(char16_t unit, bool wide) {
    Cell cell;
    cell.unit = unit;
    cell.face = wide ? Face::kanji : m_fontB ? Face::fontB : Face::fontA;
    cell.bold = m_bold;
    cell.underline = m_underline;
    cell.widthScale = m_widthScale;
    cell.heightScale = m_heightScale;
    // Right spacing applies to single-byte characters only and scales with them: font A with
    // spacing 2 at double width takes (12 + 2) * 2 = 28 dots.
    const int width = wide ? kKanjiSize : (m_fontB ? kFontBWidth : kFontAWidth) + m_rightSpacing;
    cell.width = width * m_widthScale;
    cell.height = (wide ? kKanjiSize : m_fontB ? kFontBHeight : kFontAHeight) * m_heightScale;
    place(cell, QChar(unit));
}

void Layout::marker(qsizetype offset, qsizetype length) {
    const QByteArray bytes = m_bytes.sliced(offset, length).toByteArray();
    // The bytes are copied out of the view, so markers() stays valid after the ticket is gone. The
    // entry remains even if place then runs out of paper and drops the cell.
    markers.append({offset, bytes});
    Cell cell;
    cell.markerIndex = int(markerTexts.size());
    markerTexts.push_back(QString::fromLatin1(bytes.toHex(' ').toUpper()));
    cell.width = int(std::ceil(m_markerMetrics.horizontalAdvance(markerTexts.back()))) + 6;
    cell.height = kMarkerHeight;
    place(cell, QChar());
}

void Layout::place(Cell cell, QChar text) {
    // A cell wider than the paper is still placed when it comes first on a line; wrapping it would
    // only print an empty line and gain no room.
    if (m_x + cell.width > ReceiptRenderer::kWidthDots && (m_x > 0 || !m_pending.empty())) {
        printLine(false);  // the character goes to the next line, as on paper
        if (truncated) {
            return;
        }
    }
    if (m_pending.empty()) {
        // Alignment counts only where a line starts.
        m_lineAlign = m_align;
    }
    if (!text.isNull()) {
        if (!m_text.isEmpty() && m_x != m_textEnd) {
            // Turns a jump into spaces by font A's width: two characters end at 24, a tab goes to
            // 96, and the 72 dots between read as six spaces. A jump backwards reads as one.
            const int gap = m_x - m_textEnd;
            m_text += QString(gap > 0 ? std::max(1, int(std::lround(double(gap) / kFontAWidth))) : 1, u' ');
        }
        m_text += text;
    }
    cell.x = m_x;
    m_x += cell.width;
    m_textEnd = m_x;
    m_pending.push_back(cell);
}

void Layout::printLine(bool lineFeed, std::optional<int> advance) {
    int body = 0;
    int right = 0;
    for (const Cell& cell : m_pending) {
        body = std::max(body, cell.height);
        right = std::max(right, cell.x + cell.width);
    }
    // Tall text pushes the paper further than the spacing: a double-height font A line moves it 48
    // dots, not 30.
    const int height = std::max(advance.value_or(m_lineSpacing), body);
    if (y + height > ReceiptRenderer::kMaxHeightDots) {
        truncated = true;
        m_pending.clear();
        return;
    }
    const int room = std::max(ReceiptRenderer::kWidthDots - right, 0);
    // Ten font A characters end at 120, leaving 264 dots of room: centred they shift by 132,
    // right-aligned by 264.
    const int shift = m_lineAlign == 1 ? room / 2 : m_lineAlign == 2 ? room : 0;
    for (Cell& cell : m_pending) {
        cell.x += shift;
        // Cells of different heights share their bottom edge, so small text stands at the foot of
        // large text.
        cell.top = y + body - cell.height;
        cells.push_back(cell);
    }
    y += height;
    // A line holding only markers adds an entry when a line feed ends it, but not when a wrap,
    // feed or cut does.
    if (lineFeed || !m_text.isEmpty()) {
        lines.append(m_text);
    }
    m_pending.clear();
    m_text.clear();
    m_x = 0;
    m_textEnd = 0;
}

// Unlike printLine, which leaves y alone when a line does not fit, a feed too long fills the paper
// to its limit before stopping.
void Layout::feed(int dots) {
    if (y + dots > ReceiptRenderer::kMaxHeightDots) {
        truncated = true;
        y = ReceiptRenderer::kMaxHeightDots;
        return;
    }
    y += dots;
}

// The waiting line is printed first so that it lands above the cut.
void Layout::cut(int feedDots) {
    if (!m_pending.empty()) {
        printLine(false);
    }
    if (!truncated && feedDots > 0) {
        feed(feedDots);
    }
    if (truncated || y + kCutHeight > ReceiptRenderer::kMaxHeightDots) {
        truncated = true;
        return;
    }
    cutLines.push_back(y + kCutHeight / 2);
    y += kCutHeight;
}

// The font for one of the printer's cells: the ink of Chinese and of ASCII with its descenders fits the
// cell's height less a row above and below, so that lines printed without spacing do not run together.
struct Typeface {
    // metrics is first built from the unsized font because it needs one to exist, then replaced
    // once size and weight are set; font must stay declared before it.
    Typeface(const QString& family, int cellHeight, bool bold) : font(family), metrics(font) {
        font.setPixelSize(cellHeight);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        metrics = QFontMetricsF(font);
        const QRectF ink = metrics.tightBoundingRect(QStringLiteral("中国Agjpqy|()[]{}"));
        // Shrinks but never enlarges: ink 26 dots high in a 24-dot cell gives 22 / 26, about 0.85.
        scale = ink.height() > 0 ? std::min(1.0, (cellHeight - 2) / ink.height()) : 1.0;
        // ink.top() is measured from the baseline and negative above it, so after scaling the
        // ink's top comes to lie exactly one dot below the cell's top.
        baseline = ink.height() > 0 ? 1 / scale - ink.top() : metrics.ascent();
    }
    QFont font;
    QFontMetricsF metrics;
    qreal scale = 1;
    // From the cell's top, before scaling.
    qreal baseline = 0;
};

}  // namespace

QString ReceiptRenderer::fontFamily() {
    // Worked out on the first call and kept, so a font file missing then is not looked for again.
    static const QString family = [] {
        // The program may have loaded the font already (and the system may have it): the same file added
        // twice leaves two faces of it that the font cache frees twice at exit.
        static const QString mono = QStringLiteral("WenQuanYi Micro Hei Mono");
        if (QFontDatabase::families().contains(mono)) {
            return mono;
        }
        const int id = QFontDatabase::addApplicationFont(AppConfig::assetsDir() +
                                                         QStringLiteral("/fonts/wqy-microhei.ttc"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        for (const QString& name : families) {
            if (name.endsWith(QLatin1String("Mono"))) {
                return name;
            }
        }
        return families.isEmpty() ? QGuiApplication::font().family() : families.first();
    }();
    return family;
}

ReceiptRenderer::ReceiptRenderer(QByteArrayView ticket, const QString& fontFamily) {
    if (ticket.isEmpty()) {
        return;
    }
    const QString family = fontFamily.isEmpty() ? ReceiptRenderer::fontFamily() : fontFamily;
    QFont markerFont(family);
    markerFont.setPixelSize(kMarkerPixelSize);
    const QFontMetricsF markerMetrics(markerFont);

    Layout layout(ticket, markerMetrics);
    layout.run();
    m_lines = std::move(layout.lines);
    m_markers = std::move(layout.markers);
    m_cuts = int(layout.cutLines.size());
    m_truncated = layout.truncated;

    // A stream such as a lone ESC @ moves no paper; one row keeps the image from being null, which
    // stands for an empty stream.
    m_image = QImage(kWidthDots, std::max(layout.y, 1), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    QPainter painter(&m_image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    // Font A, font B and Kanji, each plain and bold.
    const int heights[] = {kFontAHeight, kFontBHeight, kKanjiSize};
    // Same order as Face and as heights.
    const int widths[] = {kFontAWidth, kFontBWidth, kKanjiSize};
    std::vector<Typeface> faces;
    for (const int height : heights) {
        faces.emplace_back(family, height, false);
        faces.emplace_back(family, height, true);
    }
    const QColor ink(Qt::black);
    const QColor alarm(0xd0, 0x10, 0x10);
    painter.setPen(ink);
    for (const Cell& cell : layout.cells) {
        if (cell.markerIndex >= 0) {
            const QRectF box(cell.x + 1, cell.top + 0.5, cell.width - 2, cell.height - 1);
            painter.setPen(QPen(alarm, 1));
            painter.setBrush(Qt::NoBrush);
            painter.setFont(markerFont);
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignCenter, layout.markerTexts[size_t(cell.markerIndex)]);
            painter.setPen(ink);
            continue;
        }
        const int faceIndex = int(cell.face);
        // Plain and bold alternate, so bold font B is at 1 * 2 + 1 = 3.
        const Typeface& face = faces[size_t(faceIndex * 2 + (cell.bold ? 1 : 0))];
        const qreal glyphWidth = widths[faceIndex];
        const QString text(QChar(cell.unit));
        // Centre the glyph in its cell; squeeze one that is wider than the cell.
        const qreal advance = face.metrics.horizontalAdvance(text) * face.scale;
        // Measured against the unscaled glyph width without right spacing: an advance of 10 in
        // font B's 9 dots is squeezed to 0.9, one of 6 is inset by 1.5.
        const qreal squeeze = advance > glyphWidth ? glyphWidth / advance : 1.0;
        const qreal inset = (glyphWidth - std::min(advance, glyphWidth)) / 2;
        painter.setFont(face.font);
        painter.setTransform(
            QTransform::fromTranslate(cell.x + inset * cell.widthScale, cell.top)
                .scale(face.scale * squeeze * cell.widthScale, face.scale * cell.heightScale));
        painter.drawText(QPointF(0, face.baseline), text);
        painter.resetTransform();
        // Drawn after the transform is reset, so its thickness stays in dots at every scale; it
        // also runs under the right spacing.
        if (cell.underline > 0) {
            painter.fillRect(
                QRect(cell.x, cell.top + cell.height - cell.underline, cell.width, cell.underline), ink);
        }
    }
    // A cut: a dashed line across the roll.
    QPen dashes(ink, 2);
    // Qt counts dashes in pen widths, so at width 2 this is 8 dots drawn and 6 left out.
    dashes.setDashPattern({4, 3});
    painter.setPen(dashes);
    for (const int line : layout.cutLines) {
        painter.drawLine(QPointF(0, line), QPointF(kWidthDots, line));
    }
}
