/*
 * Parses a source string into segments once, then lays them out and draws them on demand. Layouter
 * turns the formula tree into boxes of positioned glyph runs and bars, working from the leaves up;
 * layout stacks these boxes into lines, and paint draws the finished result without measuring
 * again. Inside a box y grows downwards from the baseline at 0, while in a TexLayout it starts at
 * the top of the first line. Parsed content is immutable, so copies of a formula can share it.
 */
#include "TexFormula.h"

#include "TexFormulaTree.h"
#include "core/support/Log.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace texbox;

struct TexFormula::Content {
    std::vector<Segment> segments;
};

namespace {

enum class MathStyle { Display, Text, Script, ScriptScript };

// A laid-out piece; origin at its left end on the baseline.
struct Box {
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    QList<TexGlyphRun> runs;
    QList<QRectF> rules;

    // Copies another box's content in, shifted by dx and dy, and grows the extents to cover it. A
    // part with ascent 10 placed at dy -68 raises the ascent to 78. The width is left alone, so
    // the caller must set it.
    void place(const Box& other, qreal dx, qreal dy) {
        for (TexGlyphRun run : other.runs) {
            run.x += dx;
            run.baseline += dy;
            runs.append(run);
        }
        for (const QRectF& rule : other.rules) {
            rules.append(rule.translated(dx, dy));
        }
        ascent = std::max(ascent, other.ascent - dy);
        descent = std::max(descent, other.descent + dy);
    }
    // The other box goes in at the old width, so the width may only grow after placing.
    void append(const Box& other) {
        place(other, width, 0);
        width += other.width;
    }
};

// Builds boxes for one style. One instance serves a whole layout call so that its cache of raw
// fonts is shared by all the segments.
class Layouter {
public:
    explicit Layouter(const TexStyle& style) : m_base(style.pixelSize > 0 ? style.pixelSize : 16) {
        // The fallback must be settled first, because the other two families resolve to it when
        // they are not installed.
        m_fallback = style.fallbackFamily.isEmpty() ? QGuiApplication::font().family() : style.fallbackFamily;
        m_main = QFontDatabase::hasFamily(style.mainFamily) ? style.mainFamily : m_fallback;
        m_math = QFontDatabase::hasFamily(style.mathFamily) ? style.mathFamily : m_fallback;
    }

    qreal base() const { return m_base; }

    QFont plainFont() const { return font(m_fallback, Face::Plain, m_base); }

    // Runs of the text, each in the first of the face's family and the fallback that has its characters.
    Box text(const QString& text, Face face, qreal size) {
        const QFont primary = font(face == Face::Italic  ? m_math
                                   : face == Face::Plain ? m_fallback
                                                         : m_main,
                                   face, size);
        const QFont fallback = font(m_fallback, face, size);
        Box box;
        // Choice 0 is the primary font, 1 the fallback, 2 neither. Starting at -1 makes the first
        // character select its font.
        int current = -1;
        QString run;
        const auto flush = [&] {
            if (!run.isEmpty()) {
                QFont used = current == 0 ? primary : fallback;
                // Pinned fonts draw exactly the glyphs checked; the last resort may merge in any font.
                used.setStyleStrategy(current == 2 ? QFont::PreferDefault : QFont::NoFontMerging);
                box.append(measure(used, run));
                run.clear();
            }
        };
        for (qsizetype i = 0; i < text.size();) {
            // A surrogate pair is taken as one character, so a run never splits it and the font is
            // asked about the real code point.
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.sliced(i, length);
            const char32_t ucs4 = character.toUcs4().value(0);
            const int choice = supports(primary, ucs4) ? 0 : supports(fallback, ucs4) ? 1 : 2;
            if (choice != current) {
                // flush picks the font from current, so the pending run must go out before current
                // changes.
                flush();
                current = choice;
            }
            run += character;
            i += length;
        }
        flush();
        return box;
    }

    Box node(const Node& node, MathStyle style) {
        switch (node.kind) {
            case Node::Kind::Text:
                return text(node.text, node.face, sizeOf(style));
            case Node::Kind::Space: {
                Box box;
                box.width = node.em * sizeOf(style);
                return box;
            }
            case Node::Kind::Fraction:
                return fraction(node, style);
            case Node::Kind::Row:
                break;
        }
        Box box;
        const Node* previous = nullptr;
        for (const Node& child : node.children) {
            // Explicit spaces do not count as neighbours: the atoms on either side of one still
            // get their own spacing in addition to it.
            if (child.kind != Node::Kind::Space) {
                if (previous) {
                    box.width += spacing(previous->atom, child.atom, style);
                }
                previous = &child;
            }
            // The this-> is required because the parameter hides the method's name. A nested group
            // is spaced inside by its own call and counts as a single atom here.
            box.append(this->node(child, style));
        }
        return box;
    }

private:
    static QFont font(const QString& family, Face face, qreal size) {
        QFont font;
        font.setFamilies({family});
        // Qt needs a positive whole pixel size. A script size of 11.2 is drawn at 11, while
        // spacing still uses 11.2.
        font.setPixelSize(std::max(1, qRound(size)));
        font.setItalic(face == Face::Italic);
        return font;
    }

