#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

// Fonts and size a formula is laid out with; a family that is not installed falls back to fallbackFamily
// (empty: the application font), and so does every character a family lacks.
struct TexStyle {
    qreal pixelSize = 16;
    QString mainFamily = QStringLiteral("KaTeX_Main");
    QString mathFamily = QStringLiteral("KaTeX_Math");
    QString fallbackFamily;
};

// A run of text in one font. y grows downwards; ascent and descent are the ink's extent around the
// baseline.
struct TexGlyphRun {
    QFont font;
    QString text;
    qreal x = 0;
    qreal baseline = 0;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;

    QRectF rect() const { return QRectF(x, baseline - ascent, width, ascent + descent); }
};

// Everything to draw, in item coordinates: the runs and the fraction bars.
struct TexLayout {
    QList<TexGlyphRun> runs;
    QList<QRectF> rules;
    QSizeF size;
};

// Text with $…$ inline and $$…$$ display formulas: \frac, \text, \times, \div, \cdot, = < > + - ( ),
// digits, italic letters, {…} groups and the spaces \, \; \quad. Parsed once; malformed input is kept
// and shown as its plain source text.
class TexFormula {
public:
    // Nesting of fractions and groups allowed before the input counts as malformed.
    static constexpr int kMaxDepth = 8;
    // In em of the fraction's size.
    static constexpr qreal kAxisEm = 0.25;
    static constexpr qreal kRuleEm = 0.04;
    static constexpr qreal kBarPadEm = 0.12;
    static constexpr qreal kThickSpaceEm = 5.0 / 18;
    static constexpr qreal kMediumSpaceEm = 4.0 / 18;
    // Numerator and denominator size inside an inline fraction.
    static constexpr qreal kScriptScale = 0.7;

    // Parses; malformed input writes one log line.
    explicit TexFormula(const QString& source = QString());

    QString source() const { return m_source; }
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // How the formula reads aloud: "a = 1 / 2 × b".
    QString plainText() const;

    // Display formulas are centred within lineWidth, or within the widest line when that is wider.
    TexLayout layout(const TexStyle& style, qreal lineWidth = 0) const;
    QImage render(const TexStyle& style, const QColor& color, const QColor& background = Qt::transparent,
                  qreal devicePixelRatio = 1) const;

    static void paint(QPainter* painter, const TexLayout& layout, const QColor& color);

private:
    struct Content;

    QString m_source;
    QString m_error;
    std::shared_ptr<const Content> m_content;
};
