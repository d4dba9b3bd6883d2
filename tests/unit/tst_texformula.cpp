/*
 * Checks formulas from source text to drawn result: parsing and plain text, the runs and rules of
 * a layout, the rendered image, and the item's accessible name. Tests build a TexFormula, lay it
 * out with a style from the helpers, then find runs by their text and compare positions with the
 * constants TexFormula exposes, so tuning a constant doesn't break them. The fonts and the log
 * file are set up once before the tests, and the malformed input test reads that log back.
 * Formulas that can't be parsed must come out as their own source.
 */
#include "TestSupport.h"
#include "components/TexFormula.h"
#include "components/TexFormulaItem.h"
#include "components/shell/Shell.h"

#include <QAccessible>
#include <QFontInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QtMath>

#include <memory>

namespace {

// Font pixel size behind the expected distances: a gap of g em is checked as g * 20 pixels.
constexpr qreal kSize = 20;
const QString kRefundFormula =
    "$$  \\text{退款金额} = \\frac{\\text{菜品金额}}{\\text{菜品总金额}} \\times \\text{订单实付金额} $$";

// Fields other than the size keep TexStyle's defaults, so tests that care about font families
// override them on the returned copy.
TexStyle style(qreal size = kSize) {
    TexStyle s;
    s.pixelSize = size;
    return s;
}

// The one run showing exactly this text.
TexGlyphRun runOf(const TexLayout& layout, const QString& text) {
    // A wrong count only logs a warning. No match returns a default-constructed run and several
    // return the last one, so callers should pick texts that occur once in the formula.
    TexGlyphRun found;
    int count = 0;
    for (const TexGlyphRun& run : layout.runs) {
        if (run.text == text) {
            found = run;
            ++count;
        }
    }
    if (count != 1) {
        qWarning() << "runs showing" << text << ":" << count;
    }
    return found;
}

// Joins runs in layout order with nothing between them. Gaps and fraction bars leave no trace
// here, unlike in plainText().
QString allText(const TexLayout& layout) {
    QString text;
    for (const TexGlyphRun& run : layout.runs) {
        text += run.text;
    }
    return text;
}

// Nests through the numerator: depth 2 gives $\frac{\frac{1}{2}}{2}$. Each level adds one
// fraction, so a valid result has as many rules as its depth.
QString nestedFractions(int depth) {
    QString body = "1";
    for (int i = 0; i < depth; ++i) {
        body = "\\frac{" + body + "}{2}";
    }
    return "$" + body + "$";
}

}  // namespace