    static Box measure(const QFont& font, const QString& text) {
        const QFontMetricsF metrics(font);
        // The rectangle is relative to the baseline, with negative y above it: a top of -8 means
        // an ascent of 8. Ink wholly on one side of the baseline gets 0 for the other extent
        // instead of a negative value.
        const QRectF ink = metrics.tightBoundingRect(text);
        TexGlyphRun run{font,
                        text,
                        0,
                        0,
                        metrics.horizontalAdvance(text),
                        std::max<qreal>(0, -ink.top()),
                        std::max<qreal>(0, ink.bottom())};
        Box box;
        box.width = run.width;
        box.ascent = run.ascent;
        box.descent = run.descent;
        box.runs.append(run);
        return box;
    }

    bool supports(const QFont& font, char32_t ucs4) {
        const QString key = font.key();
        // Raw fonts are cached because this is asked for each character. Merging is off in the
        // probe, as it is for the runs drawn with a checked font, so the answer concerns the font
        // itself and not a substitute.
        auto it = m_raw.find(key);
        if (it == m_raw.end()) {
            QFont pinned = font;
            pinned.setStyleStrategy(QFont::NoFontMerging);
            it = m_raw.insert(key, QRawFont::fromFont(pinned));
        }
        return it->supportsCharacter(uint(ucs4));
    }

    // With a base of 16 the sizes are 16 for display and text, 11.2 for script and 8 below that.
    qreal sizeOf(MathStyle style) const {
        return m_base * (style == MathStyle::Script         ? TexFormula::kScriptScale
                         : style == MathStyle::ScriptScript ? 0.5
                                                            : 1.0);
    }

    qreal spacing(Atom left, Atom right, MathStyle style) const {
        if (style == MathStyle::Script || style == MathStyle::ScriptScript) {
            return 0;
        }
        const qreal em = sizeOf(style);
        // Exactly one side is a relation, so two adjacent relations get no gap. There is none just
        // after an opening or before a closing bracket either. At 18 pixels this gap is 5 and the
        // one around a binary operator is 4; the relation test comes first, so it wins when both
        // kinds meet.
        if ((left == Atom::Rel) != (right == Atom::Rel) && left != Atom::Open && right != Atom::Close) {
            return TexFormula::kThickSpaceEm * em;
        }
        if (left == Atom::Bin || right == Atom::Bin) {
            return TexFormula::kMediumSpaceEm * em;
        }
        return 0;
    }

    Box fraction(const Node& node, MathStyle style) {
        const qreal em = sizeOf(style);
        const bool display = style == MathStyle::Display;
        // The parts of a display fraction keep the full size; each further level steps down until
        // ScriptScript, where it stays. A fraction therefore needs exactly this order of styles to
        // shrink when nested.
        const MathStyle inner = display                    ? MathStyle::Text
                                : style == MathStyle::Text ? MathStyle::Script
                                                           : MathStyle::ScriptScript;
        const Box numerator = this->node(node.children[0], inner);
        const Box denominator = this->node(node.children[1], inner);
        const qreal axis = TexFormula::kAxisEm * em;
        const qreal rule = TexFormula::kRuleEm * em;
        const qreal pad = TexFormula::kBarPadEm * em;
        const qreal gap = (display ? 0.12 : 0.07) * em;
        const qreal margin = 0.06 * em;
        // The bar overhangs the wider part by pad on each side. At em 100, a widest part of 50
        // gives a bar of 74 and, with both margins, a box 86 wide.
        const qreal bar = std::max(numerator.width, denominator.width) + 2 * pad;
        // Lowest numerator and highest denominator baselines, so short parts still sit clear of the bar.
        const qreal up = std::max((display ? 0.68 : 0.40) * em, axis + rule / 2 + gap + numerator.descent);
        // In display style at em 100 the denominator sits 69 below the baseline until its ascent
        // passes 80; from there ascent + 2 + 12 - 25 is larger and pushes it down.
        const qreal down = std::max((display ? 0.69 : 0.35) * em, denominator.ascent + rule / 2 + gap - axis);
        Box box;
        box.width = bar + 2 * margin;
        box.ascent = axis + rule / 2;
        box.place(numerator, margin + (bar - numerator.width) / 2, -up);
        box.place(denominator, margin + (bar - denominator.width) / 2, down);
        // The bar is centred on the axis above the baseline, not on the baseline: at em 100 it
        // covers y from -27 to -23.
        box.rules.append(QRectF(margin, -axis - rule / 2, bar, rule));
        return box;
    }

    qreal m_base;
    QString m_fallback;
    QString m_main;
    QString m_math;
    QHash<QString, QRawFont> m_raw;
};

}  // namespace

TexFormula::TexFormula(const QString& source) : m_source(source) {
    auto content = std::make_shared<Content>();
    // A malformed source becomes a single text segment, so layout needs no error case. The
    // recorded reason is what makes isValid return false.
    try {
        content->segments = parse(source);
    } catch (const Malformed& malformed) {
        m_error = malformed.reason;
        content->segments = {{Segment::Kind::Text, source, {}}};
        Log::d(QStringLiteral("公式无法解析（") + m_error + QStringLiteral("），按原文显示: ") + source);
    }
    m_content = content;
}

