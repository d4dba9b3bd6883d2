/*
 * Runs the cashier program's cart, order and payment code against a service in this same process
 * and checks what its journal file holds and what the next start makes of it. A run is begun with
 * startRun and ended with stopRun; the file under PLATTIX_DATA_DIR is what passes from one run to
 * the next. Since a normal end may remove that file, a crash is imitated by taking its bytes first
 * and putting them back afterwards. For a real kill or exit the same executable is started again
 * with "--sale" and sells against this process's service. Faults and payment delays are set before
 * the step they concern, and the request record is cleared right before the part whose requests
 * are counted.
 */
#include "CashierFixture.h"
#include "DemoData.h"
#include "PrinterFixture.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "flows/Cart.h"
#include "flows/CartJournal.h"
#include "flows/StartOfDayLoad.h"
#include "http/PaymentApi.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/SpUtil.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString kStore = "S1001";
// Used where a payment has to stay open: how long it does is set by setPayDelayMs. The tests also
// search the journal for this text, which must not be found there.
const QString kWaitingCode = "1312345678901234";
const QString kPaidCode = "1012345678901234";

// Looked up anew on each call, as are the three below: stopRun clears the registry, so a reference
// kept across a restart would point to an object of the ended run.
SnakeLogic& logic() {
    return Registry::instance().get<SnakeLogic>();
}
SnakeState& state() {
    return Registry::instance().get<SnakeState>();
}
LayoutState& layout() {
    return Registry::instance().get<LayoutState>();
}
CartJournal& journal() {
    return Registry::instance().get<CartJournal>();
}

// Catalogue dishes that go straight into the cart.
std::vector<Product> directDishes(size_t count) {
    // May come back shorter than asked for when the catalogue has too few such dishes, so callers
    // check the size or the resulting cart.
    std::vector<Product> found;
    // Needs the start-of-day load to be done, since it reads the loaded goods list. Catalogue
    // order is kept, so equal counts on an unchanged catalogue give the same dishes.
    for (const Product& product : layout().goodsList().items()) {
        if (found.size() < count && product.defaultSku && Cart::addsDirectly(product)) {
            found.push_back(product);
        }
    }
    return found;
}

// The first demo member; the balance case of anUnansweredPaymentOutlivesTheProgram puts this same
// member's data into the service's store before the sale looks it up.
QString memberCd() {
    return QString::fromUtf8(DemoData::members().front().memberCd);
}

// The test program run as "--sale <crash|quit> <folder> <port> <token> [code|cash|balance]": a cashier
// program on that service fills its cart with three dishes, pays the way given (a code the customer has
// not confirmed; cash or a balance whose answer the service breaks off), says "ready <order number>" and
// waits with its event loop standing still (as a hung program would, so nothing ends the sale by itself).
// "quit" on its input ends it normally; otherwise it is killed.
int runSale(const QStringList& args) {
    // The codes from 64 to 69 name the step that failed. startSale prints the exit code, so a sale
    // that never became ready can be told apart there.
    if (args.size() < 4) {
        return 64;
    }
    const QString mode = args[0];
    const QString folder = args[1];
    // Log and settings get names of their own in the shared folder, so this process does not write
    // into the files of the test that started it. The journal is shared on purpose: its folder
    // comes from the inherited PLATTIX_DATA_DIR.
    Log::setFilePath(folder + "/sale_log.log");
    testing::openStore(folder + "/sale-settings.ini", "PlattixJournalSale");
    AppConfig::setRestBaseUrl(QString("http://127.0.0.1:%1/prod-api/").arg(args[2]));
    AppConfig::setWsBaseUrl(QString("ws://127.0.0.1:%1/ws-api/wss/").arg(args[2]));
    Routers::install(Navigator::instance());
    // The replacement takes the callback and drops it, so work put off until after the next frame
    // does not run in this process.
    Registry::instance().setAfterNextFrame([](std::function<void()>) {});
    WelcomeBinding::dependencies();
    SpUtil::setToken(args[3]);
    // Blocks until the load is through; directDishes would otherwise find no catalogue to choose
    // from.
    QCoro::waitFor(Registry::instance().get<StartOfDayLoad>().fetchData());
    const std::vector<Product> dishes = directDishes(3);
    if (dishes.size() < 3) {
        return 65;
    }
    for (const Product& dish : dishes) {
        logic().addProduct(dish);
    }
    // Index 4 because the first two program arguments are already cut off: mode, folder, port,
    // token, way. Without a fifth one the sale is paid by code.
    const QString way = args.value(4, "code");
    if (way == "code") {
        QCoro::waitFor(logic().scanPayment());
        logic().payment(kWaitingCode);
    } else if (way == "cash") {
        QCoro::waitFor(logic().paymentOutLine());
    } else {
        QCoro::waitFor(logic().paymentBalance());
        // The search is answered later, so memberFound is awaited before paying; payWithMember
        // needs the member that was found.
        logic().searchMemberInfo(memberCd());
        if (!QTest::qWaitFor([] { return logic().memberFound(); }, 30000)) {
            return 69;
        }
        logic().payWithMember();
    }
    const QString number = state().merOrderNo();
    // No number means the service made no order, and there would be nothing for the test to
    // follow.
    if (number.isEmpty()) {
        return 66;
    }
    // A code waits for the customer; cash and a balance are done with their lost answer.
    if (!QTest::qWaitFor([&] { return way == "code" ? logic().polling() : !logic().pay()->busy(); }, 60000)) {
        return 67;
    }
    // startSale looks for exactly this form, the word and the number on a line of their own. The
    // flush is needed because output to a pipe is buffered, and the text would otherwise stay here
    // while getline blocks.
    std::printf("ready %s\n", qPrintable(number));
    std::fflush(stdout);
    std::string line;
    // Blocks the thread itself, so no timer or network reply is handled from here on. It returns
    // with a line or when the input is closed.
    std::getline(std::cin, line);
    // Both must say quit. A sale started as "crash" that is not killed but has its input closed
    // ends with 68 and without the normal shutdown.
    if (mode == "quit" && line == "quit") {
        // Queued rather than called, because a quit before exec has started its loop has no
        // effect. The loop then starts, handles the quit and goes through the application's normal
        // end.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        const int code = QCoreApplication::exec();
        // The program's objects are destroyed while main's application object still exists, not
        // during static destruction.
        Registry::instance().clear();
        return code;
    }
    return 68;
}

}  // namespace