// Qt Test runs initTestCase first, then the other slots. A slot ending in _data supplies the rows
// for the slot of the same name, which runs once per row.
class TexFormulaTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        // The log goes to a temporary directory because malformedInputShowsAsItsSource counts
        // messages in this very file.
        Log::setFilePath(m_dir.filePath("app_log.log"));
        Shell::loadFonts();
        // Stops here if the fonts didn't load. Otherwise the family checks further down would fail
        // with less telling messages.
        QVERIFY(QFontDatabase::hasFamily("KaTeX_Main"));
        QVERIFY(QFontDatabase::hasFamily("KaTeX_Math"));
    }

    void boxesFollowTheSourceLeftToRight() {
        const TexFormula formula("$a = \\frac{1}{2} \\times b$");
        QVERIFY(formula.isValid());
        const TexLayout layout = formula.layout(style());
        QCOMPARE(layout.rules.size(), 1);
        const QRectF bar = layout.rules.first();
        // The bar stands in for the whole fraction, since it is wider than both the numerator and
        // the denominator.
        const QList<QRectF> boxes{runOf(layout, "a").rect(), runOf(layout, "=").rect(), bar,
                                  runOf(layout, "×").rect(), runOf(layout, "b").rect()};
        for (qsizetype i = 1; i < boxes.size(); ++i) {
            // Strictly less: touching boxes fail too, so there must be space on both sides of =,
            // the fraction and ×. The index in the message names the right-hand box of the failing
            // pair.
            QVERIFY2(boxes[i - 1].right() < boxes[i].left(), qPrintable(QString::number(i)));
        }
        // Variables use the italic math family, while operators use the upright main one.
        QCOMPARE(runOf(layout, "a").font.family(), QString("KaTeX_Math"));
        QVERIFY(runOf(layout, "a").font.italic());
        QCOMPARE(runOf(layout, "=").font.family(), QString("KaTeX_Main"));
        QCOMPARE(formula.plainText(), QString("a = 1 / 2 × b"));
    }

    // The em column is kSize in the inline rows too: padding, axis height and rule thickness
    // follow the formula's size, not the smaller size of inline parts.
    void barSpansTheWiderPartOnTheAxis_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<qreal>("em");
        QTest::newRow("inline") << "$x = \\frac{1}{2}$"
                                << "1"
                                << "2" << kSize;
        QTest::newRow("wide numerator") << "$x = \\frac{12345}{6}$"
                                        << "12345"
                                        << "6" << kSize;
        QTest::newRow("wide denominator") << "$x = \\frac{7}{\\text{abc}}$"
                                          << "7"
                                          << "abc" << kSize;
        QTest::newRow("display") << "$$x = \\frac{1}{2}$$"
                                 << "1"
                                 << "2" << kSize;
    }

    void barSpansTheWiderPartOnTheAxis() {
        QFETCH(QString, source);
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        QFETCH(qreal, em);
        const TexLayout layout = TexFormula(source).layout(style());
        QCOMPARE(layout.rules.size(), 1);
        const QRectF bar = layout.rules.first();
        const TexGlyphRun num = runOf(layout, numerator);
        const TexGlyphRun den = runOf(layout, denominator);
        const qreal wider = std::max(num.width, den.width);
        // The bar sticks out by kBarPadEm on both sides of the wider part. The rows make each part
        // the wider one in turn, so measuring just one of them would fail.
        QVERIFY(qAbs(bar.width() - (wider + 2 * TexFormula::kBarPadEm * em)) < 0.01);
        // On the axis, a whole-pixel bar at least as thick as the rule.
        const qreal baseline = runOf(layout, "x").baseline;
        // x stands outside the fraction, so its baseline is that of the formula. The bar is
        // snapped to whole pixels, which can move its centre off the exact axis, hence the
        // tolerance of one pixel.
        QVERIFY2(qAbs(bar.center().y() - (baseline - TexFormula::kAxisEm * em)) <= 1,
                 qPrintable(QString("%1 vs %2").arg(bar.center().y()).arg(baseline)));
        // The lower limit of 1 keeps the bar visible at small sizes, where the rounded thickness
        // could be 0.
        QCOMPARE(bar.height(), std::max<qreal>(1, qRound(TexFormula::kRuleEm * em)));
        // Parts centred over and under the bar, clear of it.
        QVERIFY(qAbs(num.rect().center().x() - bar.center().x()) < 0.01);
        QVERIFY(qAbs(den.rect().center().x() - bar.center().x()) < 0.01);
        QVERIFY(num.rect().bottom() < bar.top());
        QVERIFY(den.rect().top() > bar.bottom());
    }

    // The gap depends on an operator's role: relations such as = get the thick space, binary
    // operators the medium one. A minus with no operand before it, after = or an opening bracket,
    // is a sign and stays tight.
    void spacingAroundOperators_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<qreal>("gapEm");
        const qreal thick = TexFormula::kThickSpaceEm;
        const qreal medium = TexFormula::kMediumSpaceEm;
        QTest::newRow("before =") << "$a = b$"
                                  << "a"
                                  << "=" << thick;
        QTest::newRow("after =") << "$a=b$"
                                 << "="
                                 << "b" << thick;
        QTest::newRow("before +") << "$a+b$"
                                  << "a"
                                  << "+" << medium;
        QTest::newRow("after ×") << "$a \\times b$"
                                 << "×"
                                 << "b" << medium;
        // The source has an ASCII hyphen, but the run holds the true minus character "−", so that
        // is the text to look up.
        QTest::newRow("binary minus") << "$a - b$"
                                      << "a"
                                      << "−" << medium;
        QTest::newRow("sign after =") << "$a = -b$"
                                      << "−"
                                      << "b" << 0.0;
        QTest::newRow("sign after (") << "$(-b)$"
                                      << "("
                                      << "−" << 0.0;
        // An inline numerator is set in script size, where even a relation loses its space.
        QTest::newRow("none in script size") << "$\\frac{a=b}{c}$"
                                             << "a"
                                             << "=" << 0.0;
    }

    void spacingAroundOperators() {
        QFETCH(QString, source);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(qreal, gapEm);
        const TexLayout layout = TexFormula(source).layout(style());
        const TexGlyphRun a = runOf(layout, left);
        const TexGlyphRun b = runOf(layout, right);
        // The gap runs from the right edge of the left run to the left edge of the right one, so a
        // run's width must not already include the space.
        QVERIFY(qAbs(b.x - (a.x + a.width) - gapEm * kSize) < 0.01);
    }

    void inlinePartsAreSmallerThanDisplayParts_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("partSize");
        // Inline parts shrink by kScriptScale and display parts keep the full 20 pixels. Both are
        // rounded, as font pixel sizes are integers.
        QTest::newRow("inline") << "$\\frac{1}{2}$" << qRound(kSize * TexFormula::kScriptScale);
        QTest::newRow("display") << "$$\\frac{1}{2}$$" << qRound(kSize);
    }

    void inlinePartsAreSmallerThanDisplayParts() {
        QFETCH(QString, source);
        QFETCH(int, partSize);
        const TexLayout layout = TexFormula(source).layout(style());
        QCOMPARE(runOf(layout, "1").font.pixelSize(), partSize);
        QCOMPARE(runOf(layout, "2").font.pixelSize(), partSize);
    }

    void displayFormulaSitsOnItsOwnCentredLine() {
        // With a width of 300 the layout reports that full width, and the display formula's centre
        // falls at 150.
        const TexLayout layout = TexFormula("x $$\\frac{1}{2}$$ y").layout(style(), 300);
        QCOMPARE(layout.size.width(), 300.0);
        const QRectF bar = layout.rules.first();
        QVERIFY(qAbs(bar.center().x() - 150) < 0.01);
        // Text outside the formula keeps its spaces, so the runs are "x " and " y", not "x" and
        // "y".
        const TexGlyphRun x = runOf(layout, "x ");
        const TexGlyphRun y = runOf(layout, " y");
        QCOMPARE(x.x, 0.0);
        QCOMPARE(y.x, 0.0);
        // Comparing x's baseline with the top of the numerator, and y's top with the bottom of the
        // denominator, proves that the formula shares no line with the text around it.
        QVERIFY(x.baseline < runOf(layout, "1").rect().top());
        QVERIFY(y.baseline - y.ascent > runOf(layout, "2").rect().bottom());
        QVERIFY(layout.size.height() >= y.baseline);
    }

    void nestedFractionsStepDownInSize() {
        const TexFormula formula("$$\\frac{\\frac{1}{2}}{3}$$");
        // A fraction inside a numerator gets brackets in plain text, since 1 / 2 / 3 would be
        // ambiguous.
        QCOMPARE(formula.plainText(), QString("(1 / 2) / 3"));
        const TexLayout layout = formula.layout(style());
        QCOMPARE(layout.rules.size(), 2);
        QRectF outer = layout.rules[0];
        QRectF inner = layout.rules[1];
        // The order of the rules isn't part of the contract. The outer bar spans the whole inner
        // fraction, so the wider one is the outer.
        if (inner.width() > outer.width()) {
            std::swap(inner, outer);
        }
        QVERIFY(inner.bottom() < outer.top());
        QVERIFY(inner.left() > outer.left() && inner.right() < outer.right());
        QCOMPARE(runOf(layout, "3").font.pixelSize(), qRound(kSize));
        // In a display formula the outer parts keep the full size, and the step down to script
        // size comes with the nested fraction.
        QCOMPARE(runOf(layout, "1").font.pixelSize(), qRound(kSize * TexFormula::kScriptScale));
        QVERIFY(runOf(layout, "2").rect().bottom() < outer.top());
        // The deepest nesting allowed still lays out.
        const TexFormula deepest(nestedFractions(TexFormula::kMaxDepth));
        QVERIFY(deepest.isValid());
        // Goes with the "one too deep" row of the malformed input test: kMaxDepth is the last
        // depth accepted and kMaxDepth + 1 the first refused.
        QCOMPARE(deepest.layout(style()).rules.size(), TexFormula::kMaxDepth);
    }

    // Each row must be refused as a whole. No part is drawn as a formula, even where the start of
    // the source would parse.
    void malformedInputShowsAsItsSource_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("unbalanced {") << "$\\frac{1}{2$";
        QTest::newRow("unbalanced }") << "$a}$";
        QTest::newRow("lone $") << "价格 $5";
        QTest::newRow("unclosed $$") << "$$a = b$";
        QTest::newRow("unknown command") << "$\\unknown{x}$";
        QTest::newRow("missing argument") << "$\\frac{1}$";
        QTest::newRow("unsupported ^") << "$x^2$";
        QTest::newRow("depth 50") << nestedFractions(50);
        QTest::newRow("one too deep") << nestedFractions(TexFormula::kMaxDepth + 1);
    }

    void malformedInputShowsAsItsSource() {
        QFETCH(QString, source);
        // Rows share one log file, so the test compares the count before and after instead of
        // expecting a fixed number.
        const auto logged = [this] {
            return testing::readAll(m_dir.filePath("app_log.log")).count("公式无法解析");
        };
        const qsizetype before = logged();
        const TexFormula formula(source);
        QVERIFY(!formula.isValid());
        // Parsing happens in the constructor and logs once. The count is taken before plainText()
        // and layout() are called.
        QCOMPARE(logged(), before + 1);
        QCOMPARE(formula.plainText(), source);
        const TexLayout layout = formula.layout(style());
        // The fallback text keeps the dollar signs and backslashes, so the reader sees what was
        // written.
        QCOMPARE(allText(layout), source);
        QVERIFY(layout.rules.isEmpty());
    }

    void refundFormulaDrawsEveryGlyph_data() {
        QTest::addColumn<bool>("formulaFonts");
        QTest::newRow("formula fonts") << true;
        QTest::newRow("formula fonts missing") << false;
    }

    void refundFormulaDrawsEveryGlyph() {
        QFETCH(bool, formulaFonts);
        TexStyle s = style(28);
        if (!formulaFonts) {
            // Naming a family that doesn't exist in both fields makes the operators fall back to
            // the application font as well.
            s.mainFamily = s.mathFamily = "No Such Family";
        }
        const TexFormula formula(kRefundFormula);
        QVERIFY(formula.isValid());
        QCOMPARE(formula.plainText(), QString("退款金额 = 菜品金额 / 菜品总金额 × 订单实付金额"));
        const TexLayout layout = formula.layout(s);
        // The parts follow each other without a slash because the bar is a rule, not a run, and
        // the spaces around = and × are only positions.
        QCOMPARE(allText(layout), QString("退款金额=菜品金额菜品总金额×订单实付金额"));
        const QString fallback = QGuiApplication::font().family();
        for (const TexGlyphRun& run : layout.runs) {
            const QRawFont raw = QRawFont::fromFont(run.font);
            // Glyph 0 is a font's "missing glyph" box. Asking the raw font checks that the run's
            // own font has the characters, without Qt's silent merging of other fonts.
            QVERIFY2(!raw.glyphIndexesForString(run.text).contains(0), qPrintable(run.text));
            const bool chinese = run.text.front().script() == QChar::Script_Han;
            // Han runs expect the application font in both rows. The = and × runs expect
            // KaTeX_Main only while the formula fonts are available.
            const QString expected = chinese || !formulaFonts ? fallback : QString("KaTeX_Main");
            QCOMPARE(QFontInfo(run.font).family(), expected);
        }

        const QImage image = formula.render(s, Qt::black, Qt::white, 2);
        // The last argument of render() is a scale, and partial pixels round up so that nothing is
        // cut off: a width of 100.3 at scale 2 gives 201 pixels.
        QCOMPARE(image.size(), QSize(qCeil(layout.size.width() * 2), qCeil(layout.size.height() * 2)));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Adds 1 for each pixel darker than mid-grey. The threshold below only rules out a
                // blank or nearly blank image, and leaves room for differences in antialiasing.
                inked += qGray(image.pixel(x, y)) < 128;
            }
        }
        QVERIFY(inked > 500);
        if (qEnvironmentVariableIsSet("PLATTIX_TEST_SCREENSHOTS")) {
            const QString name = formulaFonts ? "texformula_refund" : "texformula_refund_fallback";
            QVERIFY(image.save(testing::outputDir("screenshots") + "/" + name + ".png"));
        }
    }

    void itemReadsTheFormulaAloud() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Plattix\nTexFormulaItem { pixelSize: 24 }", QUrl());
        // Declared after the engine and the component, so it is destroyed before them. A QML error
        // gives a null object, and the check below then prints the error text.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* item = qobject_cast<TexFormulaItem*>(object.get());
        QVERIFY(item);
        // Setting the source after creation also checks that the item updates its implicit size
        // and layout by itself.
        item->setSource(kRefundFormula);
        QVERIFY(item->implicitWidth() > 0 && item->implicitHeight() > 0);
        QCOMPARE(item->currentLayout().rules.size(), 1);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        QVERIFY(accessible);
        // A screen reader gets the plain text form, not the source with its commands.
        QCOMPARE(accessible->text(QAccessible::Name),
                 QString("退款金额 = 菜品金额 / 菜品总金额 × 订单实付金额"));
        QCOMPARE(accessible->role(), QAccessible::StaticText);
    }
};

PLATTIX_TEST_MAIN(TexFormulaTest)
#include "tst_texformula.moc"
