/*
 * Tests the line chart from its arithmetic up to a rendered QML view. Series of values become
 * canvas positions, the positions feed both the curve and the touch selection, and the selection
 * held by BrnBrokenLineModel decides where the tip stands and which guides are painted. The early
 * tests check the geometry with plain numbers; the later ones paint into an image or a window and
 * read pixels back. Most expected coordinates build on the same fact: on the 400 by 200 canvas a
 * single point with value 15 lies at (0, 10).
 */
#include "TestSupport.h"
#include "components/kit/BrnBrokenLineModel.h"
#include "components/kit/BrnLineGeometry.h"
#include "components/kit/BrnLinePainter.h"
#include "components/shell/Shell.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>

#include <cmath>
#include <memory>

namespace {

const QSizeF kCanvas(400, 200);

// The chart the administrator page shows: one point of value 15, text and tip "15".
std::vector<BrnPointsLine> onePointChart() {
    BrnPointsLine line = BrnBrokenLineModel::makeSeries({15}, {"15"});
    // The tip text is a function and separate from the label drawn beside the point, so both are
    // given although they read the same.
    line.points[0].touch.tipText = [] { return QString("15"); };
    return {line};
}

std::vector<BrnPointsLine> seriesOf(const QList<QList<qreal>>& lists) {
    std::vector<BrnPointsLine> out;
    for (const QList<qreal>& values : lists) {
        out.push_back(BrnBrokenLineModel::makeSeries(values));
    }
    return out;
}

bool isColour(QRgb pixel, const QColor& colour, int slack = 8) {
    // fromRgb() ignores alpha, so only red, green and blue are compared. The slack applies to each
    // channel separately and is inclusive.
    const QColor p = QColor::fromRgb(pixel);
    return std::abs(p.red() - colour.red()) <= slack && std::abs(p.green() - colour.green()) <= slack &&
           std::abs(p.blue() - colour.blue()) <= slack;
}

// Runs of 4 guide pixels and 4 background pixels along a line of samples (`on` per pixel).
bool alternatesByFour(const QList<bool>& on) {
    QList<int> runs;
    for (qsizetype i = 0; i < on.size(); ++i) {
        // A change of state opens a new run, as does the first sample. For example, 2 on, 4 off, 4
        // on and 1 off give runs of 2, 4, 4 and 1, and that passes because only the inner two must
        // be 4.
        if (i == 0 || on[i] != on[i - 1]) {
            runs.append(0);
        }
        ++runs.last();
    }
    // The first and last runs may be cut by the sampled stretch.
    for (qsizetype i = 1; i + 1 < runs.size(); ++i) {
        if (runs[i] != 4) {
            return false;
        }
    }
    // A solid or a blank stretch forms one run, which the loop above would never examine, so a
    // minimum of four is what rejects it.
    return runs.size() >= 4;
}

}  // namespace

class LineChartTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        // Set before anything else in the program, so that logging configured from this variable
        // goes to the temporary directory.
        qputenv("PLATTIX_LOG_DIR", m_dir.path().toUtf8());
        Shell::loadFonts();
    }

    void defaults() {
        const BrnPointsLine line;
        QCOMPARE(line.lineWidth, 3.0);
        QCOMPARE(line.pointRadius, 4.0);
        QCOMPARE(line.pointInnerRadius, 2.5);
        QVERIFY(line.showPoints && line.curve && line.showTexts);
        const BrnPointData point;
        QCOMPARE(point.textSize, 12);
        QCOMPARE(point.touch.tipSize, QSizeF(60, 40));
        QCOMPARE(point.touch.tipOffset, QPointF(0, 0));
        BrnBrokenLineModel model;
        QCOMPARE(model.selectedLine(), -1);
        QCOMPARE(model.selectedPoint(), -1);
        QVERIFY(!model.tipVisible());
    }

    void slope3_data() {
        QTest::addColumn<QList<qreal>>("xy");
        QTest::addColumn<qreal>("slope");
        // The six numbers are three points as x, y pairs, and the result is the slope at the
        // middle one. At a peak it must be 0, since any tilt would carry the curve past the
        // highest point.
        QTest::newRow("peak") << QList<qreal>{0, 0, 1, 1, 2, 0} << 0.0;
        QTest::newRow("straight rise") << QList<qreal>{0, 0, 1, 1, 2, 2} << 1.0;
        // Two points sharing an x give a width of 0, and a plain quotient would divide by it.
        // These three rows expect a flat slope instead of infinity or NaN.
        QTest::newRow("zero first width") << QList<qreal>{0, 0, 0, 1, 1, 2} << 0.0;
        QTest::newRow("zero second width") << QList<qreal>{0, 0, 1, 1, 1, 2} << 0.0;
        QTest::newRow("both widths zero") << QList<qreal>{0, 0, 0, 1, 0, 2} << 0.0;
        // The slopes on either side are 2 / 1 = 2 and 1 / 2 = 0.5. The expected 1.0 is twice the
        // flatter one, below their mean of 1.25.
        QTest::newRow("steeper then flatter") << QList<qreal>{0, 0, 1, 2, 3, 3} << 1.0;
    }

    void slope3() {
        QFETCH(QList<qreal>, xy);
        QFETCH(qreal, slope);
        const qreal result = MonotoneX::slope3(xy[0], xy[1], xy[2], xy[3], xy[4], xy[5]);
        QVERIFY(std::isfinite(result));
        // QCOMPARE on floating-point numbers uses a relative tolerance, which is of no use around
        // 0. Adding 1 to both sides lets a tiny rounding error pass in the rows that expect 0.
        QCOMPARE(result + 1, slope + 1);
    }

    void curvePassesThroughThePoints() {
        const QList<QPointF> points{{0, 100}, {50, 20}, {100, 60}, {150, 60}, {200, 10}};
        const auto segments = MonotoneX::segments(points);
        QCOMPARE(int(segments.size()), int(points.size()) - 1);
        for (size_t i = 0; i < segments.size(); ++i) {
            QCOMPARE(segments[i].start, points[qsizetype(i)]);
            QCOMPARE(segments[i].end, points[qsizetype(i) + 1]);
            // No overshoot: the curve stays between its ends' heights.
            const qreal low = std::min(segments[i].start.y(), segments[i].end.y());
            const qreal high = std::max(segments[i].start.y(), segments[i].end.y());
            // Evaluates the cubic Bézier height at 21 values of t from 0 to 1. The segment from
            // (100, 60) to (150, 60) is the strictest case: low and high are both 60, so it has to
            // be flat.
            for (int step = 0; step <= 20; ++step) {
                const qreal t = step / 20.0;
                const qreal u = 1 - t;
                const qreal y = u * u * u * segments[i].start.y() + 3 * u * u * t * segments[i].control1.y() +
                                3 * u * t * t * segments[i].control2.y() + t * t * t * segments[i].end.y();
                QVERIFY2(y >= low - 1e-9 && y <= high + 1e-9, qPrintable(QString::number(i)));
            }
        }
        const QPainterPath path = MonotoneX::path(points);
        // QPainterPath stores one element for the move and three for each cubic, so five points
        // give 1 + 3 * 4 = 13.
        QCOMPARE(path.elementCount(), 1 + 3 * (int(points.size()) - 1));
        QCOMPARE(path.currentPosition(), points.last());
        // One point: a single move; none: nothing.
        QCOMPARE(MonotoneX::path({{5, 5}}).elementCount(), 1);
        QVERIFY(MonotoneX::segments({}).empty());
        // A point equal to its predecessor ends the curve: the segment it would shape is not drawn.
        QCOMPARE(int(MonotoneX::segments({{0, 0}, {10, 10}, {10, 10}, {20, 0}}).size()), 0);
        // The first segment takes its end slope from (20, 0) and is kept. The second would need
        // the point after (20, 0), which is the duplicate, so the curve stops there with one
        // segment, and (30, 5) does not start it again.
        QCOMPARE(int(MonotoneX::segments({{0, 0}, {10, 10}, {20, 0}, {20, 0}, {30, 5}}).size()), 1);
    }

    void positions() {
        const auto places = brnline::positions(seriesOf({{15}, {0, 5, 10}, {}}), kCanvas);
        QCOMPARE(int(places.size()), 3);
        // All series share one scale. The largest value, 15, lands at y 10 and 0 at y 190, which
        // leaves 10 above and below; a value of 10 gives 190 - 180 * 10 / 15 = 70. The points of a
        // series spread evenly from x 0 to x 400, and a lone point stays at 0.
        QCOMPARE(places[0][0], QPointF(0, 10));
        QCOMPARE(places[1][0], QPointF(0, 190));
        QCOMPARE(places[1][2], QPointF(400, 190 - 180 * 10 / 15.0));
        // An empty series keeps its place in the result, so an index into the positions still
        // matches the index of the line.
        QVERIFY(places[2].isEmpty());
        QVERIFY(brnline::positions({}, kCanvas).empty());
    }

    void touchSelection_data() {
        QTest::addColumn<QList<QList<qreal>>>("series");
        QTest::addColumn<QPointF>("touch");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("point");
        const QList<QList<qreal>> one{{15}};
        // The single point lies at (0, 10).
        QTest::newRow("on the point") << one << QPointF(0, 10) << 0 << 0;
        // The reach is 15 along either axis, inclusive: 15 selects and 16 does not.
        QTest::newRow("15 to the right") << one << QPointF(15, 10) << 0 << 0;
        QTest::newRow("15 below") << one << QPointF(0, 25) << 0 << 0;
        QTest::newRow("16 to the right") << one << QPointF(16, 10) << -1 << -1;
        QTest::newRow("16 below") << one << QPointF(0, 26) << -1 << -1;
        // Values 15 and 14: y 10 and 22 at x 0.
        QTest::newRow("two series, nearer the second")
            << QList<QList<qreal>>{{15}, {14}} << QPointF(0, 20) << 1 << 0;
        QTest::newRow("two series, nearer the first")
            << QList<QList<qreal>>{{15}, {14}} << QPointF(0, 13) << 0 << 0;
        // The touch is close to index 2 of the first series, at (400, 10). The second series has
        // no such index and must be passed over, not read beyond its end.
        QTest::newRow("a shorter series is skipped")
            << QList<QList<qreal>>{{0, 0, 15}, {15}} << QPointF(398, 12) << 0 << 2;
        // The same touch with the series swapped. The first series has index 0 only, so the
        // matching point of the second is never considered and the touch misses.
        QTest::newRow("only the first series' indexes count")
            << QList<QList<qreal>>{{15}, {0, 0, 15}} << QPointF(398, 12) << -1 << -1;
        QTest::newRow("an empty first series") << QList<QList<qreal>>{{}, {15}} << QPointF(0, 10) << -1 << -1;
        QTest::newRow("no series") << QList<QList<qreal>>{} << QPointF(0, 10) << -1 << -1;
    }

    void touchSelection() {
        QFETCH(QList<QList<qreal>>, series);
        QFETCH(QPointF, touch);
        QFETCH(int, line);
        QFETCH(int, point);
        BrnBrokenLineModel model;
        model.setSeries(seriesOf(series));
        // Attached after setSeries(), so that only signals caused by the touch are counted. A hit
        // must emit once and a miss not at all.
        QSignalSpy changed(&model, &BrnBrokenLineModel::selectionChanged);
        QCOMPARE(model.touchAt(touch, kCanvas), line >= 0);
        QCOMPARE(model.selectedLine(), line);
        QCOMPARE(model.selectedPoint(), point);
        QCOMPARE(model.tipVisible(), line >= 0);
        QCOMPARE(changed.count(), line >= 0 ? 1 : 0);
        // A miss later keeps the selection.
        model.touchAt(QPointF(-500, -500), kCanvas);
        QCOMPARE(model.selectedLine(), line);
    }

    void lineIndexCompute() {
        const brnline::Positions places{{{0, 10}}, {{0, 22}}};
        // The touch at y 16 is 6 away from both 10 and 22. With the index set to 1 instead of 0,
        // neither line has a point and the result is -1.
        QCOMPARE(BrnLinePainter::lineIndexCompute(places, {0, 16}, 0), 1);  // equal distance: the later
        QCOMPARE(BrnLinePainter::lineIndexCompute(places, {0, 16}, 1), -1);
        QCOMPARE(BrnLinePainter::lineIndexCompute({}, {0, 16}, 0), -1);
    }

    void tipQuadrants_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("tip");
        // The tip is 60 by 40 and stands 10 away from the point, on the side facing the middle of
        // the canvas. For (300, 150) that gives x = 300 - 10 - 60 = 230 and y = 150 - 10 - 40 =
        // 100.
        QTest::newRow("upper left: lower right of it") << QPointF(100, 50) << QPointF(110, 60);
        QTest::newRow("upper right") << QPointF(300, 50) << QPointF(230, 60);
        QTest::newRow("lower left") << QPointF(100, 150) << QPointF(110, 100);
        QTest::newRow("lower right") << QPointF(300, 150) << QPointF(230, 100);
        // A point exactly on both middle lines counts as upper left, so 10 is added on each axis.
        QTest::newRow("exactly at the middle") << QPointF(200, 100) << QPointF(210, 110);
    }

    void tipQuadrants() {
        QFETCH(QPointF, point);
        QFETCH(QPointF, tip);
        QCOMPARE(brnline::tipPosition(point, kCanvas, QSizeF(60, 40)), tip);
    }

    void textPlacement() {
        const QSizeF text(20, 16);
        // The text is centred on x, 100 - 20 / 2 = 90. Above the point its top is 50 - 16 - 4 =
        // 30; below, it is 50 + 4 = 54, so the gap is 4 either way.
        QCOMPARE(brnline::textTopLeft({100, 50}, text, false), QPointF(90, 30));
        QCOMPARE(brnline::textTopLeft({100, 50}, text, true), QPointF(90, 54));
        // Two others share x; the first is 30 higher: below.
        QVERIFY(brnline::textGoesBelow({{{0, 50}, {0, 80}}, {{0, 100}}}, {0, 80}));
        QVERIFY(!brnline::textGoesBelow({{{0, 50}, {0, 80}}}, {0, 80}));              // only one other
        // y grows downwards, so 30 is 50 higher than 80, which is already too far; in the next
        // check 100 lies lower than 80.
        QVERIFY(!brnline::textGoesBelow({{{0, 30}, {0, 80}}, {{0, 100}}}, {0, 80}));  // 50 apart
        QVERIFY(!brnline::textGoesBelow({{{0, 100}, {0, 80}}, {{0, 50}}}, {0, 80}));  // first is lower
    }

    void paintsTheSelectedPoint() {
        BrnBrokenLineModel model;
        model.setSeries(onePointChart());
        // The touch is 5 and 4 away from the point at (0, 10), within reach. The point is in the
        // upper left quarter, so the tip goes to (0 + 10, 10 + 10).
        QVERIFY(model.touchAt(QPointF(5, 14), kCanvas));
        QCOMPARE(model.tipText(), QString("15"));
        QCOMPARE(QPointF(model.tipX(), model.tipY()), QPointF(10, 20));

        QImage image(kCanvas.toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner scope destroys the painter, which ends painting before the image is saved
            // and read.
            QPainter painter(&image);
            BrnLinePainter::paintTo(painter, kCanvas, model);
        }
        image.save(testing::outputDir("screenshots") + "/linechart-paint.png");
        QVERIFY(isColour(image.pixel(0, 10), brnline::kGreen, 2));
        QVERIFY(isColour(image.pixel(1, 10), brnline::kGreen, 2));

        // The vertical guide runs down column 0 below the point.
        QList<bool> column;
        // Starts at 30 to stay clear of the ring around the point and stops 10 short of the bottom
        // edge. Each sample must be guide or background, so blurred dashes would fail too.
        for (int y = 30; y < 190; ++y) {
            const QRgb pixel = image.pixel(0, y);
            QVERIFY2(isColour(pixel, brnline::kDarkGrey) || isColour(pixel, Qt::white),
                     qPrintable(QString::number(y)));
            column.append(isColour(pixel, brnline::kDarkGrey));
        }
        QVERIFY(alternatesByFour(column));
        // The horizontal guide through y = 10, right of the ring.
        int row = -1;
        // A thin line at y = 10 runs along the border between pixel rows 9 and 10, so either may
        // hold it. Twenty columns are more than one full dash and gap of 8, so a guide in that row
        // cannot be missed.
        for (int y : {9, 10}) {
            for (int x = 20; x < 40 && row < 0; ++x) {
                row = isColour(image.pixel(x, y), brnline::kDarkGrey) ? y : -1;
            }
        }
        QVERIFY(row >= 0);
        QList<bool> line;
        for (int x = 20; x < 390; ++x) {
            const QRgb pixel = image.pixel(x, row);
            QVERIFY2(isColour(pixel, brnline::kDarkGrey) || isColour(pixel, Qt::white),
                     qPrintable(QString::number(x)));
            line.append(isColour(pixel, brnline::kDarkGrey));
        }
        QVERIFY(alternatesByFour(line));

        // Unselected, the centre is white and no guide is drawn.
        BrnBrokenLineModel fresh;
        fresh.setSeries(onePointChart());
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            BrnLinePainter::paintTo(painter, kCanvas, fresh);
        }
        // The same pixel was green while the point was selected, and the next two samples lie on
        // the column and row where the guides were found.
        QVERIFY(isColour(image.pixel(0, 10), Qt::white, 2));
        QVERIFY(isColour(image.pixel(0, 100), Qt::white, 0));
        QVERIFY(isColour(image.pixel(200, row), Qt::white, 0));
    }

    void paintsASparkline() {
        BrnLinePainter painter;
        painter.setShowPoints(false);
        painter.setShowTexts(false);
        painter.setTouchEnabled(false);
        QVariantList values;
        for (int i = 0; i < 24; ++i) {
            values.append(i % 5);
        }
        painter.setValues(values);
        QCOMPARE(painter.model()->lineCount(), 1);
        QCOMPARE(int(painter.model()->series().front().points.size()), 24);
        QImage image(200, 50, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            // paintTo() is static and receives the model, not the item, so the settings made on
            // the item above do not reach it and the flags are passed again.
            BrnLinePainter::paintTo(p, QSizeF(200, 50), *painter.model(), {false, false});
        }
        int green = 0;
        for (int x = 0; x < 200; ++x) {
            // isColour() adds 1 for each matching pixel. The count proves that a curve was drawn
            // without fixing its exact shape.
            for (int y = 0; y < 50; ++y) {
                green += isColour(image.pixel(x, y), brnline::kGreen, 10);
            }
        }
        QVERIFY(green > 100);
        image.save(testing::outputDir("screenshots") + "/linechart-sparkline.png");
        // An empty list paints nothing and selects nothing.
        painter.setValues({});
        QVERIFY(!painter.model()->touchAt(QPointF(0, 0), QSizeF(200, 50)));
    }

    void viewShowsTheTip() {
        BrnBrokenLineModel model;
        model.setSeries(onePointChart());
        QQmlEngine engine;
        engine.addImportPath("qrc:/");
        QQmlComponent component(&engine);
        // The inline document gets a qrc address as its base, and the import path added above lets
        // it find the Plattix module. The alias exposes the chart's model so that it can be set
        // from outside.
        component.setData(
            "import QtQuick\n"
            "import Plattix\n"
            "Rectangle {\n"
            "    property alias model: chart.model\n"
            "    width: 480; height: 240; color: \"white\"\n"
            "    BrnBrokenLine { id: chart; y: 30; chartWidth: 400; chartHeight: 180 }\n"
            "}\n",
            QUrl("qrc:/Plattix/LineChartGallery.qml"));
        // The model is handed over as an initial property, so it is in place before creation
        // completes. It is declared before the engine and the object, and therefore outlives both.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{"model", QVariant::fromValue(&model)}}));
        auto* root = qobject_cast<QQuickItem*>(object.get());
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(int(root->width()), int(root->height()));
        // This sets the visual parent only. The unique_ptr still owns the item, and the window,
        // declared later, is destroyed first.
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QQuickItem* canvas = testing::findItem(root, "brokenLineCanvas");
        QVERIFY(canvas);
        QVERIFY(!testing::findItem(root, "brokenLineTip"));
        // Grabbing renders a frame, so the scene has been laid out and painted before positions
        // are mapped and clicked.
        window.grabWindow();
        // The point lies at (0, 10) of the canvas; touch a little beside it.
        const qreal overflow = canvas->property("overflow").toReal();
        // The canvas item extends beyond the chart by the overflow, so chart coordinates start at
        // (overflow, overflow) within it. Leaving this out would shift the click and the expected
        // tip position.
        const QPointF origin(overflow, overflow);
        const QPointF at = canvas->mapToScene(origin + QPointF(6, 14));
        QTest::mouseClick(&window, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(model.selectedLine(), 0);
        QCOMPARE(model.selectedPoint(), 0);
        QQuickItem* tip = testing::findItem(root, "brokenLineTip");
        QVERIFY(tip);
        QCOMPARE(tip->mapToItem(canvas, QPointF(0, 0)) - origin, QPointF(10, 20));
        QCOMPARE(tip->size(), QSizeF(60, 40));
        QQuickItem* text = testing::findItem(root, "brokenLineTipText");
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QString("15"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(text);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QString("15"));
        const QString shot = testing::saveScreenshot(&window, "linechart-selected");
        const QImage grabbed(shot);
        QVERIFY(!grabbed.isNull());
        // The half pixels aim at the middle of pixel (0, 10), so cutting the mapped position to
        // whole numbers lands on it. The lookup counts on one image pixel per scene unit.
        const QPointF centre = canvas->mapToScene(origin + QPointF(0.5, 10.5));
        QVERIFY(isColour(grabbed.pixel(int(centre.x()), int(centre.y())), brnline::kGreen, 4));
        // The point's text stands above the canvas, inside the view.
        const QPointF textPlace = canvas->mapToScene(origin + QPointF(0, -4));
        bool dark = false;
        for (int dx = -6; dx <= 6; ++dx) {
            for (int dy = -4; dy <= 4; ++dy) {
                // Glyphs are thin and smoothed, so no single pixel is sure to be dark. An area of
                // 13 by 9 is searched with a wide slack, and one match is enough.
                dark |= isColour(grabbed.pixel(int(textPlace.x()) + dx, int(textPlace.y()) + dy),
                                 brnline::kDarkGrey, 60);
            }
        }
        QVERIFY(dark);
    }
};

PLATTIX_TEST_MAIN(LineChartTest)
#include "tst_linechart.moc"
