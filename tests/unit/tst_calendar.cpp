/*
 * Checks the calendar's month grid, range selection, marks and month buttons, first on the object
 * alone and at the end through its QML view. The clock is fixed for the whole run, so "today" and
 * the month a new calendar opens on are known. Each test builds its own calendar, and the
 * table-driven ones take their rows from the slot with the same name ending in _data. Dates are
 * turned into cell indexes through the calendar itself, so the tests name days and not positions.
 */
#include "TestSupport.h"
#include "components/kit/BrnCalendar.h"
#include "components/shell/Shell.h"
#include "core/support/Clock.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>

#include <ctime>
#include <memory>

namespace {

// Today for every case: Friday 8 March 2024.
const QDateTime kNow(QDate(2024, 3, 8), QTime(10, 0));

// Writes a range as one string, such as "2024-03-12~2024-03-20", so that reports can be kept in a
// string list and a failed comparison is easy to read.
QString span(const QDate& start, const QDate& end) {
    return start.toString(Qt::ISODate) + "~" + end.toString(Qt::ISODate);
}

// Runs with the process's zone set to another one, and puts the old one back.
class ZoneOverride {
public:
    // The old value is saved in the initialisers, before anything is changed. An empty zone leaves
    // the environment as it is, which is what most rows want. tzset() makes the C library read TZ
    // again, since changing the variable alone need not affect conversions to local time.
    explicit ZoneOverride(const QByteArray& zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        if (!zone.isEmpty()) {
            qputenv("TZ", zone);
            tzset();
        }
    }
    // Being a destructor, this also runs when a failed check returns early from the test, so one
    // row's zone does not leak into the next.
    ~ZoneOverride() {
        m_had ? qputenv("TZ", m_old) : qunsetenv("TZ");
        tzset();
    }

private:
    // Needed besides the old value, because qgetenv gives an empty array both for an unset
    // variable and for an empty one.
    bool m_had;
    QByteArray m_old;
};

}  // namespace

class CalendarTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Taps the cell of this date, which the grid must show.
    static void tapDate(BrnCalendar& calendar, const QDate& date) {
        // The index holds only for the month now shown, so it is looked up anew for each tap;
        // tapping a grey day replaces the grid. A negative index means the date is not on it.
        const int index = calendar.indexOf(date);
        QVERIFY2(index >= 0, qPrintable(date.toString(Qt::ISODate)));
        calendar.tapDay(index);
    }

    // Finds the role number by searching the role names for the given one, as a view would bind
    // it. The date has to be on the shown grid, and an unknown name would give role 0.
    static QVariant roleOf(BrnCalendar& calendar, const QDate& date, const QByteArray& name) {
        ListModel* model = calendar.daysModel();
        return model->data(model->index(calendar.indexOf(date)), model->roleNames().key(name));
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("PLATTIX_LOG_DIR", m_dir.path().toUtf8());
        // A new calendar opens on the clock's date, so without this the expected titles and the
        // mark of today would depend on the day of the run.
        Clock::setFixed(kNow);
        Shell::loadFonts();
    }

    void cleanupTestCase() { Clock::setFixed(std::nullopt); }

    void startsOnTodaysMonth() {
        BrnCalendar calendar;
        QCOMPARE(calendar.currentDate(), kNow.date());
        QCOMPARE(calendar.title(), QString("2024年03月"));
        // Nothing is chosen at first: both ends of the range are empty optionals, not today's
        // date.
        QVERIFY(!calendar.startDate() && !calendar.endDate());
        QCOMPARE(BrnCalendar::weekdayNames(), (QStringList{"日", "一", "二", "三", "四", "五", "六"}));
    }

    // The grid is always six weeks, so each row adds up to 42: the days before the 1st, the month
    // itself and the days that follow.
    void gridOfAMonth_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("following");  // days of the next month
        QTest::newRow("September 2024 starts on its 1st, a Sunday")
            << QByteArray() << QDate(2024, 9, 15) << QDate(2024, 9, 1) << QDate(2024, 10, 12) << 12;
        // One day of June, 31 of July and 10 of August make the 42 cells.
        QTest::newRow("July 2024 starts on 30 June")
            << QByteArray() << QDate(2024, 7, 4) << QDate(2024, 6, 30) << QDate(2024, 8, 10) << 10;
        // The month fills exactly four weeks, and the grid still keeps six rows, leaving two whole
        // weeks to March.
        QTest::newRow("February 2026: 28 days and 14 of March")
            << QByteArray() << QDate(2026, 2, 10) << QDate(2026, 2, 1) << QDate(2026, 3, 14) << 14;
        // 1 January 1970 was a Thursday, so four days of December come first, then 31 and 7. Days
        // before 1970 may be drawn even though they cannot be chosen.
        QTest::newRow("January 1970 starts in 1969")
            << QByteArray() << QDate(1970, 1, 1) << QDate(1969, 12, 28) << QDate(1970, 2, 7) << 7;
        // Chile's clocks skip from 00:00 to 01:00 on 8 September 2024.
        QTest::newRow("September 2024 in Santiago") << QByteArray("America/Santiago") << QDate(2024, 9, 7)
                                                    << QDate(2024, 9, 1) << QDate(2024, 10, 12) << 12;
    }

    void gridOfAMonth() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, shown);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, following);
        // The zone has to be in place before the date and time below is made, as that is
        // interpreted in local time.
        ZoneOverride zoneOverride(zone);
        // The calendar reads the clock while it is built, so this opens it on the wanted month.
        // The late hour matters in the Santiago row: 24 hours after 23:30 on 7 September is 00:30
        // on the 9th, so counting in hours would lose the 8th.
        Clock::setFixed(QDateTime(shown, QTime(23, 30)));
        BrnCalendar calendar;
        // Put back before the first check, since a failed one leaves the slot at once and would
        // keep the other date for later tests.
        Clock::setFixed(kNow);

        const auto& days = calendar.days();
        QCOMPARE(int(days.size()), 42);
        QCOMPARE(days.front().date, first);
        QCOMPARE(days.back().date, last);
        QCOMPARE(first.dayOfWeek(), int(Qt::Sunday));
        QSet<QDate> distinct;
        int inMonth = 0;
        int next = 0;
        for (size_t i = 0; i < days.size(); ++i) {
            distinct.insert(days[i].date);
            // Each cell must be exactly one calendar day after the one before it, counted from the
            // first Sunday.
            QCOMPARE(days[i].date, first.addDays(qint64(i)));
            inMonth += days[i].inMonth;
            // Adds one for each date past the month's last day. For July 2024 those are 1 to 10
            // August.
            next += days[i].date > QDate(shown.year(), shown.month(), shown.daysInMonth());
        }
        QCOMPARE(distinct.size(), 42);
        QCOMPARE(inMonth, shown.daysInMonth());
        QCOMPARE(next, following);
    }

    void taps_data() {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QList<QDate>>("taps");
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDate>("start");  // invalid: none
        QTest::addColumn<QDate>("end");
        const auto march = [](int day) { return QDate(2024, 3, day); };
        QTest::newRow("later day first")
            << march(1) << QList<QDate>{march(20), march(12)} << QStringList{span(march(12), march(20))}
            << "2024年03月" << march(12) << march(20);
        QTest::newRow("earlier day first")
            << march(1) << QList<QDate>{march(12), march(20)} << QStringList{span(march(12), march(20))}
            << "2024年03月" << march(12) << march(20);
        QTest::newRow("one day twice")
            << march(1) << QList<QDate>{march(15), march(15)} << QStringList{span(march(15), march(15))}
            << "2024年03月" << march(15) << march(15);
        // With a complete range in place, a tap drops it and becomes the new start. The end is
        // then empty, and the earlier report remains the only one.
        QTest::newRow("a third tap starts again, reporting nothing")
            << march(1) << QList<QDate>{march(12), march(20), march(5)}
            << QStringList{span(march(12), march(20))} << "2024年03月" << march(5) << QDate();
        // After the restart on the 5th, the 3rd comes earlier, so the two are swapped and the
        // second report is 3 to 5 March.
        QTest::newRow("the fourth tap reports")
            << march(1) << QList<QDate>{march(12), march(20), march(5), march(3)}
            << QStringList{span(march(12), march(20)), span(march(3), march(5))} << "2024年03月" << march(3)
            << march(5);
        // March 2024 is drawn from 25 February to 6 April, so 2 April can be tapped without
        // changing the month first. The range's start survives the change of month.
        QTest::newRow("a grey day of the next month shows that month")
            << march(1) << QList<QDate>{march(28), QDate(2024, 4, 2)}
            << QStringList{span(march(28), QDate(2024, 4, 2))} << "2024年04月" << march(28)
            << QDate(2024, 4, 2);
        QTest::newRow("a grey day of the previous month ends the range before the start")
            << march(1) << QList<QDate>{march(2), QDate(2024, 2, 26)}
            << QStringList{span(QDate(2024, 2, 26), march(2))} << "2024年02月" << QDate(2024, 2, 26)
            << march(2);
        // 31 December 1969 is on the grid of January 1970, but tapping it must set no start,
        // report nothing and leave the title alone.
        QTest::newRow("a day before 1970 is ignored")
            << QDate(1970, 1, 15) << QList<QDate>{QDate(1969, 12, 31)} << QStringList{} << "1970年01月"
            << QDate() << QDate();
    }

    void taps() {
        QFETCH(QDate, shown);
        QFETCH(QList<QDate>, taps);
        QFETCH(QStringList, reports);
        QFETCH(QString, title);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        BrnCalendar calendar;
        // Brings the first date onto the grid; the rows for 1970 would not be found on the month
        // the clock gives.
        calendar.showMonthOf(shown);
        QStringList called;
        calendar.setOnRangeChosen([&](QDate from, QDate to) { called << span(from, to); });
        // The callback and the signal are separate ways to learn of a range. Both must fire the
        // same number of times, and the last signal must carry the dates of the last report.
        QSignalSpy signalled(&calendar, &BrnCalendar::rangeChosen);

        for (const QDate& tapped : taps) {
            tapDate(calendar, tapped);
        }
        QCOMPARE(called, reports);
        QCOMPARE(signalled.size(), reports.size());
        if (!reports.isEmpty()) {
            QCOMPARE(span(signalled.last().at(0).toDate(), signalled.last().at(1).toDate()), reports.last());
        }
        QCOMPARE(calendar.title(), title);
        // An empty optional becomes an invalid date, which is how the table writes "none". Two
        // invalid dates compare equal.
        QCOMPARE(calendar.startDate().value_or(QDate()), start);
        QCOMPARE(calendar.endDate().value_or(QDate()), end);
    }

    void marksOfARange_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QVariant>("value");
        // March 2024 with 12 (Tuesday) to 20 (Wednesday) chosen; the band wraps after Saturday 16.
        const auto march = [](int day) { return QDate(2024, 3, day); };
        // The drawn text is padded to two digits, while the accessible name in the next row is
        // not.
        QTest::newRow("text") << march(8) << QByteArray("text") << QVariant("08");
        QTest::newRow("accessible name")
            << march(8) << QByteArray("accessibleName") << QVariant("2024年3月8日");
        QTest::newRow("today") << march(8) << QByteArray("today") << QVariant(true);
        QTest::newRow("not today") << march(9) << QByteArray("today") << QVariant(false);
        QTest::newRow("previous month is grey")
            << QDate(2024, 2, 25) << QByteArray("inMonth") << QVariant(false);
        QTest::newRow("next month is grey") << QDate(2024, 4, 6) << QByteArray("inMonth") << QVariant(false);
        QTest::newRow("shown month is dark") << march(31) << QByteArray("inMonth") << QVariant(true);
        QTest::newRow("start is selected") << march(12) << QByteArray("selected") << QVariant(true);
        QTest::newRow("end is selected") << march(20) << QByteArray("selected") << QVariant(true);
        // The two ends count as selected and not as in between; the days inside are the other way
        // round.
        QTest::newRow("start is not between") << march(12) << QByteArray("inRange") << QVariant(false);
        QTest::newRow("between") << march(15) << QByteArray("inRange") << QVariant(true);
        QTest::newRow("between is not selected") << march(15) << QByteArray("selected") << QVariant(false);
        QTest::newRow("after the end") << march(21) << QByteArray("band") << QVariant(false);
        QTest::newRow("band rounded at the start")
            << march(12) << QByteArray("bandLeftRounded") << QVariant(true);
        QTest::newRow("band runs on after the start")
            << march(13) << QByteArray("bandLeftRounded") << QVariant(false);
        // Saturday is the last column, so the band is rounded there although the range goes on to
        // the 20th. It starts again, rounded on the left, on Sunday the 17th.
        QTest::newRow("band rounded on Saturday")
            << march(16) << QByteArray("bandRightRounded") << QVariant(true);
        QTest::newRow("band rounded on Sunday")
            << march(17) << QByteArray("bandLeftRounded") << QVariant(true);
        QTest::newRow("band runs on midweek")
            << march(15) << QByteArray("bandRightRounded") << QVariant(false);
        QTest::newRow("band rounded at the end")
            << march(20) << QByteArray("bandRightRounded") << QVariant(true);
    }

    void marksOfARange() {
        QFETCH(QDate, day);
        QFETCH(QByteArray, role);
        QFETCH(QVariant, value);
        BrnCalendar calendar;
        // No month has to be set first, as the fixed clock already opens the calendar on March
        // 2024. Today, the 8th, lies outside the range, so its mark is tested apart from the band.
        tapDate(calendar, QDate(2024, 3, 12));
        tapDate(calendar, QDate(2024, 3, 20));
        QCOMPARE(roleOf(calendar, day, role), value);
    }

    // A step lands on the last day of the month it reaches, whatever the day was before: 15
    // January 2025 goes back to 31 December 2024, and 31 January 2024 goes on to 29 February.
    void monthButtons_data() {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<bool>("next");  // else previous
        QTest::addColumn<QDate>("current");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("previousEnabled");
        QTest::addColumn<bool>("nextEnabled");
        QTest::newRow("back from January 2025")
            << QDate(2025, 1, 15) << false << QDate(2024, 12, 31) << "2024年12月" << true << true;
        QTest::newRow("on from January to the end of February")
            << QDate(2024, 1, 31) << true << QDate(2024, 2, 29) << "2024年02月" << true << true;
        QTest::newRow("back from February 1970 to the first month")
            << QDate(1970, 2, 10) << false << QDate(1970, 1, 31) << "1970年01月" << false << true;
        // At either limit the button does nothing at all. The date stays on the 20th and does not
        // move to the end of the month.
        QTest::newRow("no way back from January 1970")
            << QDate(1970, 1, 20) << false << QDate(1970, 1, 20) << "1970年01月" << false << true;
        QTest::newRow("on from December 2099 to the last month")
            << QDate(2099, 12, 10) << true << QDate(2100, 1, 31) << "2100年01月" << true << false;
        QTest::newRow("no way on from January 2100")
            << QDate(2100, 1, 1) << true << QDate(2100, 1, 1) << "2100年01月" << true << false;
    }

    void monthButtons() {
        QFETCH(QDate, shown);
        QFETCH(bool, next);
        QFETCH(QDate, current);
        QFETCH(QString, title);
        QFETCH(bool, previousEnabled);
        QFETCH(bool, nextEnabled);
        BrnCalendar calendar;
        calendar.showMonthOf(shown);
        next ? calendar.nextMonth() : calendar.previousMonth();
        QCOMPARE(calendar.currentDate(), current);
        QCOMPARE(calendar.title(), title);
        QCOMPARE(calendar.previousEnabled(), previousEnabled);
        QCOMPARE(calendar.nextEnabled(), nextEnabled);
        QCOMPARE(calendar.days().front().date.dayOfWeek(), int(Qt::Sunday));
    }

    // The view offscreen: laid out without overlaps, taps reach the calendar, texts reach assistive
    // technology.
    void viewDrawsAndTaps() {
        // Declared before the engine and the view, so it is destroyed after them; the view holds
        // only a pointer to it.
        BrnCalendar calendar;
        QStringList called;
        calendar.setOnRangeChosen([&](QDate from, QDate to) { called << span(from, to); });
        QQmlEngine engine;
        engine.addImportPath("qrc:/");
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Plattix
            Rectangle {
                property alias calendar: view.calendar
                width: 360
                height: view.height
                color: "white"
                BrnCalendarView { id: view; width: parent.width; height: implicitHeight }
            })",
                          QUrl("qrc:/Plattix/CalendarGallery.qml"));
        // The calendar is handed over as an initial property, so it is set before the view's
        // creation completes and the bindings need not cope with a view that has none.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{"calendar", QVariant::fromValue(&calendar)}}));
        auto* root = qobject_cast<QQuickItem*>(object.get());
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(int(root->width()), int(root->height()));
        root->setParentItem(window.contentItem());
        window.show();
        // Positions and clicks mean something only once the window is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* title = testing::findItem(root, "calendarTitle");
        auto* previous = testing::findItem(root, "calendarPrev");
        auto* next = testing::findItem(root, "calendarNext");
        QVERIFY(title && previous && next);
        QCOMPARE(title->property("text").toString(), QString("2024年03月"));
        // Mapped to the scene because the title, the buttons and the cells may have different
        // parents, and only there can their boxes be compared.
        const QRectF titleBox = title->mapRectToScene(title->boundingRect());
        QVERIFY(previous->mapRectToScene(previous->boundingRect()).right() < titleBox.left());
        QVERIFY(titleBox.right() < next->mapRectToScene(next->boundingRect()).left());
        // The text's natural width must fit into the item, or the title would be cut or run into
        // the buttons. Half a pixel is left for rounding.
        QVERIFY(title->property("contentWidth").toReal() <= title->width() + 0.5);

        // Both are taken while March is shown. The grid begins on 25 February, so the 12th is cell
        // 16 and the 20th cell 24.
        const int index12 = calendar.indexOf(QDate(2024, 3, 12));
        const int index20 = calendar.indexOf(QDate(2024, 3, 20));
        QRectF cells;
        for (int i = 0; i < BrnCalendar::kCellCount; ++i) {
            QQuickItem* cell = testing::findItem(root, "calendarDay_" + QString::number(i));
            QVERIFY(cell);
            QCOMPARE(cell->width(), cell->height());
            const QRectF box = cell->mapRectToScene(cell->boundingRect());
            QVERIFY(box.top() >= titleBox.bottom());
            // Joins the boxes of the cells into one. Its width must equal the view's, so the seven
            // square columns fill the row of 360 without a gap at either side.
            cells |= box;
        }
        QCOMPARE(cells.width(), root->width());
        QVERIFY(cells.bottom() <= root->height() + 0.5);

        QQuickItem* day8 =
            testing::findItem(root, "calendarDay_" + QString::number(calendar.indexOf(kNow.date())));
        // Asks through Qt's accessibility interface, the way a screen reader does, instead of
        // reading the QML property.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(day8);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QString("2024年3月8日"));
        QCOMPARE(QAccessible::queryAccessibleInterface(previous)->text(QAccessible::Name), QString("上个月"));
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name),
                 QString("2024年03月"));

        // The later day is tapped first, so the report also shows that the order is put right when
        // the taps come through the view.
        testing::tap(&window, testing::findItem(root, "calendarDay_" + QString::number(index20)));
        testing::tap(&window, testing::findItem(root, "calendarDay_" + QString::number(index12)));
        QCOMPARE(called, QStringList{span(QDate(2024, 3, 12), QDate(2024, 3, 20))});
        testing::saveScreenshot(&window, "calendar-range");

        testing::tap(&window, next);
        QCOMPARE(title->property("text").toString(), QString("2024年04月"));
        calendar.showMonthOf(QDate(1970, 1, 1));
        QVERIFY(!previous->isEnabled());
        // The tap goes to a disabled button, and the title below must not have moved from the
        // first month.
        testing::tap(&window, previous);
        QCOMPARE(calendar.title(), QString("1970年01月"));
        testing::saveScreenshot(&window, "calendar-january-1970");
    }
};

PLATTIX_TEST_MAIN(CalendarTest)
#include "tst_calendar.moc"
