#include "CashierFixture.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/support/Clock.h"
#include "pages/admin_chart/AdminChartController.h"
#include "pages/chart/ChartController.h"

#include <QCoroTask>

// QTest stores column values by meta type, so the vector must be declared before addColumn() and
// QFETCH can use it. The macro specialises a global template and therefore stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(std::vector<ChartByHour>)

namespace {

// The hour is passed through unchecked, which lets the rows below hand in 24 and -1.
ChartByHour hour(int64_t at, int64_t count, double amt) {
    return ChartByHour{at, count, Num::ofReal(amt)};
}

}  // namespace

// The statistics page's controller: hours, prompt, change, and the figures and advice against the stand-in.
class StatisticsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first, while the directory it was given still
    // exists.
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Not owned here: it points to the service that m_cashier hands out. It is null until
    // initTestCase() has run, so server() must not be called before that.
    testing::ServiceFixture* m_service = nullptr;
    Navigator& nav = Navigator::instance();

    ServiceServer& server() { return *m_service->server; }
    QString toast() const { return nav.toast().value("text").toString(); }
    // The old controller is removed before the new one is created, so no figures or advice of an
    // earlier case carry over. A reference from an earlier call must not be used after the next
    // one.
    ChartController& fresh() {
        Registry::instance().remove<ChartController>();
        return *Registry::instance().create<ChartController>();
    }