QString TexFormula::plainText() const {
    if (!isValid()) {
        return m_source;
    }
    QString text;
    for (const Segment& segment : m_content->segments) {
        if (segment.kind == Segment::Kind::Display) {
            // The line breaks keep a display formula apart from the text around it. Where that
            // text already has breaks, the blank lines this creates are dropped below.
            text += QLatin1Char('\n') + reading(segment.math) + QLatin1Char('\n');
        } else {
            text += segment.kind == Segment::Kind::Text ? segment.text : reading(segment.math);
        }
    }
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (!line.simplified().isEmpty()) {
            lines.append(line.simplified());
        }
    }
    return lines.join(u'\n');
}

// Works in two passes: the segments are first gathered into lines, then the lines are stacked once
// the overall width is known. Lines break only at newlines and around display formulas; a long
// line is not wrapped but widens the result.
TexLayout TexFormula::layout(const TexStyle& style, qreal lineWidth) const {
    Layouter layouter(style);
    struct Line {
        Box box;
        bool display = false;
        bool blank = true;
        bool afterDisplay = false;
    };
    QList<Line> lines;
    Line current;
    // Blank text beside a display formula is only the source's line breaks, not an empty line.
    const auto endLine = [&](bool beforeDisplay) {
        // In "a", break, display, break, "b", both blank pieces beside the formula vanish and
        // three lines remain. Only the first break after a formula is absorbed, since the reset
        // clears afterDisplay; a second one yields an empty line.
        if (!current.blank || !(beforeDisplay || current.afterDisplay)) {
            lines.append(current);
        }
        current = Line();
    };
    for (const Segment& segment : m_content->segments) {
        if (segment.kind == Segment::Kind::Display) {
            endLine(true);
            lines.append({layouter.node(segment.math, MathStyle::Display), true, false, false});
            current.afterDisplay = true;
        } else if (segment.kind == Segment::Kind::Inline) {
            current.box.append(layouter.node(segment.math, MathStyle::Text));
            current.blank = false;
        } else {
            const QStringList parts = segment.text.split(u'\n');
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0) {
                    endLine(false);
                }
                current.box.append(layouter.text(parts[i], Face::Plain, layouter.base()));
                current.blank = current.blank && parts[i].trimmed().isEmpty();
            }
        }
    }
    // Drops the empty remainder after a closing display formula, yet an empty source still gives
    // one line and so a usable height.
    if (!current.blank || !current.afterDisplay || lines.isEmpty()) {
        lines.append(current);
    }

    const QFontMetricsF strut(layouter.plainFont());
    const qreal displayMargin = 0.15 * layouter.base();
    // lineWidth is a minimum: with 300 and a formula 100 wide, centring puts the formula at x =
    // 100. A negative value counts as 0.
    qreal width = std::max<qreal>(0, lineWidth);
    for (const Line& line : lines) {
        width = std::max(width, line.box.width);
    }
    TexLayout result;
    qreal y = 0;
    for (const Line& line : lines) {
        const qreal margin = line.display ? displayMargin : 0;
        // The plain font's extents are a floor, so short or blank lines keep a normal height and
        // only tall content such as a fraction opens the line up.
        const qreal ascent = std::max(strut.ascent(), line.box.ascent) + margin;
        const qreal descent = std::max(strut.descent(), line.box.descent) + margin;
        Box placed;
        placed.place(line.box, line.display ? (width - line.box.width) / 2 : 0, y + ascent);
        result.runs.append(placed.runs);
        for (const QRectF& rule : placed.rules) {
            // Whole pixels keep a thin bar crisp.
            result.rules.append(QRectF(rule.x(), std::round(rule.y()), rule.width(),
                                       std::max<qreal>(1, std::round(rule.height()))));
        }
        y += ascent + descent;
    }
    result.size = QSizeF(width, y);
    return result;
}

QImage TexFormula::render(const TexStyle& style, const QColor& color, const QColor& background,
                          qreal devicePixelRatio) const {
    const TexLayout laidOut = layout(style);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Rounded up so that no edge is cut off: a width of 10.2 at ratio 2 needs 21 pixels. The
    // minimum of 1 avoids a null image, which cannot be painted on.
    QImage image(std::max(1, int(std::ceil(laidOut.size.width() * ratio))),
                 std::max(1, int(std::ceil(laidOut.size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, so the fill is needed even for a transparent
    // background.
    image.fill(background);
    QPainter painter(&image);
    paint(&painter, laidOut, color);
    return image;
}

// The colour is passed in and not stored in the layout, so one layout can be repainted in another
// colour. The painter's state is restored for the caller.
void TexFormula::paint(QPainter* painter, const TexLayout& layout, const QColor& color) {
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter->setPen(color);
    for (const TexGlyphRun& run : layout.runs) {
        painter->setFont(run.font);
        painter->drawText(QPointF(run.x, run.baseline), run.text);
    }
    for (const QRectF& rule : layout.rules) {
        painter->fillRect(rule, color);
    }
    painter->restore();
}
