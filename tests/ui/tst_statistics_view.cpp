/*
 * Checks the statistics pages of two accounts: a store's daily figures with streamed advice and a
 * date picker, and the administrator's line chart. The service is set up once, while init() and
 * cleanup() give each test a new view at the login page. Each test signs in with its own account
 * and waits for its page. It then compares the controller's values with what is shown.
 */
#include "PreferencesFixture.h"
#include "ServiceFixture.h"
#include "ViewFixture.h"
#include "components/kit/BrnBrokenLineModel.h"
#include "components/kit/BrnDatePicker.h"
#include "pages/admin_chart/AdminChartController.h"
#include "pages/chart/ChartController.h"
#include "pages/loading/LoadingLogic.h"
#include "pages/login/LoginLogic.h"
#include "utils/SpUtil.h"

// The statistics pages through their real views, against the stand-in service.
class StatisticsViewTest : public testing::ViewTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<testing::ServiceFixture> m_service;

    // Both accounts land on "/layout", and the page inside it depends on the user. Callers
    // therefore wait for their own page after this returns.
    void signIn(const QString& user) {
        LoginLogic& login = Registry::instance().get<LoginLogic>();
        login.setUserName(user);
        login.setPassword(testing::kDemoPassword);
        login.login();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/layout"});
        QTRY_COMPARE(Registry::instance().get<LoadingLogic>().loadsRunning(), 0);
    }

private Q_SLOTS:
    void initTestCase() {
        testing::ViewFixture::prepare(m_dir, "PlattixStatisticsViewTest");
        m_service = std::make_unique<testing::ServiceFixture>(m_dir.path());
        // Spaces out the advice so that dashboard() can still catch it arriving. If it came all at
        // once, the streaming() check could find it already finished.
        m_service->server->setAdviceIntervalMs(60);
    }

    void init() {
        m_window = m_view.start();
        QTRY_COMPARE(nav.stackNames(), QStringList{"/login"});
        QTRY_VERIFY(testing::ViewFixture::loadsSettled());
    }

    void cleanup() {
        SpUtil::removeToken();
        testing::settle(Registry::instance().get<PreferenceStore>());
        m_view.stop();
        // The window belongs to the stopped view, so the pointer is cleared until the next init()
        // sets it.
        m_window = nullptr;
    }

    // "统计": the day's figures, the advice as it streams in, a day on the picker.
    void dashboard() {
        signIn("snake");
        QTRY_VERIFY(showing("snakePage"));
        tap("menuItem_统计");
        QTRY_VERIFY(showing("chartPage"));
        auto* chart = Registry::instance().find<ChartController>();
        QVERIFY(chart);
        // Waits until the figure is no longer "0", which shows that the day's data has arrived.
        QTRY_VERIFY(chart->figures()[1] != "0");  // the demo store's sales of today
        QTRY_VERIFY(showing("chartHot_0"));
        QVERIFY(m_view.accessibleName("chartFigure_0").startsWith("交易成功金额"));
        QCOMPARE(m_view.accessibleName("chartPickDate"), QString("选择日期"));
        QCOMPARE(m_view.accessibleName("chartRefresh"), QString("刷新"));
        // The page opens on today, so the button that leads back to it is hidden.
        QVERIFY(!showing("chartTodayOnly"));
        shot("statistics");

        tap("chartAskAdvice");
        QTRY_VERIFY(showing("chartAdvice"));
        // Checked without waiting, while the advice is still coming in.
        QVERIFY(chart->streaming());
        shot("statistics-advice-streaming");
        QTRY_VERIFY_WITH_TIMEOUT(!chart->streaming(), 30000);
        QVERIFY(chart->adviceText().startsWith("## 今日经营建议"));
        shot("statistics-advice");

        tap("chartPickDate");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"datePicker"});
        QTest::qWait(200);
        auto* picker = qobject_cast<BrnDatePicker*>(nav.topProps().value("picker").value<QObject*>());
        QVERIFY(picker);
        QCOMPARE(picker->chosen(), QDate::currentDate());
        // Goes one day back: index 14 becomes 13. On the first day of the month the index is 0 and
        // stays there, so the chosen day remains today.
        picker->chooseDay(picker->dayIndex() > 0 ? picker->dayIndex() - 1 : picker->dayIndex() + 0);
        const QDate day = picker->chosen();
        // The wheels must follow the model, as the day was set there and not by turning them.
        QTRY_COMPARE(item("datePickerDay")->property("currentIndex").toInt(), picker->dayIndex());
        QTRY_COMPARE(item("datePickerMonth")->property("currentIndex").toInt(), picker->monthIndex());
        QTest::qWait(600);  // the wheels settle
        shot("statistics-date-picker");
        tap("datePickerConfirm");
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        // The 14th of March would give "03月14日数据".
        QCOMPARE(item("chartTitle")->property("text").toString(), day.toString("MM月dd日") + "数据");
        // Written as a comparison because on the first of a month the day chosen is still today,
        // and the button must then stay hidden.
        QCOMPARE(showing("chartTodayOnly"), day != QDate::currentDate());
    }

    // "admin": seven days arrived, and the chart's point is chosen by a tap.
    void administratorChart() {
        signIn("admin");
        QTRY_VERIFY(showing("adminChartPage"));
        // The title counts the days received, so this also waits for the data.
        QTRY_COMPARE(item("adminChartTitle")->property("text").toString(), QString("7"));
        QTRY_COMPARE(nav.overlayKinds(), QStringList{});
        auto* admin = Registry::instance().find<AdminChartController>();
        QVERIFY(admin);
        QQuickItem* canvas = item("brokenLineCanvas");
        QVERIFY(canvas);
        // The single point sits at the canvas's left, 10 below its top (inside the painter's margin).
        const qreal overflow = canvas->property("overflow").toReal();
        testing::tap(m_window, canvas);  // a miss far from the point
        // Two pixels right of the point and two below it, so the click also shows that a near hit
        // is enough. The overflow is added because the canvas extends past the plot by that
        // margin, and mapToScene() turns the result into window coordinates.
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          canvas->mapToScene(QPointF(overflow + 2, overflow + 12)).toPoint());
        QTRY_VERIFY(admin->chart()->tipVisible());
        // The value of the single point.
        QCOMPARE(admin->chart()->tipText(), QString("15"));
        shot("admin-chart");
    }

    // Last: after the walk, the program's log, settings and saved cart hold none of the secrets used.
    void leavesNoSecrets() {
        // By now both accounts have signed in, so traces of either session would be found.
        QCOMPARE(testing::secretHits(testing::programFiles(m_dir.path()), m_service->secrets()),
                 QStringList());
    }
};

QTEST_MAIN(StatisticsViewTest)
#include "tst_statistics_view.moc"