private Q_SLOTS:
    // Runs once. The route is set to /layout by hand, which gives the last case a starting point
    // from which the change to /login can be seen.
    void initTestCase() {
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixStatisticsTest");
        m_service = &m_cashier->service();
        testing::CashierFixture::registerAll();
        m_cashier->signInAndLoad("snake");
        nav.replaceAll("/layout");
    }

    // The toast is dismissed by its own id. One left over with the same words would otherwise
    // satisfy the next case's wait at once.
    void init() {
        nav.setTimeScale(1);
        nav.dismissToast(nav.toast().value("id").toInt());
        m_service->clearFaults();
        server().clearRequests();
    }

    // The rows fix three rules: an hour not received counts zero, the first of two rows for one
    // hour wins, and hours outside 0 to 23 are dropped. In the second row hour 5 comes with counts
    // 1 and 9 and yields 1, while 24 and -1 leave no trace.
    void hoursAreFilled_data() {
        QTest::addColumn<std::vector<ChartByHour>>("received");
        QTest::addColumn<QList<int>>("counts");  // the 24 counts
        QList<int> only(24, 0);
        only[11] = 3;
        only[12] = 4;
        QTest::newRow("11 and 12 only") << std::vector<ChartByHour>{hour(11, 3, 30), hour(12, 4, 40)} << only;
        QList<int> first(24, 0);
        first[5] = 1;
        QTest::newRow("the first of two for one hour")
            << std::vector<ChartByHour>{hour(5, 1, 1), hour(5, 9, 9), hour(24, 7, 7), hour(-1, 2, 2)}
            << first;
        QTest::newRow("nothing") << std::vector<ChartByHour>{} << QList<int>(24, 0);
    }

    void hoursAreFilled() {
        QFETCH(std::vector<ChartByHour>, received);
        QFETCH(QList<int>, counts);
        const std::vector<ChartByHour> hours = ChartController::fillHours(received);
        // This has to hold before the loop, which reads 24 places. A failed QCOMPARE leaves the
        // method here.
        QCOMPARE(hours.size(), size_t(24));
        for (int i = 0; i < 24; ++i) {
            QCOMPARE(hours[size_t(i)].hour, int64_t(i));
            QCOMPARE(int(hours[size_t(i)].count), counts[i]);
        }
    }

    // The expected text is built with the same toString() methods, so this checks the joining and
    // not the wording of an item. An empty list still gives its brackets, and the totals follow
    // the closing bracket without a separator.
    void promptJoinsTheTexts() {
        HotGoods a;
        a.goodsName = "面";
        a.sellCount = 3;
        a.sellAmt = Num::ofReal(30.5);
        HotGoods b;
        b.goodsName = "饭";
        WholeChart totals;
        const QString tail = QStringLiteral("经营数据：") + QString::fromStdString(totals.toString());
        QCOMPARE(ChartController::prompt({}, totals), "热销商品：[]" + tail);
        QCOMPARE(ChartController::prompt({a, b}, totals),
                 "热销商品：[" + QString::fromStdString(a.toString()) + ", " +
                     QString::fromStdString(b.toString()) + "]" + tail);
    }

    // 880.5 against 760 is 120.5 / 760 = 0.15855, shown as 15.86%, and 12 against 16 is -4 / 16,
    // shown as -25.00%. With yesterday at zero there is nothing to divide by, so the text is a
    // dash and the trend 0.
    void changeAgainstYesterday_data() {
        QTest::addColumn<double>("today");
        QTest::addColumn<double>("yesterday");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("trend");
        QTest::newRow("up") << 880.5 << 760.0 << "15.86%" << 1;
        QTest::newRow("down") << 12.0 << 16.0 << "-25.00%" << -1;
        QTest::newRow("no yesterday") << 5.0 << 0.0 << "-" << 0;
        QTest::newRow("the same") << 10.0 << 10.0 << "0.00%" << 0;
    }

    void changeAgainstYesterday() {
        QFETCH(double, today);
        QFETCH(double, yesterday);
        QFETCH(QString, text);
        QFETCH(int, trend);
        QCOMPARE(ChartController::change(today, yesterday), text);
        QCOMPARE(ChartController::trend(today, yesterday), trend);
    }

    // A picture shrinks to its alternative text, and HTML tags go while the text between them
    // stays, which is why the script row still ends in x. Neither leaves a picture address for a
    // viewer to load. A link may stay as it is.
    void adviceFetchesNothing_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a picture") << "看![图](http://example.com/a.png)这里"
                                   << "看图这里";
        QTest::newRow("html") << "<img src=\"http://x/y.png\">**加粗**<script>x</script>"
                              << "**加粗**x";
        QTest::newRow("a link stays text") << "[网站](http://example.com)"
                                           << "[网站](http://example.com)";
    }

    void adviceFetchesNothing() {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        QCOMPARE(ChartController::shownMarkdown(markdown), shown);
    }

    void figuresComeInOrderAndApply() {
        ChartController& chart = fresh();
        QCOMPARE(chart.figures(), (QStringList{"0.0", "0", "0.0", "0", "0", "0"}));
        QCOMPARE(chart.amtValues().size(), 24);
        chart.initData();
        QTRY_COMPARE(server().requests().filter("/charts/").size(), 3);
        // Sent one after the other without waiting, so they may arrive in any order.
        QStringList received = server().requests().filter("/charts/");
        received.sort();
        QCOMPARE(received,
                 (QStringList{"GET /prod-api/charts/chartByHour", "GET /prod-api/charts/getWholeChart",
                              "GET /prod-api/charts/hotGoods?limit=5"}));
        // The logged requests say nothing about their answers, so this waits until one has been
        // applied. Either sign will do, because the answers may also come in any order.
        QTRY_VERIFY(chart.hotGoodsModel()->rowCount() > 0 || chart.figures()[1] != "0");
    }

    void aFailedFigureKeepsTheOldAndToastsOnce() {
        ChartController& chart = fresh();
        chart.initData();
        // Lets the first answers arrive before the snapshot. One that came later would change the
        // figures and look like a failure of the second load.
        QTest::qWait(300);
        const QStringList before = chart.figures();
        const QVariantList hours = chart.amtValues();
        for (const char* path : {"/prod-api/charts/hotGoods", "/prod-api/charts/chartByHour",
                                 "/prod-api/charts/getWholeChart"}) {
            m_service->fault(path, "status", 500, "{\"code\":500,\"message\":\"统计服务繁忙\"}");
        }
        chart.initData();
        QTRY_COMPARE(toast(), QString("统计服务繁忙"));
        QCOMPARE(chart.figures(), before);
        QCOMPARE(chart.amtValues(), hours);
        m_service->clearFaults();
        // Here the request succeeds, but a count comes as text instead of a number. The answer
        // brings no error message to show, so the controller's own wording is expected.
        m_service->fault("/prod-api/charts/getWholeChart", "body", 200,
                         "{\"code\":0,\"message\":\"ok\",\"data\":{\"newMemberCount\":\"x\"}}");
        nav.dismissToast(nav.toast().value("id").toInt());
        chart.initData();
        QTRY_COMPARE(toast(), QString("统计数据加载失败"));
        QCOMPARE(chart.figures(), before);
    }

    void adviceStreamsIn() {
        ChartController& chart = fresh();
        QTest::qWait(300);
        chart.generateSuggest();
        chart.generateSuggest();  // one at a time
        // Checked without a wait: the stream counts as running as soon as generateSuggest() has
        // returned.
        QVERIFY(chart.streaming());
        QTRY_VERIFY_WITH_TIMEOUT(!chart.streaming(), 20000);
        // One logged request for two calls shows that the second was ignored while the first ran.
        QCOMPARE(server().requests().filter("/ai/advice/stream").size(), 1);
        QVERIFY(chart.adviceText().startsWith("## 今日经营建议"));
        // The "data: " prefix and the closing [DONE] belong to the framing of the event stream and
        // must not reach the shown text.
        QVERIFY(!chart.adviceText().contains("data: "));
        QVERIFY(!chart.adviceText().contains("[DONE]"));
    }

    // The dish name holds characters with a meaning in a URL: an unescaped & would end the
    // parameter, # would start the fragment, and + may be read as a space.
    void adviceSentenceArrivesIntact() {
        ChartController& chart = fresh();
        QTest::qWait(300);
        HotGoods odd;
        odd.goodsName = "A+B&C#1/2 //x";
        odd.sellCount = 1;
        // Written straight into the state, so the prompt names this one dish whatever the server's
        // own list holds.
        chart.state().hotGoods().assign({odd});
        server().clearRequests();
        chart.generateSuggest();
        QTRY_VERIFY_WITH_TIMEOUT(!chart.streaming(), 20000);
        const QString sent = server().requests().filter("/ai/advice/stream").value(0);
        const QString prompt = ChartController::prompt({odd}, chart.state().wholeChart());
        QCOMPARE(sent, "GET /prod-api/ai/advice/stream?sentence=" + prompt);
        QCOMPARE(server().adviceSentences().last(), prompt);
        QVERIFY(chart.adviceText().contains("「A+B&C#1/2 //x」"));
    }

    void anAdviceRefusalIsNoAdvice() {
        ChartController& chart = fresh();
        QTest::qWait(300);
        m_service->fault("/prod-api/ai/advice/stream", "status", 500,
                         "{\"code\":500,\"message\":\"建议生成失败\"}");
        chart.generateSuggest();
        QTRY_COMPARE(toast(), QString("建议生成失败"));
        QVERIFY(chart.adviceText().isEmpty());
        // Streaming has to end after a refusal too, or later calls would be ignored like the
        // second one in adviceStreamsIn().
        QTRY_VERIFY(!chart.streaming());
    }

    void aRemovedControllerIgnoresLateAnswers() {
        ChartController& chart = fresh();
        // The answer is held back for 300 ms and the wait below lasts 800, so it arrives after the
        // controller is gone but while the case still runs.
        m_service->fault("/prod-api/charts/getWholeChart", "delay", 200, {}, 300);
        chart.initData();
        chart.generateSuggest();
        Registry::instance().remove<ChartController>();
        QTest::qWait(800);  // nothing may touch the removed controller
        QVERIFY(!Registry::instance().find<ChartController>());
    }

    void aCutStreamKeepsItsText() {
        ChartController& chart = fresh();
        QTest::qWait(300);
        m_service->fault("/prod-api/ai/advice/stream", "cut", 200, "3");
        chart.generateSuggest();
        QTRY_VERIFY_WITH_TIMEOUT(!chart.streaming(), 20000);
        QVERIFY(!chart.adviceText().isEmpty());
        // This phrase lies beyond the cut. Its absence shows that the stream really broke off and
        // did not run to its end.
        QVERIFY(!chart.adviceText().contains("主推热销菜品"));
    }

    void sevenDaysAllOrNone() {
        Registry::instance().remove<AdminChartController>();
        AdminChartController* admin = Registry::instance().create<AdminChartController>();
        // waitFor() runs the event loop until the coroutine has finished, so the results can be
        // compared without further waiting.
        QCoro::waitFor(admin->load());
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(admin->count(), 7);
        // One day arrives instead of seven. The short answer is refused as a whole, so the count
        // is 0 and not 1.
        m_service->fault(
            "/prod-api/charts/groupByProd", "body", 200,
            "{\"code\":0,\"message\":\"ok\",\"data\":[{\"date\":\"20240101\",\"totalCount\":1}]}");
        // A new controller is made so that the seven days of the first load cannot be mistaken for
        // a result of the second.
        Registry::instance().remove<AdminChartController>();
        admin = Registry::instance().create<AdminChartController>();
        QCoro::waitFor(admin->load());
        QCOMPARE(nav.overlayKinds(), QStringList{});  // the dialog closes however it ends
        QCOMPARE(admin->count(), 0);
        m_service->fault("/prod-api/charts/groupByProd", "malformed");
        QCoro::waitFor(admin->load());
        QCOMPARE(nav.overlayKinds(), QStringList{});
        Registry::instance().remove<AdminChartController>();
    }

    // Last: the login is gone afterwards.
    void anExpiredLoginLeadsToTheLogin() {
        ChartController& chart = fresh();
        QTest::qWait(300);
        m_service->fault("/prod-api/ai/advice/stream", "expired");
        // A QPointer turns null when its object is destroyed, so it can still be asked where the
        // reference could not.
        const QPointer<ChartController> shown(&chart);
        chart.generateSuggest();
        QTRY_COMPARE(nav.currentRoute(), QString("/login"));
        // The statistics went with the login; a new layout makes them anew.
        QTRY_VERIFY(!shown);
        QVERIFY(!Registry::instance().find<ChartController>());
    }
};

// Supplies main(). The .moc file is included below because the class with Q_OBJECT is defined in a
// .cpp file.
QTEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