// The counter's sale in progress kept on disk: written on change, gone when the sale or the program ends
// normally, offered back after a crash, its waiting payment asked about once.
class CartJournalTest : public QObject {
    Q_OBJECT
    // First: CUPS_SERVER names it before anything prints, and it outlives the printers' queues.
    testing::PrivateCups m_cups;
    // Declared before the fixture and the printer, so it is destroyed after them and the folder is
    // still there while they shut down.
    QTemporaryDir m_dir;
    std::unique_ptr<testing::CashierFixture> m_cashier;
    // Not owned: it points into m_cashier and is set in initTestCase.
    testing::ServiceFixture* m_service = nullptr;
    // Stays null when the private print scheduler is not ready; the ticket checks are then left
    // out and the rest of each test still runs.
    std::unique_ptr<testing::TestPrinter> m_printer;
    Navigator& nav = Navigator::instance();
    QString m_dataDir;
    // Taken once in initTestCase from a real run with one dish. The tests for refused files alter
    // a copy of it, so that one thing at a time is wrong.
    QJsonObject m_sample;  // a journal as this program writes it, one line

    QString journalFile() const { return m_dataDir + "/cart-journal.json"; }
    // The file as JSON; keys and indexes read through it (undefined where absent).
    QJsonValue saved() const {
        // A file that is absent or not JSON gives an empty object. A chain such as
        // saved()["table"]["tableName"] then yields undefined instead of failing, which lets
        // QTRY_COMPARE poll until the value is there.
        return QJsonDocument::fromJson(testing::readAll(journalFile()).toUtf8()).object();
    }
    // The file byte for byte, for crash to put back later; empty when it cannot be opened.
    QByteArray journalBytes() const {
        QFile file(journalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeJournal(const QByteArray& bytes) {
        // The folder need not exist yet, and opening a file does not create it.
        QDir().mkpath(m_dataDir);
        QFile file(journalFile());
        // A failed check leaves this helper only; the calling test is marked as failed but goes on
        // with its next line.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    ServiceStore& store() { return m_service->server->store(); }
    QString log() const { return testing::readAll(m_dir.filePath("app_log.log")); }
    QString toast() const { return nav.toast().value("text").toString(); }
    // Counts since the last clearRequests, which is why the tests clear right before the part they
    // want to count.
    int sent(const QString& request) const { return int(m_service->server->requests().count(request)); }
    // A start of the program: registrations, sign-in and the whole start-of-day load.
    void startRun(const QString& user = "snake") {
        // Settings come first, then the registrations, then the sign-in that works with both. The
        // settings file stays the same over all runs of this test program, as it would on a real
        // counter.
        testing::openStore(m_dir.filePath("settings.ini"), "PlattixJournalTest");
        testing::CashierFixture::registerAll();
        m_cashier->signInAndLoad(user);
    }
    // The program's objects go; a journal that follows this run's cart takes its file with it.
    void stopRun() {
        // The shell lets go of its overlays before the objects behind them are destroyed.
        testing::resetShell();
        Registry::instance().clear();
    }
    // The program dies: the file stays as the journal wrote it (by then, or as given).
    void crash(QByteArray left = {}) {
        // Without bytes the journal is made to write what is still pending and that state is used.
        // With bytes, an earlier moment is replayed, for example the file as it stood directly
        // after a payment was sent.
        if (left.isEmpty()) {
            journal().flush();
            left = journalBytes();
        }
        // Guards the scenario itself: with nothing on disk the next start would have nothing to
        // take up, and a test expecting silence would pass for the wrong reason.
        QVERIFY(!left.isEmpty());
        // Ends the run the normal way, which may remove or rewrite the file. The bytes therefore
        // go back afterwards, not before.
        stopRun();
        writeJournal(left);
    }
    void fillCart(size_t count) {
        for (const Product& dish : directDishes(count)) {
            logic().addProduct(dish);
        }
        // Holds for a cart that starts empty, with one line for each dish. It also catches a
        // catalogue with fewer direct dishes than asked for.
        QCOMPARE(state().cartList().count(), int(count));
    }
    // "扫码收款" up to the pay popup of the new order.
    QString openPayPopup() {
        // The wait's result is dropped on purpose: if no popup opens, the number returned is empty
        // or the caller's next check fails.
        QCoro::waitFor(logic().scanPayment());
        (void)QTest::qWaitFor([this] { return nav.overlayKinds() == QStringList{"payPopup"}; }, 20000);
        return state().merOrderNo();
    }
    void waitForTicket(const QString& number) {
        // The order number is searched for in the raw bytes sent to the printer, so any ticket
        // naming it counts. init empties those bytes, so an earlier test's ticket cannot match.
        if (m_printer) {
            QTRY_VERIFY_WITH_TIMEOUT(m_printer->received().contains(number.toUtf8()), 30000);
        }
    }
    // The test program's sale against this process's service; its order number once it is ready.
    QString startSale(QProcess& sale, const QString& mode, const QString& way = "code") {
        // It inherits CUPS_SERVER: its tickets go to this test's scheduler.
        sale.setProgram(QCoreApplication::applicationFilePath());
        // The order must match runSale, which sees these without "--sale". The sale gets its own
        // login, and the folder is this test's, so the journal it leaves is the one startRun finds
        // later.
        sale.setArguments(
            {"--sale", mode, m_dir.path(), QString::number(m_service->port), m_service->login("snake"), way});
        sale.setStandardErrorFile(m_dir.filePath("sale_stderr.log"), QIODevice::Append);
        sale.start();
        if (!sale.waitForStarted(30000)) {
            return {};
        }
        // With the multiline option ^ and $ match at line ends inside the gathered output, so
        // other text printed before the ready line does no harm.
        static const QRegularExpression ready("^ready (\\S+)$", QRegularExpression::MultilineOption);
        QByteArray output;
        QString number;
        // This process's event loop serves the sale's requests meanwhile.
        (void)QTest::qWaitFor(
            [&] {
                output += sale.readAllStandardOutput();
                const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output));
                number = match.hasMatch() ? match.captured(1) : QString();
                // Also stops once the process has ended, so a sale that fails early does not use
                // up the whole two minutes.
                return !number.isEmpty() || sale.state() == QProcess::NotRunning;
            },
            120000);
        if (number.isEmpty()) {
            // The code is one of runSale's, and the text is what the sale wrote to its error
            // output. An empty number tells the caller that no sale is waiting.
            qWarning("sale: exit %d, %s", sale.exitCode(),
                     qPrintable(testing::readAll(m_dir.filePath("sale_stderr.log"))));
        }
        return number;
    }

private Q_SLOTS:
    void initTestCase() {
        m_dataDir = m_dir.filePath("data");
        // Set before the first start, and inherited by the processes startSale launches, so both
        // programs use the same journal file.
        qputenv("PLATTIX_DATA_DIR", m_dataDir.toUtf8());
        m_cashier = std::make_unique<testing::CashierFixture>(m_dir, "PlattixJournalTest");
        m_service = &m_cashier->service();
        if (m_cups.ready()) {
            m_printer = std::make_unique<testing::TestPrinter>(m_cups);
        }
        // One short run just to obtain m_sample. The flush writes at once instead of waiting for
        // the event loop, and the sample is read before stopRun, which may take the file away.
        startRun();
        fillCart(1);
        journal().flush();
        m_sample = saved().toObject();
        QVERIFY(!m_sample.isEmpty());
        stopRun();
    }

    void init() {
        // Set again for each test because anUnwritableFolderDoesNotStopTheSale points it
        // elsewhere.
        qputenv("PLATTIX_DATA_DIR", m_dataDir.toUtf8());
        m_service->clearFaults();
        // One second is the default for waiting payments; tests that need another delay set theirs
        // after this and before they pay.
        m_service->server->setPayDelayMs(1000);
        startRun();
        nav.closeSnackBar();
        // Cleared after the start, so the requests of the sign-in and the load are not counted in
        // a test.
        m_service->server->clearRequests();
        if (m_printer) {
            m_printer->received().clear();
        }
    }

    void cleanup() {
        // A run that still holds an unanswered payment leaves its file behind. It is removed after
        // the run has ended, or the next test's start would take it up.
        stopRun();
        QFile::remove(journalFile());
    }

    void cleanupTestCase() {
        m_printer.reset();
        Registry::instance().clear();
    }

    void theJournalFollowsTheCart() {
        QVERIFY(!QFile::exists(journalFile()));
        // Connected before the first dish is added, so no write can be missed.
        QSignalSpy written(&journal(), &CartJournal::written);
        const std::vector<Product> dishes = directDishes(3);
        QCOMPARE(dishes.size(), size_t(3));
        for (const Product& dish : dishes) {
            logic().addProduct(dish);
        }
        // Written after the event loop's turn, once for the burst.
        QVERIFY(!QFile::exists(journalFile()));
        QTRY_VERIFY(QFile::exists(journalFile()));
        // Leaves time for a second write to show. Three dishes added in one turn must give one
        // write, not three.
        QTest::qWait(100);
        QCOMPARE(written.count(), 1);

        const QJsonObject sale = saved().toObject();
        QCOMPARE(sale.value("format").toString(), QString("plattix-cart"));
        QCOMPARE(sale.value("version").toInt(), 1);
        QCOMPARE(sale.value("userName").toString(), QString("snake"));
        QCOMPARE(sale.value("storeCd").toString(), kStore);
        // With no order yet the number is an empty text, while the table and the pending payment
        // are null; a reader of the file meets both forms.
        QCOMPARE(sale.value("merOrderNo").toString(), QString());
        QVERIFY(sale.value("table").isNull());
        QVERIFY(sale.value("pendingPayment").isNull());
        const QJsonArray lines = sale.value("lines").toArray();
        QCOMPARE(lines.size(), 3);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines[i].toObject();
            QCOMPARE(line.value("product").toObject().value("ind").toInteger(),
                     qint64(dishes[size_t(i)].ind));
            // Each dish was added once, so each line stands at quantity 1.
            QCOMPARE(line.value("detail").toObject().value("goodsSum").toDouble(), 1.0);
        }
        const QString text = testing::readAll(journalFile());
        // The file lies on disk in plain text, so neither the session token nor the password may
        // get into it.
        QVERIFY(!text.contains(SpUtil::getToken()));
        QVERIFY(!text.contains(testing::kDemoPassword));

        logic().changeQuantity(0, 2);
        // The second argument is the new quantity, not an increase: the line goes from 1 to 2,
        // where adding would give 3.
        QTRY_COMPARE(saved()["lines"][0]["detail"]["goodsSum"].toDouble(), 2.0);
        TableStatus table = layout().tableList().items().at(0);
        layout().setCurrentTable(table);
        QTRY_COMPARE(saved()["table"]["tableName"].toString(), QString::fromStdString(table.tableName));

        // The cart emptied: nothing to keep.
        logic().removeAllCart();
        QTRY_VERIFY(!QFile::exists(journalFile()));
    }

    void aFinishedSaleLeavesNothing_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("paid in cash") << "cash";
        QTest::newRow("paid by code") << "code";
        QTest::newRow("the program ends") << "exit";
    }
    void aFinishedSaleLeavesNothing() {
        QFETCH(QString, end);
        fillCart(2);
        QTRY_VERIFY(QFile::exists(journalFile()));
        if (end == "cash") {
            logic().payByCash();
            // The emptied cart is the sign that the cash sale is through, and the file has to
            // follow it.
            QTRY_COMPARE_WITH_TIMEOUT(state().cartList().count(), 0, 20000);
        } else if (end == "code") {
            const QString number = openPayPopup();
            logic().payment(kPaidCode);
            // Kept until the customer's payment is known.
            QCOMPARE(saved()["pendingPayment"]["merOrderNo"].toString(), number);
            QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 20000);
            waitForTicket(number);
        } else {
            // Closing removes the file and ends the following as well: the dish added next must
            // not bring the file back, and the short wait gives such a write time to happen.
            journal().close();
            QVERIFY(!QFile::exists(journalFile()));
            logic().addProduct(directDishes(1).front());
            QTest::qWait(100);
        }
        QTRY_VERIFY(!QFile::exists(journalFile()));
    }

    void theLastCartIsOfferedAgain_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("确定") << true;
        QTest::newRow("取消") << false;
    }
    void theLastCartIsOfferedAgain() {
        QFETCH(bool, restore);
        fillCart(2);
        logic().placeOrder();
        QTRY_VERIFY_WITH_TIMEOUT(!state().merOrderNo().isEmpty(), 20000);
        const QString number = state().merOrderNo();
        const QString amount = state().orderAmt();
        const TableStatus table = layout().tableList().items().at(1);
        layout().setCurrentTable(table);
        // A copy, as are the number, the amount and the table: crash destroys the objects they
        // come from, and they are compared with the restored ones further down.
        const std::vector<CartProduct> lines = state().cartList().items();
        // The order number arrived before the table was chosen, so once the table is on disk the
        // number must be there too and can be compared without waiting.
        QTRY_COMPARE(saved()["table"]["tableInd"].toInteger(), qint64(table.tableInd));
        QCOMPARE(saved()["merOrderNo"].toString(), number);
        crash();
        m_service->server->clearRequests();

        startRun();
        QTRY_COMPARE(nav.overlayKinds(), QStringList{"dialog"});
        // A tap beside it is no answer: the question comes back, and the file waits for the answer.
        QSignalSpy asked(&journal(), &CartJournal::offered);
        // The spy was connected after the first offer, so a count of 1 stands for the question
        // being asked a second time.
        nav.tapBarrier(nav.topOverlay());
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(nav.overlayKinds(), QStringList{"dialog"});
        QCOMPARE(saved()["merOrderNo"].toString(), number);
        QCOMPARE(nav.topProps().value("message").toString(), QString("恢复上次的购物车？"));
        QVERIFY(nav.topProps().value("title").toString().contains(number));
        QCOMPARE(nav.topProps().value("actions").toStringList(), (QStringList{"取消", "确定"}));
        QCOMPARE(state().cartList().count(), 0);  // nothing taken before the answer
        // The index goes by the list checked above: 0 is "取消" and 1 is "确定".
        nav.act(nav.topOverlay(), "action", restore ? 1 : 0);
        QCOMPARE(nav.overlayKinds(), QStringList{});

        if (!restore) {
            QCOMPARE(state().cartList().count(), 0);
            QCOMPARE(state().merOrderNo(), QString());
            QVERIFY(!QFile::exists(journalFile()));
            return;
        }
        QCOMPARE(state().cartList().count(), 2);
        for (size_t i = 0; i < lines.size(); ++i) {
            QCOMPARE(state().cartList().items()[i].detail, lines[i].detail);
            QCOMPARE(state().cartList().items()[i].product, lines[i].product);
        }
        QCOMPARE(state().merOrderNo(), number);
        QCOMPARE(state().orderAmt(), amount);
        QCOMPARE(layout().currentTable(), table);
        QVERIFY(state().totalPrice() > 0);
        // The restored cart is written again by this run's journal under the same order number, so
        // a second crash would not lose it.
        QTRY_COMPARE(saved()["merOrderNo"].toString(), number);

        // Paid again through the counter's own way: the same order, not a new one.
        const QString paying = openPayPopup();
        QCOMPARE(paying, number);
        // Counted from before the restart, so neither restoring the cart nor paying again has made
        // a new order.
        QCOMPARE(sent("POST /prod-api/order/v2"), 0);
        logic().payment(kPaidCode);
        QTRY_VERIFY_WITH_TIMEOUT(state().paySucceeded(), 20000);
        QCOMPARE(store().order(kStore, number)->value("payStatus").toString(), QString("0000"));
        waitForTicket(number);
        QTRY_VERIFY(!QFile::exists(journalFile()));
    }

    void aWaitingPaymentIsAskedAboutOnce_data() {
        QTest::addColumn<bool>("paid");
        QTest::newRow("paid meanwhile") << true;
        QTest::newRow("not paid yet") << false;
    }
    void aWaitingPaymentIsAskedAboutOnce() {
        QFETCH(bool, paid);
        // 3000 ms lets the payment go through while the program is down. 600000 ms is ten minutes,
        // longer than any wait in this test, so that payment stays open throughout.
        m_service->server->setPayDelayMs(paid ? 3000 : 600000);
        fillCart(2);
        const QString number = openPayPopup();
        QVERIFY(!number.isEmpty());
        logic().payment(kWaitingCode);
        // On disk before the request left, without the code.
        const QByteArray left = journalBytes();
        const QJsonObject pending = saved()["pendingPayment"].toObject();
        QCOMPARE(pending.value("merOrderNo").toString(), number);
        QCOMPARE(pending.value("amount").toString(), state().orderAmt());
        QVERIFY(!pending.value("startedAt").toString().isEmpty());
        QVERIFY(!testing::readAll(journalFile()).contains(kWaitingCode));
        QTRY_COMPARE_WITH_TIMEOUT(nav.topProps().value("text").toString(), QString("等待用户支付"), 20000);
        // Uses the bytes read right after payment returned, with no event loop turn in between.
        // What was written before the request left must be enough for the next start.
        crash(left);
        // The next start must find the payment already settled; without this wait it could still
        // be open when asked about, and the dialog would come instead of the message.
        if (paid) {
            QTRY_VERIFY_WITH_TIMEOUT(!store().paymentPending(kStore, number), 30000);
        }
        m_service->server->clearRequests();

        startRun();
        const QString query = "GET /prod-api/order/" + number;
        if (paid) {
            QTRY_COMPARE_WITH_TIMEOUT(nav.snackBar().value("title").toString(), QString("上次的订单已支付"),
                                      20000);
            QCOMPARE(nav.snackBar().value("message").toString(), "订单号 " + number);
            QCOMPARE(nav.overlayKinds(), QStringList{});
            QCOMPARE(state().cartList().count(), 0);
            QCOMPARE(state().merOrderNo(), QString());
            QVERIFY(!QFile::exists(journalFile()));
            // Once the sale is known to be paid, the journal must also let go of it in memory, not
            // just remove the file.
            QVERIFY(!journal().holdsEarlierSale());
            waitForTicket(number);
            // Exactly one: a second query would mean that the same payment is followed twice.
            QCOMPARE(sent(query), 1);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(nav.overlayKinds(), QStringList{"dialog"}, 20000);
        QCOMPARE(sent(query), 1);
        nav.act(nav.topOverlay(), "action", 1);
        QCOMPARE(state().merOrderNo(), number);
        QCOMPARE(state().cartList().count(), 2);
        // Still waiting for the customer: the next start asks again.
        QTRY_COMPARE(saved()["pendingPayment"]["merOrderNo"].toString(), number);

        // Paying again is the cashier's: it goes to the same order, asked about first; while the customer
        // still confirms, the service keeps the order as it is, so no popup opens and nothing is charged.
        m_service->server->clearRequests();
        // The record of requests starts empty here, so the counts below belong to this second
        // attempt: one query about the order, no new order and no payment.
        QCoro::waitFor(logic().scanPayment());
        QTRY_COMPARE_WITH_TIMEOUT(toast(), QString("订单支付中"), 20000);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(sent(query), 1);
        QCOMPARE(sent("POST /prod-api/order/v2"), 0);
        QCOMPARE(sent("POST /prod-api/payment"), 0);
        QVERIFY(store().paymentPending(kStore, number));
        QCOMPARE(state().merOrderNo(), number);
    }

    // No answer about the waiting payment is not "unpaid": nothing is offered for discarding, the sale stays
    // on disk, and the service is asked again until it answers.
    void aWaitingPaymentWithoutAnswerIsKept() {
        m_service->server->setPayDelayMs(600000);
        fillCart(2);
        const QString number = openPayPopup();
        logic().payment(kWaitingCode);
        const QByteArray left = journalBytes();
        QTRY_COMPARE_WITH_TIMEOUT(nav.topProps().value("text").toString(), QString("等待用户支付"), 20000);
        crash(left);
        // Set after the run has ended and before the next begins, so the very first question about
        // the payment already fails.
        m_service->fault("/prod-api/order/" + number, "status", 502);
        m_service->server->clearRequests();

        startRun();
        const QString query = "GET /prod-api/order/" + number;
        QTRY_COMPARE_WITH_TIMEOUT(sent(query), 1, 20000);
        QTRY_VERIFY(log().contains("上次的扫码支付 " + number + "：查询失败，稍后再查"));
        // Time for a dialog to appear by mistake. It must not, since "取消" would then throw away a
        // sale whose payment nobody knows about.
        QTest::qWait(300);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QVERIFY(QFile::exists(journalFile()));
        m_service->clearFaults();
        QTRY_COMPARE_WITH_TIMEOUT(nav.overlayKinds(), QStringList{"dialog"}, 30000);
        // The failed query and one answered one. The count also shows that the program did not ask
        // again during the 300 ms above, but left some time between its attempts.
        QCOMPARE(sent(query), 2);
    }

    void aSaleThatIsNotThisOnesIsDropped_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("logged");
        // Several rows expect the same log text, so the test compares how often it occurs and not
        // whether it does.
        QTest::newRow("no JSON") << "text"
                                 << "上次的购物车记录无法读取，已丢弃";
        QTest::newRow("no object") << "array"
                                   << "上次的购物车记录无法读取，已丢弃";
        QTest::newRow("another file") << "format"
                                      << "上次的购物车文件不是购物车记录，已丢弃";
        QTest::newRow("unknown version") << "version"
                                         << "上次的购物车记录版本 2 无法读取，已丢弃";
        QTest::newRow("no lines") << "lines"
                                  << "上次的购物车记录无法读取，已丢弃";
        QTest::newRow("a line without its order line") << "detail"
                                                       << "上次的购物车记录无法读取，已丢弃";
        QTest::newRow("another user") << "user"
                                      << "上次的购物车属于 table（S1001），当前是 snake（S1001）：已丢弃";
        QTest::newRow("another store") << "store"
                                       << "上次的购物车属于 snake（S1002），当前是 snake（S1001）：已丢弃";
    }
    void aSaleThatIsNotThisOnesIsDropped() {
        QFETCH(QString, change);
        QFETCH(QString, logged);
        // init has already started a run. It has to end first, so that the altered file is in
        // place when the next start looks for it.
        stopRun();
        QJsonObject saved = m_sample;
        QByteArray bytes;
        if (change == "text") {
            // Cut off inside the array, as a write broken off halfway would leave it. The next
            // case is complete JSON, but an array where an object is expected.
            bytes = "{\"format\": \"plattix-cart\", \"version\": 1, \"lines\": [";
        } else if (change == "array") {
            bytes = "[1, 2]";
        } else {
            if (change == "format") {
                saved["format"] = "notes";
            } else if (change == "version") {
                // The journal writes version 1, so 2 stands for a format this program does not
                // know.
                saved["version"] = 2;
            } else if (change == "lines") {
                saved.remove("lines");
            } else if (change == "detail") {
                // JSON arrays and objects are values: the line is taken out as a copy, changed,
                // and put back at each level, or the sample would stay as it was.
                QJsonArray lines = saved["lines"].toArray();
                QJsonObject line = lines[0].toObject();
                line.remove("detail");
                lines[0] = line;
                saved["lines"] = lines;
            } else if (change == "user") {
                saved["userName"] = "table";
            } else if (change == "store") {
                saved["storeCd"] = "S1002";
            }
            bytes = QJsonDocument(saved).toJson();
        }
        writeJournal(bytes);
        // The log is kept across runs. For a row whose text an earlier row has already caused,
        // this is at least 1, and the start below must raise it by exactly one.
        const int before = int(log().count(logged));

        startRun();
        QTRY_VERIFY(!QFile::exists(journalFile()));
        QVERIFY(!journal().holdsEarlierSale());
        QCOMPARE(int(log().count(logged)), before + 1);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(state().cartList().count(), 0);
        // This run's cart is kept from here on.
        fillCart(1);
        // Dropping the old record must not switch the journal off: the next change to the cart
        // writes a new file.
        QTRY_VERIFY(QFile::exists(journalFile()));
    }

    void anUnwritableFolderDoesNotStopTheSale() {
        stopRun();
        QFile blocker(m_dir.filePath("blocker"));
        // A plain file where a folder is needed makes everything below it impossible to create,
        // even for a user whom permission bits would not stop.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("PLATTIX_DATA_DIR", m_dir.filePath("blocker/data").toUtf8());
        const QString refused = "购物车未能保存到 " + m_dir.filePath("blocker/data/cart-journal.json");
        const int before = int(log().count(refused));
        // The folder has to be changed between two runs; the next line checks that the new run has
        // taken it up.
        startRun();
        QCOMPARE(journal().filePath(), m_dir.filePath("blocker/data/cart-journal.json"));

        fillCart(3);
        QTRY_COMPARE(int(log().count(refused)), before + 1);
        logic().changeQuantity(0, 2);
        // The wait lets the event loop turn between the changes, so they are not gathered into one
        // write. Several attempts then fail, and the log must still hold a single line about them.
        QTest::qWait(50);
        logic().changeQuantity(1, 3);
        QTest::qWait(50);
        logic().placeOrder();
        QTRY_VERIFY_WITH_TIMEOUT(!state().merOrderNo().isEmpty(), 20000);
        QCOMPARE(state().cartList().items()[1].detail.goodsSum, 3.0);
        QCOMPARE(int(log().count(refused)), before + 1);  // one line, not one per change
    }

    // The program killed while the customer confirms on the phone; started again on the same folder
    // and service.
    void aKilledSaleIsTakenUpAtTheNextStart_data() {
        QTest::addColumn<bool>("paid");
        QTest::newRow("paid while the program was down") << true;
        QTest::newRow("still waiting for the customer") << false;
    }
    void aKilledSaleIsTakenUpAtTheNextStart() {
        QFETCH(bool, paid);
        // With 1500 ms the payment can go through while no program runs. The ten minutes of the
        // other row outlast every wait here.
        m_service->server->setPayDelayMs(paid ? 1500 : 600000);
        stopRun();  // this process's program is down while the other one sells
        QProcess sale;
        const QString number = startSale(sale, "crash");
        QVERIFY(!number.isEmpty());
        if (!paid) {
            QVERIFY(store().paymentPending(kStore, number));
        }
        sale.kill();
        QVERIFY(sale.waitForFinished(30000));
        // Confirms that the process was killed and did not leave through its own shutdown, which
        // would have changed the file.
        QCOMPARE(sale.exitStatus(), QProcess::CrashExit);

        // Three lines because runSale sells three dishes. They are read before startRun, so this
        // is what the killed process itself had written.
        QCOMPARE(saved()["lines"].toArray().size(), 3);
        QCOMPARE(saved()["merOrderNo"].toString(), number);
        QCOMPARE(saved()["pendingPayment"]["merOrderNo"].toString(), number);
        QVERIFY(!testing::readAll(journalFile()).contains(kWaitingCode));
        if (paid) {
            // The service lives in this process, so it is this waiting event loop that lets the
            // payment go through.
            QTRY_VERIFY_WITH_TIMEOUT(!store().paymentPending(kStore, number), 60000);
        }
        m_service->server->clearRequests();

        startRun();
        if (paid) {
            QTRY_COMPARE_WITH_TIMEOUT(nav.snackBar().value("title").toString(), QString("上次的订单已支付"),
                                      30000);
            QCOMPARE(nav.snackBar().value("message").toString(), "订单号 " + number);
            QCOMPARE(nav.overlayKinds(), QStringList{});
            QCOMPARE(state().cartList().count(), 0);
            QVERIFY(!QFile::exists(journalFile()));
            waitForTicket(number);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(nav.overlayKinds(), QStringList{"dialog"}, 30000);
            nav.act(nav.topOverlay(), "action", 1);
            QCOMPARE(state().cartList().count(), 3);
            QCOMPARE(state().merOrderNo(), number);
        }
        QCOMPARE(sent("GET /prod-api/order/" + number), 1);
    }

    // A payment sent without a final answer outlives its sale: killed, or ended while the service could not
    // be asked, the next start asks; ended while it could, the program settles it on its way out.
    void anUnansweredPaymentOutlivesTheProgram_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("end");  // "kill", "quit", "quit, service down"
        QTest::addColumn<bool>("paid");    // the service took the money
        QTest::newRow("cash, killed") << "cash"
                                      << "kill" << true;
        QTest::newRow("cash, ended") << "cash"
                                     << "quit" << true;
        QTest::newRow("cash, ended, service down") << "cash"
                                                   << "quit, service down" << true;
        QTest::newRow("balance, ended, service down") << "balance"
                                                      << "quit, service down" << true;
        QTest::newRow("code, ended, not paid") << "code"
                                               << "quit" << false;
    }
    void anUnansweredPaymentOutlivesTheProgram() {
        QFETCH(QString, way);
        QFETCH(QString, end);
        QFETCH(bool, paid);
        m_service->server->setPayDelayMs(600000);
        if (way == "balance") {
            // Needed for the balance row alone; it is the member that runSale searches for by
            // memberCd().
            store().addMember("M1001", DemoData::member("M1001", DemoData::members().front()), 50000);
        }
        if (way != "code") {  // carried out, its answer broken off
            // Cash and balance are sent to different routes, so the break has to be set on the one
            // this row uses. It is set before the sale starts, because startSale returns after the
            // payment has been tried.
            m_service->fault(way == "cash" ? "/prod-api/order/payOutLine" : "/prod-api/payment", "midbody");
        }
        stopRun();
        QProcess sale;
        const QString number = startSale(sale, end == "kill" ? "crash" : "quit", way);
        QVERIFY(!number.isEmpty());
        // The sale has lost its answer by now and stands blocked at its input. Faults can be
        // changed here without touching a request under way, and the query on its way out then
        // meets just the fault set below.
        m_service->clearFaults();
        QCOMPARE(saved()["pendingPayment"]["merOrderNo"].toString(), number);
        QCOMPARE(saved()["pendingPayment"]["way"].toString(), way);
        const QString query = "GET /prod-api/order/" + number;
        if (end == "quit, service down") {
            m_service->fault("/prod-api/order/" + number, "status", 502);
        }
        m_service->server->clearRequests();
        if (end == "kill") {
            sale.kill();
        } else {
            // The line wakes the sale's getline and, with mode "quit", takes it through the event
            // loop and the normal end.
            sale.write("quit\n");
            sale.closeWriteChannel();
        }
        // This process's service answers the program while it ends.
        QVERIFY(QTest::qWaitFor([&] { return sale.state() == QProcess::NotRunning; }, 60000));
        m_service->clearFaults();
        if (end != "kill") {
            QCOMPARE(sale.exitCode(), 0);
            // At least one, not exactly one: the program may ask more than once before it gives
            // up.
            QVERIFY(sent(query) >= 1);  // asked on its way out
        }
        if (end == "quit") {
            // With an answer from the service nothing is left to keep, whether the order was paid
            // or not. The two differ in the ticket, which is expected for a paid order.
            QVERIFY(!QFile::exists(journalFile()));
            if (paid) {
                waitForTicket(number);
            }
            return;
        }
        // Left here are the kill and the end without service. After a kill the file still has its
        // lines and its pendingPayment; after a normal end the cart is gone and the payment has
        // moved to heldPayments.
        if (end != "kill") {
            QCOMPARE(saved()["lines"].toArray().size(), 0);
            QCOMPARE(saved()["heldPayments"][0]["merOrderNo"].toString(), number);
            QCOMPARE(saved()["heldPayments"][0]["way"].toString(), way);
        }
        m_service->server->clearRequests();
        startRun();
        QTRY_COMPARE_WITH_TIMEOUT(nav.snackBar().value("title").toString(), QString("上次的订单已支付"),
                                  30000);
        QCOMPARE(nav.snackBar().value("message").toString(), "订单号 " + number);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QTRY_VERIFY(!QFile::exists(journalFile()));
        waitForTicket(number);
        // Counted from the restart alone: one answered query settles the payment, whichever of the
        // two places in the file it came from.
        QCOMPARE(sent(query), 1);
    }

    // "取消" lets the cart go, not its payment: that is asked about first, and kept for the next start
    // while the service cannot say.
    void aCancelledCartKeepsItsUnansweredPayment_data() {
        QTest::addColumn<bool>("paid");
        QTest::newRow("paid before the next start") << true;
        QTest::newRow("still not paid") << false;
    }
    void aCancelledCartKeepsItsUnansweredPayment() {
        QFETCH(bool, paid);
        m_service->server->setPayDelayMs(600000);
        fillCart(2);
        const QString number = openPayPopup();
        const QString amount = state().orderAmt();
        logic().payment(kWaitingCode);
        const QByteArray left = journalBytes();
        QTRY_COMPARE_WITH_TIMEOUT(nav.topProps().value("text").toString(), QString("等待用户支付"), 20000);
        crash(left);
        startRun();
        // The payment is asked about before the dialog opens, so this query still has to be
        // answered. The fault is set after it and hits the next query, the one "取消" brings about.
        QTRY_COMPARE_WITH_TIMEOUT(nav.overlayKinds(), QStringList{"dialog"}, 20000);
        const QString query = "GET /prod-api/order/" + number;
        m_service->fault("/prod-api/order/" + number, "status", 502);
        m_service->server->clearRequests();
        nav.act(nav.topOverlay(), "action", 0);
        QTRY_COMPARE_WITH_TIMEOUT(sent(query), 1, 20000);
        QTRY_VERIFY(log().contains("未结的付款 " + number + "：查询失败，下次启动或登录时再查"));
        QCOMPARE(state().cartList().count(), 0);
        // Checked while the program still runs: the payment is already on disk under heldPayments,
        // so a crash at this point would not lose it either.
        QCOMPARE(saved()["lines"].toArray().size(), 0);
        QCOMPARE(saved()["heldPayments"][0]["merOrderNo"].toString(), number);
        QCOMPARE(saved()["heldPayments"][0]["storeCd"].toString(), kStore);
        if (paid) {
            // Paid directly in the service's store, without the program noticing. The amount goes
            // in as hundredths: "12.50" becomes 1250, and the rounding matters because 19.99 * 100
            // comes out just below 1999 as a double.
            QCOMPARE(store().pay(kStore, number, PaymentApi::kPayByCode, qRound64(amount.toDouble() * 100)),
                     QString());
        }
        stopRun();
        m_service->clearFaults();
        m_service->server->clearRequests();
        startRun();
        QTRY_COMPARE_WITH_TIMEOUT(sent(query), 1, 20000);
        // The file goes in both rows: a clear "not paid" settles the record just as a payment
        // does, and only the paid order brings a message and a ticket.
        QTRY_VERIFY(!QFile::exists(journalFile()));
        QCOMPARE(nav.overlayKinds(), QStringList{});  // the cart itself was let go
        if (paid) {
            QTRY_COMPARE(nav.snackBar().value("title").toString(), QString("上次的订单已支付"));
            waitForTicket(number);
        }
    }

    // Another store's login gets neither the cart nor a say over its payment: the record waits, unasked,
    // for its own store.
    void anotherLoginKeepsThePaymentOfItsStore() {
        fillCart(2);
        m_service->fault("/prod-api/order/payOutLine", "midbody");
        QCoro::waitFor(logic().paymentOutLine());
        QTRY_VERIFY_WITH_TIMEOUT(!logic().pay()->busy(), 20000);
        m_service->clearFaults();
        const QString number = state().merOrderNo();
        const QString query = "GET /prod-api/order/" + number;
        // The order was carried out but its answer was broken off, so the journal left behind
        // holds a payment that the service knows to be paid.
        crash();
        m_service->server->clearRequests();

        startRun("table");
        // Nothing is expected to happen, so there is nothing to wait for; the pause gives a wrong
        // query or dialog the time to show up.
        QTest::qWait(300);
        QCOMPARE(nav.overlayKinds(), QStringList{});
        QCOMPARE(sent(query), 0);
        // The other login's start has dropped the cart and kept the payment, along with the store
        // it belongs to, so that a later login can be matched with it.
        QCOMPARE(saved()["heldPayments"][0]["merOrderNo"].toString(), number);
        QCOMPARE(saved()["heldPayments"][0]["storeCd"].toString(), kStore);
        stopRun();
        // Even a normal end leaves the file in place while a payment of another store is waiting
        // in it.
        QVERIFY(QFile::exists(journalFile()));

        startRun();
        QTRY_COMPARE_WITH_TIMEOUT(nav.snackBar().value("title").toString(), QString("上次的订单已支付"),
                                  20000);
        QCOMPARE(sent(query), 1);
        QTRY_VERIFY(!QFile::exists(journalFile()));
        waitForTicket(number);
    }

    // A restored cart is priced against the catalogue just loaded: a changed price is taken and told, a dish
    // no longer sold leaves the cart with a message, and the service takes the order as it stands.
    void aRestoredCartTakesTodaysPrices_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("title");  // the snack bar's; empty: none
        QTest::newRow("price raised") << "price"
                                      << "价格已变更";
        QTest::newRow("dish gone") << "gone"
                                   << "商品已下架";
        QTest::newRow("unchanged") << "none"
                                   << "";
    }
    void aRestoredCartTakesTodaysPrices() {
        QFETCH(QString, change);
        QFETCH(QString, title);
        const QByteArray catalogue = *store().document(kStore, "catalogue");
        // Runs however the test is left, also when a failed check returns early. The service
        // serves all the tests here, and a changed catalogue would reach the later ones.
        const auto restore = qScopeGuard([&] { store().setDocument(kStore, "catalogue", catalogue); });
        fillCart(2);
        const std::vector<CartProduct> before = state().cartList().items();
        crash();
        // Refers into the copy taken before the crash, so it stays valid after the run's own cart
        // is gone.
        const Product& first = before[0].product;
        const double price = first.defaultSku->sellPrice.toDouble() + (change == "price" ? 2.5 : 0.0);
        // Raises the price of the one SKU the cart line was sold with and passes the others
        // through unchanged.
        const auto priced = [&](const QJsonValue& value) {
            QJsonObject sku = value.toObject();
            if (sku["ind"].toInteger() == first.defaultSku->ind) {
                sku["sellPrice"] = price;
            }
            return sku;
        };
        QJsonArray today;
        for (const QJsonValue& value : QJsonDocument::fromJson(catalogue).array()) {
            QJsonObject product = value.toObject();
            if (product["ind"].toInteger() == first.ind) {
                if (change == "gone") {
                    // Leaving the dish out of the new list is what "no longer sold" means here;
                    // its cart line then has no match in the catalogue.
                    continue;
                }
                QJsonArray skus;
                for (const QJsonValue& sku : product["skuList"].toArray()) {
                    skus.append(priced(sku));
                }
                // The price stands in two places, the SKU list and the default SKU. Both are
                // changed, so the catalogue does not contradict itself.
                product["skuList"] = skus;
                product["defaultSku"] = priced(product["defaultSku"]);
            }
            today.append(product);
        }
        QVERIFY(
            store().setDocument(kStore, "catalogue", QJsonDocument(today).toJson(QJsonDocument::Compact)));

        startRun();
        QTRY_COMPARE_WITH_TIMEOUT(nav.overlayKinds(), QStringList{"dialog"}, 20000);
        nav.act(nav.topOverlay(), "action", 1);
        QCOMPARE(nav.snackBar().value("title").toString(), title);
        const QString name = QString::fromStdString(before[0].detail.goodsName);
        // Compares two truths: the dish must be named when a title is expected, and must not be
        // named when nothing changed.
        QCOMPARE(nav.snackBar().value("message").toString().contains(name), !title.isEmpty());
        const std::vector<CartProduct>& lines = state().cartList().items();
        QCOMPARE(lines.size(), size_t(change == "gone" ? 1 : 2));
        // The second dish is the last line in every row: index 1 of two lines, or index 0 once the
        // first dish has left.
        QCOMPARE(lines.back().detail, before[1].detail);  // the other line as it was
        if (change != "gone") {
            QCOMPARE(QString::fromStdString(lines[0].detail.goodsOrgPrice).toDouble(), price);
            // The quantity is 1, so the line's sum equals the new unit price; a sum left at the
            // old price would show here.
            QCOMPARE(lines[0].detail.goodsSumAmt, price);
            QCOMPARE(lines[0].detail.goodsSuk->sellPrice.toDouble(), price);
        }
        // The service refuses a new order's line at any other price than today's.
        logic().placeOrder();
        QTRY_VERIFY_WITH_TIMEOUT(!state().merOrderNo().isEmpty(), 20000);
    }
};

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    GuardedApplication::setApplicationName("PlattixTest");
    const QStringList args = QCoreApplication::arguments();
    // Decided before the test object exists, because that object brings its own print scheduler,
    // while a sale has to use the one inherited through CUPS_SERVER.
    if (args.size() > 1 && args[1] == "--sale") {
        // Drops the program name and "--sale", so runSale finds the mode at index 0.
        return runSale(args.mid(2));
    }
    // Created after the application object and destroyed before it, since the fixtures, processes
    // and timers of the tests need it.
    CartJournalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cart_journal.moc"
