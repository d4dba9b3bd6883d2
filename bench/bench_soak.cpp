// A day at the counter, headless: plattix-service in a process of its own, a password login and the
// start-of-day load through the program's own logic, then counter sales, table orders, refunds, order paging
// and statistics through the real flows, tickets to a CUPS queue on a socket printer (in a scheduler of the
// soak's own, never the machine's). The soak keeps its own expectation of every order it makes, reads
// every order back from the service at the end and compares; then it searches the files the program
// wrote for the secrets it handled.
// Options: --sales N --tables N --refunds N, --check (exit 1 on a mismatch or a secret found), --keep (the
// working folder stays and is named on standard error).
#include "FiguresOut.h"
#include "Memory.h"
#include "PrivateCups.h"
#include "SecretScan.h"
#include "StandIn.h"
#include "core/base/AppEnv.h"
#include "core/base/NavigationHistoryObserver.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/base/RouteHistoryObserver.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "core/support/PreferenceStore.h"
#include "flows/Cart.h"
#include "flows/CartJournal.h"
#include "flows/StartOfDayLoad.h"
#include "http/OrderApi.h"
#include "http/RefundApi.h"
#include "pages/chart/ChartController.h"
#include "pages/checkout/CheckoutController.h"
#include "pages/checkout/ManualDiscount.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/dinein_order/DineinOrderController.h"
#include "pages/layout/LayoutLogic.h"
#include "pages/login/LoginLogic.h"
#include "pages/login/LoginState.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "pages/setting/SettingLogic.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "router/Routers.h"
#include "router/WelcomeBinding.h"
#include "session/DineinState.h"
#include "session/LayoutState.h"
#include "utils/AppConfig.h"
#include "utils/PrintQueue.h"
#include "utils/SpUtil.h"
#include "utils/TicketPrinter.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The demo accounts' numeric password at the service's first start, and the one the soak sets through the
// settings: digits that no order number, time or amount of the day spells on its own.
const QString kDemoSafePassword = QStringLiteral("90517368");
const QString kSafePassword = QStringLiteral("4826");
// Members of the demo data: a balance of 500.00, and one of 10.00.
const QString kRichMember = QStringLiteral("10000001");
// The same member as kRichMember, found by phone. Both lookups are held against one expected
// balance, so they must lead to the same card.
const QString kRichPhone = QStringLiteral("13900000001");
const QString kPoorMember = QStringLiteral("10000002");

// The default patience of waitUntil, and the limit of the retries in tableShowing. Flows that
// should answer sooner, or take longer, pass their own.
constexpr int kWaitMs = 20000;

// Turns of the event loop until the condition holds; false when the time ran out first.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    // The condition is tested before the clock, so one that already holds returns at once, and one
    // met during the last turn still counts. Between tests a nested event loop runs for 5 ms,
    // which lets timers, replies and signals through.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets a fixed time pass with the event loop running, so the program goes on working meanwhile.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Amounts are compared as whole cents. Rounding is needed because the product can fall just short
// in binary: 19.99 × 100 is slightly under 1999 and truncating would lose a cent.
qint64 cents(const Num& value) {
    return qRound64(value.toDouble() * 100);
}

// A missing amount becomes -1, which tells it apart from an amount of zero.
qint64 cents(const std::optional<Num>& value) {
    return value ? cents(*value) : -1;
}

// Text that is no number becomes -1 as well, so it cannot pass for a real amount in a comparison.
qint64 cents(const std::string& text) {
    bool ok = false;
    const double value = QString::fromStdString(text).toDouble(&ok);
    return ok ? qRound64(value * 100) : -1;
}

// Two digits after the point with a leading zero: 1205 cents become 12.05 and 1200 become 12.00.
QString yuan(qint64 amount) {
    return QString::number(amount / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(amount % 100, 2, 10, QLatin1Char('0'));
}

// a × b ÷ d rounded to the nearest whole; nullopt when it lies exactly half-way (the service and the
// program may round such a half either way, so the soak does not ask for it).
std::optional<qint64> share(qint64 a, qint64 b, qint64 d) {
    // Without a positive divisor there is no share to state.
    if (d <= 0) {
        return std::nullopt;
    }
    // Works with twice the value to stay in whole numbers. For 5 × 1 ÷ 2, twice is 10 and 10 / 2 =
    // 5 is odd without remainder, so the share is 2.5 and nothing is returned. For 8 × 1 ÷ 3, 16 /
    // 3 = 5 and (5 + 1) / 2 = 3, the rounding of 2.67.
    const qint64 twice = 2 * a * b;
    if (twice % d == 0 && (twice / d) % 2 == 1) {
        return std::nullopt;
    }
    return (twice / d + 1) / 2;
}

// One dish line as the soak put it on an order.
struct Line {
    // Together with quantity and unit price this identifies the line in what the program shows, as
    // the soak keeps no line number of the service.
    int64_t goodsInd = 0;
    // Includes the surcharges of the attributes chosen in the product dialog.
    qint64 unitCents = 0;
    int quantity = 1;
    // Set by a refund, so the dish is not offered for another one and the order's state can tell
    // when the last dish went.
    bool refunded = false;
    qint64 amount() const { return unitCents * quantity; }
};

// What the soak expects of one order it made.
struct Expected {
    QString number;
    std::vector<Line> lines;
    // What the customer owes. It equals sumCents() until a discount at the checkout lowers it.
    qint64 payCents = 0;
    // Stays like this for an order the soak left unpaid; the paying flows set 0000, and verify()
    // compares it with the service's value.
    QString payStatus = QStringLiteral("0003");
    QString payType;  // when paid
    qint64 refundedCents = 0;
    // A refund of some dishes sets 0010; 0005 means that nothing is left to refund.
    QString refundSta;  // empty: no refund

    // The price of the dishes before a discount. Refunds split the paid amount in proportion to
    // it.
    qint64 sumCents() const {
        qint64 sum = 0;
        for (const Line& line : lines) {
            sum += line.amount();
        }
        return sum;
    }
};

// A receipt printer on a raw socket, behind a CUPS queue: counts the jobs and their bytes.
class TicketCounter : public QObject {
public:
    // Listens on a port the system picks, which open() gives to the CUPS queue. A connection
    // counts as one job when its first bytes arrive, so one that closes without data is no ticket.
    TicketCounter() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    // A ticket may arrive in several pieces; only the first piece of a socket
                    // raises the job count, while the pieces all add to the bytes.
                    if (!bytes.isEmpty() && !m_counted.contains(socket)) {
                        m_counted.insert(socket);
                        ++jobs;
                    }
                    received += bytes.size();
                });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // Taken out before the socket is deleted, as a later socket could get the same
                    // address and would then pass for counted.
                    m_counted.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int jobs = 0;
    qint64 received = 0;

private:
    QTcpServer m_server;
    QSet<QTcpSocket*> m_counted;
};

// A secret the program handled, by name; digits count only where no further digit or point adjoins them.
struct Secret {
    QString name;
    QByteArray value;
    bool digits = false;
};

// Searching on from the next character finds overlapping hits too. For a digits secret of 12, the
// text "x12,312,12.5" gives one hit: the second has a digit before it and the third a point after
// it.
int occurrences(const QByteArray& text, const Secret& secret) {
    if (secret.value.isEmpty()) {
        return 0;
    }
    int hits = 0;
    for (qsizetype at = text.indexOf(secret.value); at >= 0; at = text.indexOf(secret.value, at + 1)) {
        if (secret.digits) {
            const auto joins = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
            const qsizetype end = at + secret.value.size();
            if ((at > 0 && joins(text[at - 1])) || (end < text.size() && joins(text[end]))) {
                continue;
            }
        }
        ++hits;
    }
    return hits;
}

// The three numbers are targets for the day. Tables and refunds are spread evenly over the sales
// by runDay().
struct Options {
    int sales = 2000;
    int tables = 300;
    int refunds = 200;
    bool check = false;
    bool keep = false;
};

// Plays the cashier through the program's own logic and keeps a ledger of what should come of it.
// The steps run in the order open, runDay, verify, scanSecrets, forgetTheDay, finish. The ledger
// is filled during the day and read by verify(); forgetTheDay() empties it and the journal's hits,
// so it has to follow both checks, and finish() prints the sums that remain.
class Soak {
public:
    // say: where the soak's own findings go besides its standard error (the real one, before redirection).
    Soak(const Options& options, const QString& dir, int say) : m_options(options), m_dir(dir), m_say(say) {}

    // Everything up to the counter's first sale; false when the program could not get there.
    bool open();
    void runDay();
    void verify();
    // What the heap still holds once the day's print queue and the soak's own records of it are gone (a
    // new day drops the queue's jobs of the day before): what the program keeps for good.
    void forgetTheDay();
    void scanSecrets(int realStderr);
    int finish(FiguresOut& figures, int realStderr);

private:
    Registry& registry() { return Registry::instance(); }
    LayoutState& layout() { return registry().get<LayoutState>(); }
    SnakeLogic& snake() { return registry().get<SnakeLogic>(); }
    SnakeState& snakeState() { return registry().get<SnakeState>(); }
    DineinLogic& floor() { return registry().get<DineinLogic>(); }
    OrderLogic& orders() { return registry().get<OrderLogic>(); }
    OrderState& orderState() { return registry().get<OrderState>(); }
    QString path(const QString& name) const { return QDir(m_dir).filePath(name); }
    // A number from 0 to n - 1. For n of 1 or less it returns 0 without drawing, so an empty list
    // has to be excluded by the caller before the result is used as an index.
    int pick(int n) { return n <= 1 ? 0 : int(m_random() % unsigned(n)); }
    // A finding of the soak (never a secret's value): on standard error and on the real one.
    void say(const QString& line);

    // A flow did not end as the cashier would see it end: said on standard error, and the screen is put
    // back to the layout with an empty cart.
    void failed(const QString& what);
    void recover();
    void closeOverlays();
    void typeDigits(int pad, const QString& digits);
    // Puts dishes into the cart through the tiles and the product dialog; the lines as the soak priced them.
    std::vector<Line> addDishes(int count);
    void expect(Expected order);
    void expectTickets(const QString& number, int tickets);
    // The tickets the print queue handed over, by order, against what the soak expects (standard error).
    void compareTickets();

    bool counterSale(int index);
    bool payCounter(std::vector<Line> lines, int index);
    bool payByMember(const std::vector<Line>& lines, qint64 payable);
    // The member found through the open dialog of a lookup; its balance, -1 when not found.
    qint64 searchMember(MemberLookup& lookup, int dialog, const QString& text);
    bool tableOrder(int index);
    bool serveTable(const TableStatus& table, Expected& order, int& tickets);
    // Sends dishes of one line back; the dishes sent back (0: none could go), -1 when the return failed.
    int returnDish(DineinOrderController& view, Expected& order);
    bool discount(CheckoutController& checkout, Expected& order);
    bool payAtCheckout(CheckoutController& checkout, Expected& order);
    bool freeTable(int64_t tableInd, const QString& number);
    // The table as the floor shows it once it holds the order; nothing when it does not come to.
    std::optional<TableStatus> tableShowing(int64_t tableInd, const QString& number);
    bool refund(int index);
    void pageAndFigures(int round);
    // The orders of the soak's days as the order list pages through them.
    std::map<QString, OrderInf> listOrders();

    Options m_options;
    QString m_dir;
    int m_say = -1;
    // A fixed seed, so runs make the same choices as long as their flows take the same course; a
    // flow that ends differently shifts the draws after it.
    std::mt19937 m_random{20240601};
    Navigator& m_nav = Navigator::instance();
    QString m_base;
    StandIn m_service;
    // Made with the soak, before anything prints (libcups reads CUPS_SERVER once per thread); it outlives
    // the printer.
    testing::PrivateCups m_cups;
    std::unique_ptr<TicketCounter> m_printer;

    // Keyed by order number. A map keeps its entries in place, which lets refund() hold a pointer
    // into it.
    std::map<QString, Expected> m_expected;
    // Listed at the end of open(), so that verify() does not report these orders as strays.
    std::map<QString, OrderInf> m_before;
    std::vector<QString> m_refundable;  // paid orders refunds may be asked of, oldest first
    qint64 m_memberCents = -1;          // what the soak expects on the rich member's card
    // Follows the counter's order number but ignores its being emptied, so the number can still be
    // read after a sale has cleared the counter. Flows empty it themselves, so that an earlier
    // order is not taken for theirs.
    QString m_lastNumber;               // the counter's last order number
    // Keeps the last text after the toast itself has gone. Flows clear it before a step whose
    // toast they check.
    QString m_lastToast;
    QString m_lastSnack;
    int m_ticketsExpected = 0;
    std::map<QString, int> m_ticketsByOrder;
    // Reported on standard error. It does not decide the exit code; what a broken flow did to its
    // order shows in verify().
    int m_failedFlows = 0;
    // These have no entry in m_expected that could differ, so verify() adds them to the mismatches
    // as a number.
    int m_unnumbered = 0;  // failed flows that left no order number to check
    int m_mismatches = 0;
    int m_ordersInService = 0;
    int m_secretsFound = 0;
    int m_salesDone = 0;
    qint64 m_salesNs = 0;
    double m_rssStart = 0;
    double m_rssEnd = 0;
    double m_heapStart = 0;
    double m_heapEnd = 0;
    // -1 until forgetTheDay() has measured it, so a soak that did not start prints -1.
    double m_heapLeft = -1;
    double m_queueKb = 0;
    double m_logMb = 0;
    QStringList m_rssTrace;
    QElapsedTimer m_wall;
    QDate m_firstDay;

    // Filled during open(). The journal's handler goes through it at each write, so a secret is
    // looked for from the moment it is added.
    std::vector<Secret> m_secrets;
    // Every payment code the soak used: thousands, so looked up by number rather than searched one by one.
    QSet<QByteArray> m_payCodes;
    std::map<QString, int> m_journalHits;  // by secret name: the journal as each write left it

    // Wraps a code at the place where it is used, so that it is also among those scanSecrets()
    // looks for.
    QString used(const QString& code) {
        m_payCodes.insert(code.toUtf8());
        return code;
    }
};

// Once main has redirected standard error, the first print lands in the soak's log file and the
// second reaches the real one. The text is passed as an argument to %s, so a percent sign in it is
// printed as it is.
void Soak::say(const QString& line) {
    const QByteArray text = line.toUtf8();
    std::fprintf(stderr, "%s", text.constData());
    std::fflush(stderr);
    if (m_say >= 0) {
        dprintf(m_say, "%s", text.constData());
    }
}

// The route, overlays and last messages are written down before recover() changes them. Callers
// return right after this, and the next flow starts from the layout.
void Soak::failed(const QString& what) {
    ++m_failedFlows;
    say(QString::asprintf("soak: %s (route %s, overlays %s, toast \"%s\", snack \"%s\")\n", qPrintable(what),
                          qPrintable(m_nav.currentRoute()),
                          qPrintable(m_nav.overlayKinds().join(QLatin1Char(','))), qPrintable(m_lastToast),
                          qPrintable(m_lastSnack)));
    recover();
}

void Soak::closeOverlays() {
    // Closing one overlay may bring up another, or one may stay open; 50 rounds are the limit, so
    // the soak cannot hang here.
    for (int guard = 0; m_nav.topOverlay() != 0 && guard < 50; ++guard) {
        m_nav.close(m_nav.topOverlay());
    }
}

// Goes from the top of the screen downwards: the pay popup, the other overlays, the pages above
// the layout. The cart is emptied only after a running payment has had up to 5 seconds to end; the
// soak goes on even when it has not.
void Soak::recover() {
    QCoro::waitFor(snake().leavePayPopup());
    closeOverlays();
    m_nav.popUntil(QStringLiteral("/layout"));
    waitUntil([this] { return !snake().pay()->busy(); }, 5000);
    snake().removeAllCart();
    layout().setCurrentTable(TableStatus::empty());
}

// Sends the digits one by one as key actions to the overlay with that id, so they take the
// keypad's own way into the program.
void Soak::typeDigits(int pad, const QString& digits) {
    for (const QChar digit : digits) {
        m_nav.act(pad, QStringLiteral("key"), QString(digit));
    }
}

// The number is copied first because the order is moved away in the next line. A second call for
// the same number replaces the first, which lets a flow record an order as unpaid and raise it to
// paid later.
void Soak::expect(Expected order) {
    const QString number = order.number;
    m_expected[number] = std::move(order);
}

// Adds to the day's total, which runDay() waits for, and to the order's own count, which
// compareTickets() uses to name the order that differs.
void Soak::expectTickets(const QString& number, int tickets) {
    m_ticketsExpected += tickets;
    m_ticketsByOrder[number] += tickets;
}

// Reports differences without counting them as mismatches, so tickets do not decide the exit code.
void Soak::compareTickets() {
    // A set per order, so a ticket that is listed by two jobs counts once.
    std::map<QString, QSet<int>> queued;
    qint64 kept = 0;
    for (const PrintQueue::Job& job : PrintQueue::instance().jobs()) {
        queued[job.orderNo].insert(job.ticket);
        kept += job.bytes.size();
    }
    // The day's jobs stay listed with their tickets: what the program holds for them grows with the day.
    m_queueKb = kept / 1024.0;
    say(QString::asprintf("soak: the print queue lists %d jobs holding %.1f KB of tickets\n",
                          PrintQueue::instance().count(), m_queueKb));
    // Filled from both sides, so an order with tickets on one side only appears with 0 on the
    // other instead of being passed over.
    std::map<QString, std::pair<int, int>> both;  // expected, queued
    for (const auto& [number, n] : m_ticketsByOrder) {
        both[number].first = n;
    }
    int total = 0;
    for (const auto& [number, tickets] : queued) {
        both[number].second = int(tickets.size());
        total += int(tickets.size());
    }
    for (const auto& [number, counts] : both) {
        if (counts.first != counts.second) {
            say(QString::asprintf("soak: order %s: %d tickets expected, %d queued\n", qPrintable(number),
                                  counts.first, counts.second));
        }
    }
    say(QString::asprintf("soak: %d tickets queued, %d expected, %d received by the printer (%lld bytes)\n",
                          total, m_ticketsExpected, m_printer ? m_printer->jobs : -1,
                          static_cast<long long>(m_printer ? m_printer->received : -1)));
}

// Starts the service and the printer, composes the program, hooks up the listeners, then logs in,
// changes the numeric password and looks up both members. The listeners come before the login, so
// that its toast and the journal's first writes are seen. A step that fails returns false, and
// main then skips the day.
bool Soak::open() {
    m_firstDay = QDate::currentDate();
    m_base =
        m_service.start(path(QStringLiteral("service.db")),
                        {QStringLiteral("--no-history"), QStringLiteral("--pay-delay"), QStringLiteral("300"),
                         QStringLiteral("--demo-safe-password"), kDemoSafePassword});
    if (m_base.isEmpty()) {
        say(QStringLiteral("soak: plattix-service did not come up\n"));
        return false;
    }
    // Has to follow start(), which reads the service's address from the same output.
    m_service.keepOutput(path(QStringLiteral("service-output.log")));
    AppConfig::setRestBaseUrl(m_base);

    // The counter's printer: the program's queue name on a socket printer of the soak, in its own scheduler.
    if (m_cups.ready()) {
        m_printer = std::make_unique<TicketCounter>();
        if (!m_cups.addQueue(TicketPrinter::kFirstPrinter, m_printer->port())) {
            say(QString::asprintf("soak: the CUPS queue %s could not be added\n",
                                  qPrintable(TicketPrinter::kFirstPrinter)));
            // Without its queue the counter would receive nothing, and the wait at the end of the
            // day would be for nothing.
            m_printer.reset();
        }
    } else if (m_cups.installed()) {
        say(QStringLiteral("soak: no CUPS scheduler of its own: %1\n").arg(m_cups.problem()));
    }

    auto store = QCoro::waitFor(
        PreferenceStore::create(path(QStringLiteral("settings.ini")), QStringLiteral("PlattixSoak")));
    registry().put(std::move(store));
    // No frames are drawn: what a view's first frame would start, the soak starts itself.
    registry().setAfterNextFrame([](std::function<void()>) {});
    Routers::install(m_nav);
    // The history the pages' lifecycle follows, as the program's start-up wires it.
    m_nav.attachObserver(&NavigationHistoryObserver::instance());
    RouteHistoryObserver::init();
    // The day is compressed: what stays on screen for a while goes sooner.
    m_nav.setTimeScale(0.1);
    WelcomeBinding::dependencies();
    // Empty texts are ignored, so a toast that goes away does not wipe the message a flow is about
    // to check.
    QObject::connect(&m_nav, &Navigator::toastChanged, &m_nav, [this] {
        const QString text = m_nav.toast().value(QStringLiteral("text")).toString();
        if (!text.isEmpty()) {
            m_lastToast = text;
        }
    });
    QObject::connect(&m_nav, &Navigator::snackBarChanged, &m_nav, [this] {
        const QString title = m_nav.snackBar().value(QStringLiteral("title")).toString();
        if (!title.isEmpty()) {
            m_lastSnack =
                title + QLatin1Char(' ') + m_nav.snackBar().value(QStringLiteral("message")).toString();
        }
    });
    SnakeState& counter = snakeState();
    QObject::connect(&counter, &SnakeState::merOrderNoChanged, &counter, [this, &counter] {
        if (!counter.merOrderNo().isEmpty()) {
            m_lastNumber = counter.merOrderNo();
        }
    });
    // Whatever the journal ever held, not only what it holds at the end.
    CartJournal& journal = registry().get<CartJournal>();
    // The file is read again after each write, because a later write may replace what an earlier
    // one held. A secret that stays through five writes therefore counts five times.
    QObject::connect(&journal, &CartJournal::written, &journal, [this, &journal] {
        QFile file(journal.filePath());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            for (const Secret& secret : m_secrets) {
                m_journalHits[secret.name] += occurrences(text, secret);
            }
            // Codes are matched as whole numbers in one pass over the text.
            m_journalHits[QStringLiteral("payment code")] += testing::wholeNumberHits(text, m_payCodes);
        }
    });

    // The password login, as the login page does it.
    m_nav.replaceAll(QStringLiteral("/login"));
    LoginLogic& login = registry().get<LoginLogic>();
    registry().get<LoginState>().setRemember(true);
    login.setUserName(QStringLiteral("table"));
    login.setPassword(QString::fromLatin1(StandIn::kPassword));
    login.login();
    // Reaching the layout is not enough, as loads may still be running; the dishes are checked as
    // well, since an empty catalogue would leave nothing to sell.
    if (!waitUntil(
            [this] {
                return m_nav.currentRoute() == QLatin1String("/layout") &&
                       registry().get<StartOfDayLoad>().loadsRunning() == 0;
            },
            60000) ||
        layout().goodsList().count() == 0) {
        say(QString::asprintf("soak: the login and the start-of-day load did not reach the layout (%s)\n",
                              qPrintable(m_lastToast)));
        return false;
    }
    // What the layout's view does when it is made: its pages are built, the floor with them.
    registry().get<LayoutLogic>().pageCreated();
    // Taken after the load and the building of the pages, so growth over the day is not mixed with
    // what the program needs to get ready.
    m_rssStart = rssMb();
    m_heapStart = heapMb();
    m_secrets.push_back({QStringLiteral("token"), SpUtil::getToken().toUtf8(), false});
    m_secrets.push_back({QStringLiteral("login password"), QByteArray(StandIn::kPassword), false});
    m_secrets.push_back({QStringLiteral("demo numeric password"), kDemoSafePassword.toUtf8(), true});
    m_secrets.push_back({QStringLiteral("numeric password"), kSafePassword.toUtf8(), true});

    // The numeric password, once, through the settings: the old one, then the new one twice.
    SettingLogic& settings = registry().get<SettingLogic>();
    // The result is the id of the keypad, 0 when none opened. After the old digits that keypad has
    // to be closed and another one be on top, which takes the new password.
    const int old = settings.tapSafePassword();
    typeDigits(old, kDemoSafePassword);
    const int created = m_nav.topOverlay();
    if (old == 0 || m_nav.isOpen(old) || created == 0) {
        say(QStringLiteral("soak: the settings did not take the old numeric password\n"));
        return false;
    }
    typeDigits(created, kSafePassword);
    typeDigits(created, kSafePassword);
    // Waits for both the stored password and the closed keypad, as later refunds type the new
    // digits.
    if (!waitUntil([&] { return layout().safePassword() == kSafePassword && !m_nav.isOpen(created); })) {
        say(QString::asprintf("soak: the new numeric password was not taken (%s)\n",
                              qPrintable(m_lastToast)));
        return false;
    }

    // The members' credentials as the program receives them, and the rich member's balance.
    for (const QString& code : {kRichMember, kPoorMember}) {
        // A lookup and dialog for each member, so nothing of the first search can show in the
        // second.
        MemberLookup lookup;
        const int dialog = lookup.openDialog(QStringLiteral("选择"), [] {});
        const qint64 balance = searchMember(lookup, dialog, code);
        const MemberInfo member = lookup.searchedMember();
        lookup.closeDialog();
        if (balance < 0) {
            say(QString::asprintf("soak: member %s not found\n", qPrintable(code)));
            return false;
        }
        // Only the rich member pays during the day, so only this balance is followed.
        if (code == kRichMember) {
            m_memberCents = balance;
        }
        // The flag says how to search: a phone number must stand alone as a number, the other
        // values count wherever they occur.
        const std::tuple<const char*, std::optional<std::string>, bool> fields[] = {
            {"loginPwd", member.loginPwd, false},
            {"payPwd", member.payPwd, false},
            {"pwdKey", member.pwdKey, false},
            {"phone", member.phone, true},
            {"memberName", member.memberName, false}};
        for (const auto& [name, value, digits] : fields) {
            // A field the service left out or empty is nothing to look for.
            if (value && !value->empty()) {
                m_secrets.push_back({QStringLiteral("member %1 %2").arg(code, QLatin1String(name)),
                                     QByteArray::fromStdString(*value), digits});
            }
        }
    }
    closeOverlays();
    // The orders the service had before the soak's day began (the demo tables' and the day's first).
    m_before = listOrders();
    return true;
}

// Returns the balance in cents, -1 when no member was found within 10 seconds, and 0 for a member
// without a balance. Callers can so tell a missing member from an empty card.
qint64 Soak::searchMember(MemberLookup& lookup, int dialog, const QString& text) {
    // "清除" first: the panel then shows the member of this search only.
    m_nav.act(dialog, QStringLiteral("clear"));
    lookup.search(text);
    if (!waitUntil([&] { return lookup.memberFound(); }, 10000)) {
        return -1;
    }
    const auto& balance = lookup.searchedMember().moneyBalance;
    return balance ? cents(*balance) : 0;
}

// Picks dishes at random and prices each as the customer sees it: the SKU's price plus the
// attributes chosen. The result can hold fewer lines than asked for, because a dish that did not
// reach the cart is left out.
std::vector<Line> Soak::addDishes(int count) {
    const auto& catalogue = snakeState().productList().items();
    std::vector<Line> lines;
    for (int n = 0; n < count; ++n) {
        const int row = pick(int(catalogue.size()));
        const Product& product = catalogue[size_t(row)];
        // The count before the tap is also the index of the new line, which changeQuantity() gets
        // below.
        const int before = snakeState().cartList().count();
        Line line;
        line.goodsInd = product.ind;
        if (Cart::addsDirectly(product)) {
            snake().tapProduct(row);
            line.unitCents = cents(product.defaultSku->sellPrice);
        } else {
            snake().tapProduct(row);
            const int dialog = m_nav.topOverlay();
            // Without the product dialog on top there is nothing to choose from, so the dish is
            // skipped.
            if (m_nav.overlayKinds().value(m_nav.overlayKinds().size() - 1) !=
                QLatin1String("productDialog")) {
                continue;
            }
            const std::vector<Sku> skus = Cart::dialogSkus(product);
            const Sku& sku = skus[size_t(pick(int(skus.size())))];
            snake().selectSku(sku.ind);
            line.unitCents = cents(sku.sellPrice);
            const auto& groups = product.goodsAttrInfo.value_or(std::vector<GoodsAttrInfo>{});
            for (size_t g = 0; g < groups.size(); ++g) {
                // One more outcome than the group has values: with three values pick gives 0 to 3,
                // and less one that is -1 to 2.
                const int value = pick(int(groups[g].valueList.size()) + 1) - 1;  // -1: none of the group
                if (value >= 0) {
                    snake().toggleAttr(qint64(g), qint64(value));
                    line.unitCents += cents(groups[g].valueList[size_t(value)].valuePrice);
                }
            }
            m_nav.act(dialog, QStringLiteral("confirm"));
        }
        // The line is recorded only when the cart grew by exactly one. Otherwise the caller's
        // comparison of counts can show the difference.
        if (snakeState().cartList().count() != before + 1) {
            continue;
        }
        // About one line in five is raised to two or three dishes, so amounts with a quantity are
        // covered too.
        if (pick(5) == 0) {
            line.quantity = 2 + pick(2);
            snake().changeQuantity(before, line.quantity);
        }
        lines.push_back(line);
    }
    return lines;
}

// A sale that an earlier flow left unfinished is cleared first, and the table is unset so that the
// order belongs to the counter. The cart must then hold as many lines as addDishes() reported, or
// the ledger would start out wrong.
bool Soak::counterSale(int index) {
    // Each sale starts at the counter with an empty cart and no table.
    if (snakeState().cartList().count() != 0 || !snakeState().merOrderNo().isEmpty()) {
        snake().removeAllCart();
    }
    layout().setCurrentTable(TableStatus::empty());
    std::vector<Line> lines = addDishes(1 + pick(4));
    if (lines.empty() || snakeState().cartList().count() != int(lines.size())) {
        failed(QStringLiteral("sale %1: the cart does not hold the dishes put in").arg(index));
        ++m_unnumbered;
        return false;
    }
    return payCounter(std::move(lines), index);
}

// One draw from 0 to 99 decides: below 40 cash, 40 to 69 a code, 70 to 74 a code with prefix 13,
// 75 to 77 a refused code and then a good one, from 78 the member's balance. When the balance is
// too small, four of five such sales go to cash instead and one tries it anyway.
bool Soak::payCounter(std::vector<Line> lines, int index) {
    Expected order;
    order.lines = std::move(lines);
    order.payCents = order.sumCents();
    // Emptied before paying, so a number found afterwards can only come from this sale.
    m_lastNumber.clear();
    PaymentFlow& pay = *snake().pay();
    const int way = pick(100);
    if (way >= 78 && (m_memberCents >= order.payCents || pick(5) == 0)) {
        return payByMember(order.lines, order.payCents);
    }
    if (way < 40 || way >= 78) {
        snake().payByCash();
        const bool done = waitUntil([&] { return !pay.busy() && snakeState().cartList().count() == 0; });
        order.number = m_lastNumber;
        order.payStatus = QStringLiteral("0000");
        order.payType = QStringLiteral("TX6666");
        if (order.number.isEmpty()) {
            failed(QStringLiteral("sale %1: cash made no order").arg(index));
            ++m_unnumbered;
            return false;
        }
        // Recorded before done is looked at: an order that was made but did not finish is still
        // compared with the service at the end.
        expect(order);
        if (!done) {
            failed(QStringLiteral("sale %1: cash for %2 did not finish").arg(index).arg(order.number));
            return false;
        }
        expectTickets(order.number, 1);
        m_refundable.push_back(order.number);
        return true;
    }
    // The customer's code: at once, after the customer confirms, or after a refused one.
    QCoro::waitFor(snake().scanPayment());
    // Read directly from the counter, as the number is still set while the popup is open.
    order.number = snakeState().merOrderNo();
    if (order.number.isEmpty() || !m_nav.overlayKinds().contains(QStringLiteral("payPopup"))) {
        failed(QStringLiteral("sale %1: no pay popup for a new order").arg(index));
        ++m_unnumbered;
        return false;
    }
    order.payStatus = QStringLiteral("0000");
    order.payType = QStringLiteral("TX4558");
    // Recorded as paid before the customer's code is sent, so a payment that does not come through
    // shows as a mismatch in verify().
    expect(order);
    // The sale's index padded to 14 digits, so sale 7 ends in 7 after thirteen zeros. With the
    // prefix of two this makes 16 digits that differ from sale to sale, and the refused code
    // differs from the good one.
    const QString digits = QStringLiteral("%1").arg(index, 14, 10, QLatin1Char('0'));
    if (way >= 75) {
        // Refused: the popup stays for the next code and the order stays unpaid.
        snake().payment(used(QStringLiteral("99") + digits));
        // Three things must hold after a refusal: the payment has ended, it did not succeed, and
        // the popup is still there for the next code.
        if (!waitUntil([&] { return !pay.busy(); }) || snakeState().paySucceeded() ||
            !m_nav.overlayKinds().contains(QStringLiteral("payPopup"))) {
            failed(QStringLiteral("sale %1: a refused code was not told").arg(index));
            return false;
        }
    }
    const QString code = used((way >= 70 && way < 75 ? QStringLiteral("13") : QStringLiteral("10")) + digits);
    if (way % 10 == 0) {
        // Keystrokes of a hand scanner: the code goes out a second after the last one.
        snake().payCodeEdited(code.left(6));
        snake().payCodeEdited(code);
    } else {
        snake().payment(code);
    }
    const bool paid = waitUntil([&] { return snakeState().paySucceeded(); });
    // The popup is left whether or not the payment came through, and only then is the outcome
    // judged.
    QCoro::waitFor(snake().leavePayPopup());
    if (!paid) {
        failed(QStringLiteral("sale %1: the code payment of %2 did not finish").arg(index).arg(order.number));
        return false;
    }
    expectTickets(order.number, 1);
    m_refundable.push_back(order.number);
    return true;
}

// Can leave two orders behind. Opening the balance payment makes the first; when the card does not
// cover it, that one stays unpaid in the ledger and cash pays a second order for the same dishes.
bool Soak::payByMember(const std::vector<Line>& lines, qint64 payable) {
    PaymentFlow& pay = *snake().pay();
    snake().payByBalance();
    if (!waitUntil([this] { return m_nav.overlayKinds().contains(QStringLiteral("memberDialog")); })) {
        failed(QStringLiteral("balance: no member dialog"));
        ++m_unnumbered;
        return false;
    }
    Expected order;
    order.number = snakeState().merOrderNo();
    order.lines = lines;
    order.payCents = payable;
    expect(order);  // unpaid until the balance pays it
    const int dialog = m_nav.topOverlay();
    // Either key leads to the same member, so both ways of searching are used.
    const qint64 balance = searchMember(*snake().member(), dialog, pick(2) == 0 ? kRichMember : kRichPhone);
    if (balance < 0) {
        failed(QStringLiteral("balance: member not found for %1").arg(order.number));
        return false;
    }
    // Counted once, then the service's figure is taken over. Otherwise one difference would be
    // reported again at each later payment.
    if (balance != m_memberCents) {
        say(QString::asprintf("soak: the member's balance reads %s, the soak expects %s\n",
                              qPrintable(yuan(balance)), qPrintable(yuan(m_memberCents))));
        ++m_mismatches;
        m_memberCents = balance;
    }
    m_lastToast.clear();
    snake().payWithMember();
    // The soak knows beforehand that the card does not suffice, so here the refusal is the right
    // outcome and its absence is the failure.
    if (payable > balance) {
        // Refused at the counter: the customer pays cash instead, for a new order.
        if (m_lastToast != QStringLiteral("余额不足") || !m_nav.isOpen(dialog)) {
            failed(QStringLiteral("balance: %1 over the balance was not refused").arg(order.number));
            return false;
        }
        snake().closeMemberDialog();
        // The cart is locked while the payment is busy, so cash can only start after this.
        if (!waitUntil([&] { return !pay.busy(); })) {
            failed(QStringLiteral("balance: the cart stays locked after the refusal"));
            return false;
        }
        snake().payByCash();
        m_lastNumber.clear();
        const bool done = waitUntil([&] { return !pay.busy() && snakeState().cartList().count() == 0; });
        Expected cash;
        cash.number = m_lastNumber;
        cash.lines = lines;
        cash.payCents = payable;
        cash.payStatus = QStringLiteral("0000");
        cash.payType = QStringLiteral("TX6666");
        // The refused order's number does not count as the new one; cash has to bring a number of
        // its own.
        if (cash.number.isEmpty() || cash.number == order.number) {
            failed(QStringLiteral("balance: cash after the refusal made no new order"));
            ++m_unnumbered;
            return false;
        }
        expect(cash);
        if (!done) {
            failed(QStringLiteral("balance: cash for %1 did not finish").arg(cash.number));
            return false;
        }
        expectTickets(cash.number, 1);
        m_refundable.push_back(cash.number);
        return true;
    }
    order.payStatus = QStringLiteral("0000");
    order.payType = QStringLiteral("TX7700");
    // Replaces the unpaid entry made above, now that the balance is known to cover the order.
    expect(order);
    m_memberCents -= payable;
    if (!waitUntil([&] { return !pay.busy() && snakeState().cartList().count() == 0; })) {
        failed(QStringLiteral("balance: the payment of %1 did not finish").arg(order.number));
        return false;
    }
    // The number is not added to m_refundable, so refunds do not change the balance the soak
    // expects on the card.
    expectTickets(order.number, 1);
    return true;
}

// Takes one table from opening to freeing. The order is recorded as soon as it has a number and
// again with whatever serveTable() reached, so a flow that breaks off half-way is still compared
// in the state it should have.
bool Soak::tableOrder(int index) {
    m_nav.popUntil(QStringLiteral("/layout"));
    DineinLogic& tables = floor();
    tables.changeTableArea(TableArea{-1, "全部"});
    tables.changeTableStatus(QStringLiteral("ALL"));
    TableStatus table;
    Expected order;
    // A tile the floor still showed free may have been taken meanwhile: the service refuses it and the
    // cashier takes another.
    for (int attempt = 0; attempt < 3 && order.number.isEmpty(); ++attempt) {
        QCoro::waitFor(tables.refreshTable());
        std::vector<TableStatus> free;
        for (const TableStatus& t : layout().tableList().items()) {
            if (t.tableStatus == std::optional<std::string>("EMPTY")) {
                free.push_back(t);
            }
        }
        if (free.empty()) {
            // All tables are taken at the moment; a short wait, then the floor is read again. This
            // uses up one of the three attempts.
            pause(200);
            continue;
        }
        // Spreads the orders over the free tables and moves on after a refusal: with five free,
        // index 7 starts at 7 % 5 = 2 and the next attempt takes 3.
        table = free[size_t(index + attempt) % free.size()];
        // "开台并点单" with the guests chosen in the dialog.
        const int dialog = tables.showChoosePersonDialog(table);
        m_nav.act(dialog, QStringLiteral("choose"), 1 + pick(6));
        // Emptied just before the table is opened, so that a number from an earlier order does not
        // end the search.
        m_lastNumber.clear();
        m_nav.act(dialog, QStringLiteral("open"));
        const bool opened =
            waitUntil([&] { return m_nav.currentRoute() == QLatin1String("/snake") && !tables.busy(); });
        order.number = m_lastNumber;
        // The service made the order although the screen did not follow. It is entered without
        // dishes, so with an amount of 0 and unpaid.
        if (!opened && !order.number.isEmpty()) {
            expect(order);  // opened without dishes: the floor shows it waiting for its order
            failed(
                QStringLiteral("table %1: %2 opened without its quick cashier").arg(index).arg(order.number));
            return false;
        }
        m_nav.close(dialog);
    }
    if (order.number.isEmpty()) {
        failed(QStringLiteral("table %1: no table could be opened").arg(index));
        ++m_unnumbered;
        return false;
    }
    expect(order);
    int tickets = 0;
    const bool served = serveTable(table, order, tickets);
    // Counted even when serving failed, because returns made before the failure have printed their
    // tickets.
    expectTickets(order.number, tickets);
    expect(order);
    if (!served) {
        return false;
    }
    if (!freeTable(table.tableInd, order.number)) {
        failed(QStringLiteral("table %1: %2 was not freed").arg(index).arg(order.number));
        return false;
    }
    return true;
}

// Changes order and tickets step by step, so after a failure they hold what was done up to then.
// After each step it waits until the program shows the new state, since the next step works on
// what is shown.
bool Soak::serveTable(const TableStatus& table, Expected& order, int& tickets) {
    // The first dishes, placed from the quick cashier the floor opened.
    order.lines = addDishes(2 + pick(4));
    QCoro::waitFor(snake().createOrUpdateMerOrder());
    if (order.lines.empty() ||
        !waitUntil([this] { return m_nav.currentRoute() == QLatin1String("/layout"); })) {
        failed(QStringLiteral("table: the first dishes of %1 were not placed").arg(order.number));
        return false;
    }
    order.payCents = order.sumCents();
    const std::optional<TableStatus> current = tableShowing(table.tableInd, order.number);
    if (!current) {
        failed(QStringLiteral("table: the floor does not show %1 at its table").arg(order.number));
        return false;
    }
    QCoro::waitFor(floor().showOrder(*current));
    auto* view = registry().find<DineinOrderController>();
    if (!view || m_nav.currentRoute() != QLatin1String("/dineinOrder")) {
        failed(QStringLiteral("table: the order view of %1 did not open").arg(order.number));
        return false;
    }
    // Called by hand, as no frame is drawn that would start it.
    view->onReady();
    // -1 when the order has no list at all, so that this cannot be mistaken for an order with no
    // lines.
    const auto shownLines = [this] {
        const auto& lines = layout().currentOrder().orderDetailList;
        return lines ? int(lines->size()) : -1;
    };
    if (!waitUntil([&] { return shownLines() == int(order.lines.size()); })) {
        failed(QStringLiteral("table: %1 shows %2 lines, the soak placed %3")
                   .arg(order.number)
                   .arg(shownLines())
                   .arg(order.lines.size()));
        return false;
    }
    // More dishes now and then: the next batch through the quick cashier.
    if (pick(3) == 0) {
        view->addGoods();
        if (m_nav.currentRoute() != QLatin1String("/snake")) {
            failed(QStringLiteral("table: no quick cashier for more dishes of %1").arg(order.number));
            return false;
        }
        std::vector<Line> more = addDishes(1 + pick(2));
        QCoro::waitFor(snake().addGoods());
        // Added to the ledger before the wait, because the view is expected to show the old and
        // the new lines together.
        order.lines.insert(order.lines.end(), more.begin(), more.end());
        if (!waitUntil([&] {
                return m_nav.currentRoute() == QLatin1String("/dineinOrder") &&
                       shownLines() == int(order.lines.size());
            })) {
            failed(QStringLiteral("table: the further dishes of %1 are not shown").arg(order.number));
            return false;
        }
        order.payCents = order.sumCents();
    }
    // Dishes sent back now and then.
    if (pick(3) == 0) {
        const int returns = 1 + pick(2);
        for (int r = 0; r < returns; ++r) {
            const int returned = returnDish(*view, order);
            if (returned < 0) {
                return false;
            }
            // A return that sent dishes back prints one ticket however many dishes it held; one
            // where nothing could go prints none.
            tickets += returned > 0 ? 1 : 0;
        }
        order.payCents = order.sumCents();
    }
    view->checkout();
    auto* checkout = registry().find<CheckoutController>();
    if (!checkout || m_nav.currentRoute() != QLatin1String("/checkout")) {
        failed(QStringLiteral("table: no checkout for %1").arg(order.number));
        return false;
    }
    // About half of the orders get a discount.
    if (pick(2) == 0 && !discount(*checkout, order)) {
        return false;
    }
    if (!payAtCheckout(*checkout, order)) {
        return false;
    }
    // The ticket of the payment itself.
    ++tickets;
    return true;
}

// Picks a line as the program shows it and finds its counterpart in the ledger. The order keeps at
// least one dish, so it can still be checked out.
int Soak::returnDish(DineinOrderController& view, Expected& order) {
    const std::vector<OrderDetail> shown =
        layout().currentOrder().orderDetailList.value_or(std::vector<OrderDetail>{});
    int quantity = 0;
    for (const Line& line : order.lines) {
        quantity += line.quantity;
    }
    if (quantity < 2) {
        return 0;  // the last dish stays
    }
    const int index = pick(int(shown.size()));
    const OrderDetail& line = shown[size_t(index)];
    // The shown order of lines need not be the soak's, so dish, quantity and price together make
    // the match. Two lines equal in all three can stand in for each other.
    const auto same = std::find_if(order.lines.begin(), order.lines.end(), [&](const Line& mine) {
        return mine.goodsInd == line.goodsInd && mine.quantity == int(line.goodsSum) &&
               mine.unitCents == cents(line.goodsAmt);
    });
    if (same == order.lines.end()) {
        failed(QStringLiteral("table: line %1 of %2 is none the soak placed").arg(index).arg(order.number));
        return -1;
    }
    // One or two dishes, limited by the line and by the one dish that must stay. A single line of
    // two gives min(2, 1) = 1; of two lines with one dish each, one line can go whole.
    const int count = std::min(1 + pick(2), quantity - 1 < same->quantity ? quantity - 1 : same->quantity);
    if (count <= 0) {
        return 0;
    }
    const int dialog = view.showMinusDialog(index);
    m_nav.act(dialog, QStringLiteral("stepper"), count);
    m_nav.act(dialog, QStringLiteral("action"), 1);
    same->quantity -= count;
    if (same->quantity == 0) {
        // The iterator is invalid after the erase and is not used again below.
        order.lines.erase(same);
    }
    // Counts dishes rather than lines, as a return may only lower a line's quantity.
    const auto shownQuantity = [this] {
        double sum = 0;
        for (const OrderDetail& l :
             layout().currentOrder().orderDetailList.value_or(std::vector<OrderDetail>{})) {
            sum += l.goodsSum;
        }
        return int(sum);
    };
    if (!waitUntil([&] { return !m_nav.isOpen(dialog) && shownQuantity() == quantity - count; })) {
        failed(QStringLiteral("table: the return of %1 × line %2 of %3 did not come through")
                   .arg(count)
                   .arg(index)
                   .arg(order.number));
        return -1;
    }
    return count;
}

// Draws one of three kinds and sets the amount the order should cost. An order too cheap for its
// kind keeps its price, which counts as success.
bool Soak::discount(CheckoutController& checkout, Expected& order) {
    const qint64 sum = order.sumCents();
    const auto& rates = ManualDiscount::rates();
    int kind = pick(3);
    // Starts at 1, so the first entry of the list is not used; the dialog is given the position
    // less one.
    const int rate = 1 + pick(int(rates.size()) - 1);
    const qint64 percent = qRound64(rates[size_t(rate)].rate * 100);
    // Nothing when the amount taken off ends in half a cent. At 90 percent, 1255 cents would lose
    // 125.5, so the order gets a fixed amount instead.
    const std::optional<qint64> off = share(sum, 100 - percent, 100);
    if (kind == 2 && !off) {
        kind = 0;  // a half cent: a fixed amount instead
    }
    int dialog = 0;
    if (kind == 0) {
        // "请输入订单金额": the whole yuan below the total.
        const qint64 pay = sum % 100 != 0 ? sum - sum % 100 : sum - 100;
        if (pay <= 0) {
            return true;
        }
        dialog = checkout.showFixedAmountDialog();
        m_nav.act(dialog, QStringLiteral("input"), yuan(pay));
        m_nav.act(dialog, QStringLiteral("action"), 1);
        order.payCents = pay;
    } else if (kind == 1) {
        // "请输入优惠金额": a few yuan off.
        const qint64 given = std::min<qint64>(sum - 1, 150 + 100 * pick(4));
        if (given <= 0) {
            return true;
        }
        dialog = checkout.showDiscountAmountDialog();
        m_nav.act(dialog, QStringLiteral("input"), yuan(given));
        m_nav.act(dialog, QStringLiteral("action"), 1);
        order.payCents = sum - given;
    } else {
        dialog = checkout.showRateDialog();
        m_nav.act(dialog, QStringLiteral("rate"), rate - 1);
        // At least one cent remains, whatever the rate.
        order.payCents = std::max<qint64>(sum - *off, 1);
    }
    if (!waitUntil([&] { return !checkout.sending() && !m_nav.isOpen(dialog); })) {
        failed(QStringLiteral("table: the discount of %1 was not stored").arg(order.number));
        return false;
    }
    return true;
}

// One draw from 0 to 9 decides: 0 to 3 cash, 4 to 6 a code, 7 a code with prefix 13, 8 and 9 the
// member's balance. A card that holds too little falls back to cash.
bool Soak::payAtCheckout(CheckoutController& checkout, Expected& order) {
    // The checkout can close by itself and its controller be deleted during a wait. The pointer
    // turns null then, and the cash wait tests it before it touches the controller.
    const QPointer<CheckoutController> alive(&checkout);
    const auto paidShown = [this] {
        return layout().currentOrder().payStatus == std::optional<std::string>("0000");
    };
    int way = pick(10);
    if (way >= 8) {
        // The member's balance, when the card holds enough.
        const int dialog = checkout.showInputMemberDialog();
        const qint64 balance = searchMember(*checkout.member(), dialog, kRichPhone);
        if (balance >= order.payCents) {
            m_nav.act(dialog, QStringLiteral("pay"));
            pause(200);  // the cashier looks at the member before paying
            checkout.doPay();
            // This way ends on the layout, so freeTable() has to open the order view again.
            if (!waitUntil([&] { return paidShown() && m_nav.currentRoute() == QLatin1String("/layout"); })) {
                failed(QStringLiteral("table: the balance did not pay %1").arg(order.number));
                return false;
            }
            // As at the counter, an order paid from the card is not offered for refunds.
            m_memberCents -= order.payCents;
            order.payStatus = QStringLiteral("0000");
            order.payType = QStringLiteral("TX7700");
            return true;
        }
        m_nav.act(dialog, QStringLiteral("close"));
        way = 0;
    }
    if (way < 4) {
        checkout.changePayWay(QStringLiteral("cash"));
        checkout.doPay();
        // Compares the whole list, so the question has to be the only overlay before it is
        // answered.
        if (!waitUntil([this] { return m_nav.overlayKinds() == QStringList{QStringLiteral("dialog")}; })) {
            failed(QStringLiteral("table: no cash question for %1").arg(order.number));
            return false;
        }
        m_nav.act(m_nav.topOverlay(), QStringLiteral("action"), 1);
        if (!waitUntil([&] { return alive && checkout.paid() && paidShown(); })) {
            failed(QStringLiteral("table: cash did not pay %1").arg(order.number));
            return false;
        }
        order.payType = QStringLiteral("TX6666");
        // After cash the checkout stays open, so it is closed here and the order view below it is
        // on top again.
        m_nav.close(m_nav.pageNamed(QStringLiteral("/checkout")).id);
    } else {
        checkout.doPay();
        if (!waitUntil([this] { return m_nav.overlayKinds() == QStringList{QStringLiteral("payPopup")}; })) {
            failed(QStringLiteral("table: no pay popup for %1").arg(order.number));
            return false;
        }
        const bool waits = way == 7;
        checkout.payment(
            used((waits ? QStringLiteral("13") : QStringLiteral("10")) + order.number.right(14)));
        if (!waitUntil([&] { return paidShown() && m_nav.overlayKinds().isEmpty(); })) {
            failed(QStringLiteral("table: the code did not pay %1").arg(order.number));
            return false;
        }
        order.payType = QStringLiteral("TX4558");
        // Paid at once the checkout closes by itself; after the customer's wait it stays.
        const RouteRef page = m_nav.pageNamed(QStringLiteral("/checkout"));
        if (!page.isNull()) {
            m_nav.close(page.id);
        }
    }
    order.payStatus = QStringLiteral("0000");
    m_refundable.push_back(order.number);
    return true;
}

// Asks again until the table carries this very order number or the time is up. Matching the table
// alone could return it with the order of an earlier guest.
std::optional<TableStatus> Soak::tableShowing(int64_t tableInd, const QString& number) {
    // The floor reloads whenever it is back on top, and an older reload's answer is dropped: the cashier
    // taps the table once the floor shows it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kWaitMs) {
        QCoro::waitFor(floor().refreshTable());
        pause(50);
        for (const TableStatus& t : layout().tableList().items()) {
            if (t.tableInd == tableInd && t.merOrderNo == std::optional<std::string>(number.toStdString())) {
                return t;
            }
        }
    }
    return std::nullopt;
}

bool Soak::freeTable(int64_t tableInd, const QString& number) {
    // After cash or a code the order view may still be on top. After the member's balance the flow
    // is back on the layout, so the table is opened once more first.
    if (m_nav.currentRoute() != QLatin1String("/dineinOrder")) {
        m_nav.popUntil(QStringLiteral("/layout"));
        const std::optional<TableStatus> held = tableShowing(tableInd, number);
        if (!held) {
            return false;
        }
        QCoro::waitFor(floor().showOrder(*held));
        auto* view = registry().find<DineinOrderController>();
        if (!view) {
            return false;
        }
        view->onReady();
    }
    auto* view = registry().find<DineinOrderController>();
    if (!view) {
        return false;
    }
    const int question = view->closeOrder();
    m_nav.act(question, QStringLiteral("action"), 1);
    // Only the layout may be left on the stack, which shows that the order view has closed as
    // well.
    return waitUntil([this] { return m_nav.stackNames() == QStringList{QStringLiteral("/layout")}; });
}

// Refunds either one dish or the rest of the order, typing the numeric password as the cashier
// would. False without a call to failed() means that there was nothing left to refund.
bool Soak::refund(int index) {
    // One of the forty oldest orders paid by code or in cash and not refunded in full.
    Expected* order = nullptr;
    // An order found fully refunded is dropped from the list and another is drawn. The size is
    // read anew each time, so the loop ends when the list has shrunk to nothing.
    for (size_t tries = 0; tries < m_refundable.size() && !order; ++tries) {
        const size_t at = size_t(pick(int(std::min<size_t>(m_refundable.size(), 40))));
        Expected& candidate = m_expected[m_refundable[at]];
        if (candidate.refundSta == QLatin1String("0005")) {
            m_refundable.erase(m_refundable.begin() + qsizetype(at));
            continue;
        }
        order = &candidate;
    }
    if (!order) {
        return false;
    }
    const QString number = order->number;
    ApiResult<OrderInf> row = QCoro::waitFor(OrderApi::get(number));
    if (!row || !row.data) {
        failed(QStringLiteral("refund %1: %2 not found").arg(index).arg(number));
        return false;
    }
    orderState().setSelectedOrder(*row.data);
    QCoro::waitFor(orders().fetchOrderDetail(number));
    const OrderInfFull detail = orderState().selectedOrderDetail();
    // Makes sure the detail on hand belongs to this order before a dish is chosen from it.
    if (detail.merOrderNo != number.toStdString()) {
        failed(QStringLiteral("refund %1: no detail of %2").arg(index).arg(number));
        return false;
    }
    // A dish of an order with more than one, when its share is a whole cent; else the whole order.
    std::vector<size_t> dishes;
    qint64 total = 0;
    for (size_t i = 0; i < order->lines.size(); ++i) {
        total += order->lines[i].amount();
    }
    for (size_t i = 0; i < order->lines.size(); ++i) {
        // Each dish carries its part of the paid amount: 2000 of 5000 cents in an order paid with
        // 4500 makes 1800. Shares are rounded, and a dish whose share falls exactly half-way is
        // left out.
        if (!order->lines[i].refunded && share(order->lines[i].amount(), order->payCents, total)) {
            dishes.push_back(i);
        }
    }
    const qint64 left = order->payCents - order->refundedCents;
    m_lastToast.clear();
    if (order->lines.size() > 1 && !dishes.empty() && pick(5) < 3) {
        Line& line = order->lines[dishes[size_t(pick(int(dishes.size())))]];
        const auto& shown = detail.orderDetailList.value_or(std::vector<OrderDetailList>{});
        // The row in the program's own detail, found by dish, quantity and price. A row already
        // refunded is passed over, so of two equal dishes the remaining one is taken.
        int row = -1;
        for (size_t i = 0; i < shown.size() && row < 0; ++i) {
            const OrderDetailList& l = shown[i];
            if (l.goodsInd && l.goodsInd->toDouble() == double(line.goodsInd) && l.goodsSum &&
                l.goodsSum->toDouble() == line.quantity && cents(l.goodsAmt) == line.unitCents &&
                l.payStatus != std::optional<std::string>("0005")) {
                row = int(i);
            }
        }
        if (row < 0) {
            failed(QStringLiteral("refund %1: the dish of %2 is not in its detail").arg(index).arg(number));
            return false;
        }
        // Has a value, because the line was chosen from dishes, where only lines with a share were
        // entered.
        const qint64 dishShare = *share(line.amount(), order->payCents, total);
        const int dialog = orders().refundGoodsDetail(row);
        if (dialog == 0) {
            failed(QStringLiteral("refund %1: no refund dialog for a dish of %2").arg(index).arg(number));
            return false;
        }
        const qint64 offered =
            cents(m_nav.propsOf(dialog).value(QStringLiteral("amount")).toString().toStdString());
        // A different offer is only reported here; the refunded sum is compared with the service
        // in verify().
        if (offered != dishShare) {
            say(QString::asprintf("soak: refund of a dish of %s offers %s, its share is %s\n",
                                  qPrintable(number), qPrintable(yuan(offered)),
                                  qPrintable(yuan(dishShare))));
        }
        m_nav.act(dialog, QStringLiteral("confirm"));
        // The confirmation brings up the keypad, so the top overlay has to be read after it.
        typeDigits(m_nav.topOverlay(), kSafePassword);
        const bool done = waitUntil([&] { return !orders().refunding() && !m_nav.isOpen(dialog); }, 10000);
        line.refunded = true;
        // Rounded shares can add up to more than was paid. Three dishes of 100 paid with 200 have
        // a share of 67 each; after two of them 66 is left, and the third is limited to that.
        order->refundedCents += std::min(dishShare, left);
        const bool allLines =
            std::all_of(order->lines.begin(), order->lines.end(), [](const Line& l) { return l.refunded; });
        // Complete when the last dish has gone or when the money is used up, even if a dish is
        // still unmarked.
        order->refundSta = allLines || order->refundedCents >= order->payCents ? QStringLiteral("0005")
                                                                               : QStringLiteral("0010");
        if (!done) {
            failed(QStringLiteral("refund %1: a dish of %2 was not refunded").arg(index).arg(number));
            return false;
        }
        return true;
    }
    const int pad = orders().refundCheck();
    if (pad == 0) {
        failed(QStringLiteral("refund %1: no keypad for %2").arg(index).arg(number));
        return false;
    }
    typeDigits(pad, kSafePassword);
    // The whole paid amount, including what earlier dish refunds have given back. The ledger is
    // changed before the outcome is known, so a refund that fails also shows in verify().
    order->refundedCents = order->payCents;
    order->refundSta = QStringLiteral("0005");
    for (Line& line : order->lines) {
        line.refunded = true;
    }
    // The toast was emptied above, so a text in it is the answer to this refund.
    const bool ended = waitUntil(
        [&] { return !orders().refunding() && !m_nav.isOpen(pad) && !m_lastToast.isEmpty(); }, 10000);
    if (!ended || m_lastToast != QStringLiteral("退款成功")) {
        failed(QStringLiteral("refund %1: %2 was not refunded (ended %3, refunding %4, keypad %5)")
                   .arg(index)
                   .arg(number)
                   .arg(ended)
                   .arg(orders().refunding())
                   .arg(m_nav.isOpen(pad)));
        return false;
    }
    return true;
}

// Keeps the reading side of the program busy between sales. Nothing from here enters the ledger,
// and statistics that do not come are only reported.
void Soak::pageAndFigures(int round) {
    // The order list of the day: its first pages and one further on.
    OrderState& state = orderState();
    state.setPickedStart(m_firstDay);
    state.setPickedEnd(QDate::currentDate());
    const int pages = std::max<int>(1, int(layout().orderPaging().pages));
    // The third page lies between 1 and the number of pages known from the last list. Page 2 is
    // asked for even when there is just one.
    for (const int page : {1, 2, 1 + pick(pages)}) {
        state.setPageNum(page);
        QCoro::waitFor(orders().refreshOrderList());
    }
    // The statistics page: its three figures anew.
    const int page = m_nav.push(QStringLiteral("/chart"));
    auto* chart = registry().find<ChartController>();
    if (chart) {
        // The controller goes later than this page does: its count outlives the call.
        auto answered = std::make_shared<int>(0);
        QObject::connect(chart, &ChartController::figuresChanged, chart, [answered] { ++*answered; });
        QObject::connect(chart, &ChartController::hoursChanged, chart, [answered] { ++*answered; });
        chart->initData();
        // Waits for two change signals of either kind, counted from the moment of connecting.
        if (!waitUntil([&] { return *answered >= 2; }, 10000)) {
            say(QString::asprintf("soak: the statistics of round %d did not come\n", round));
        }
    }
    m_nav.close(page);
}

// Sells one order after another and lets tables, refunds and paging keep pace. At the end it waits
// for the printer and takes the closing measurements, before verify() adds its own traffic to
// memory and log.
void Soak::runDay() {
    m_wall.start();
    int tablesDone = 0;
    int refundsDone = 0;
    const int sales = m_options.sales;
    // Brings tables and refunds up to their part of the sales done. With 300 tables over 2,000
    // sales the first is due after the 7th, as 300 × 7 / 2000 is 1 in whole numbers. Without sales
    // everything is due at once.
    const auto catchUp = [&](int salesDone) {
        while (tablesDone < (sales == 0 ? m_options.tables : qint64(m_options.tables) * salesDone / sales)) {
            tableOrder(tablesDone++);
        }
        while (refundsDone <
               (sales == 0 ? m_options.refunds : qint64(m_options.refunds) * salesDone / sales)) {
            // Breaking off leaves the count as it is, so the refund stays due and is tried after a
            // later sale. One that failed with paid orders at hand does count.
            if (!refund(refundsDone) && m_refundable.empty()) {
                break;  // nothing paid to refund yet
            }
            ++refundsDone;
        }
    };
    for (int i = 0; i < sales; ++i) {
        QElapsedTimer sale;
        sale.start();
        counterSale(i);
        // Only the counter sale is timed; tables, refunds and paging run after the reading.
        m_salesNs += sale.nsecsElapsed();
        ++m_salesDone;
        catchUp(i + 1);
        if ((i + 1) % 50 == 0) {
            pageAndFigures((i + 1) / 50);
        }
        if ((i + 1) % 250 == 0) {
            m_rssTrace.append(
                QStringLiteral("%1:%2/%3").arg(i + 1).arg(rssMb(), 0, 'f', 1).arg(heapMb(), 0, 'f', 2));
        }
    }
    catchUp(sales);
    // Makes up for refunds that found nothing paid earlier, as long as paid orders remain.
    while (refundsDone < m_options.refunds && !m_refundable.empty()) {
        refund(refundsDone++);
    }
    m_nav.popUntil(QStringLiteral("/layout"));
    // The tickets still on their way to the printer.
    if (m_printer) {
        int last = -1;
        QElapsedTimer quiet;
        quiet.start();
        // The 30 seconds start again with each new ticket, so a slow printer is waited for and one
        // that has stopped is not.
        while (m_printer->jobs < m_ticketsExpected && quiet.elapsed() < 30000) {
            pause(200);
            if (m_printer->jobs != last) {
                last = m_printer->jobs;
                quiet.restart();
            }
        }
    }
    compareTickets();
    m_rssEnd = rssMb();
    m_heapEnd = heapMb();
    // What the day wrote, before the soak's own reading back adds to it.
    m_logMb = QFileInfo(Log::filePath()).size() / (1024.0 * 1024.0);
}

// Reads the list straight from the service, page by page, from the day the soak began to today, so
// a run across midnight is covered. Keying by number makes an order that turns up on two pages
// count once.
std::map<QString, OrderInf> Soak::listOrders() {
    std::map<QString, OrderInf> listed;
    OrderListQuery query;
    query.pageSize = 100;
    query.start = m_firstDay;
    query.end = QDate::currentDate();
    for (query.pageNum = 1;; ++query.pageNum) {
        // The request takes its query by move, so it gets a copy and the loop keeps its own.
        OrderListQuery asked = query;
        ApiResult<OrderPaging> page = QCoro::waitFor(OrderApi::list(std::move(asked)));
        if (!page || !page.data) {
            // Without this page the list is incomplete. That counts as a mismatch of its own, and
            // orders on the pages not read will then be reported as not listed.
            say(QString::asprintf("soak: order list page %d: %s\n", query.pageNum, qPrintable(page.message)));
            ++m_mismatches;
            break;
        }
        for (const OrderInf& row : page.data->list) {
            listed[QString::fromStdString(row.merOrderNo.value_or(""))] = row;
        }
        if (!page.data->hasNextPage || page.data->list.empty()) {
            break;
        }
    }
    return listed;
}

// Compares in both directions: each order in the ledger must be listed with the same values, and
// each listed order must be in the ledger or have been there before the day. The differences of
// one order are gathered in one line and count once.
void Soak::verify() {
    // Every order of the days the soak ran, as the order list gives them.
    const std::map<QString, OrderInf> listed = listOrders();
    m_ordersInService = int(listed.size());
    // A missing state and "0" both mean no refund, which the ledger keeps as an empty text.
    const auto refundState = [](const std::optional<std::string>& sta) {
        return !sta || *sta == "0" ? QString() : QString::fromStdString(*sta);
    };
    for (const auto& [number, mine] : m_expected) {
        const auto found = listed.find(number);
        if (found == listed.end()) {
            say(QString::asprintf("mismatch: %s is not listed\n", qPrintable(number)));
            ++m_mismatches;
            continue;
        }
        const OrderInf& row = found->second;
        QStringList differs;
        if (cents(row.orderAmt) != mine.payCents) {
            differs << QStringLiteral("amount %1, expected %2")
                           .arg(yuan(cents(row.orderAmt)), yuan(mine.payCents));
        }
        if (QString::fromStdString(row.payStatus.value_or("")) != mine.payStatus) {
            differs << QStringLiteral("pay status %1, expected %2")
                           .arg(QString::fromStdString(row.payStatus.value_or("")), mine.payStatus);
        }
        // The way of paying says nothing for an unpaid order, so it is compared only for paid
        // ones.
        if (mine.payStatus == QLatin1String("0000") &&
            QString::fromStdString(row.payType.value_or("")) != mine.payType) {
            differs << QStringLiteral("pay type %1, expected %2")
                           .arg(QString::fromStdString(row.payType.value_or("")), mine.payType);
        }
        if (refundState(row.refundSta) != mine.refundSta) {
            differs << QStringLiteral("refund state %1, expected %2")
                           .arg(refundState(row.refundSta), mine.refundSta);
        }
        // The extra requests are made only where one side speaks of a refund. When the detail or
        // its payment number is missing, the sum stays 0 and differs from an expected refund.
        if (mine.refundedCents > 0 || !refundState(row.refundSta).isEmpty()) {
            QString asked = number;
            ApiResult<OrderInfFull> detail = QCoro::waitFor(OrderApi::detail(std::move(asked)));
            qint64 refunded = 0;
            if (detail && detail.data && detail.data->payOrderNo) {
                std::string payment = *detail.data->payOrderNo;
                ApiResult<std::vector<RefundRecord>> records =
                    QCoro::waitFor(RefundApi::records(std::move(payment)));
                for (const RefundRecord& record : records.data.value_or(std::vector<RefundRecord>{})) {
                    refunded += cents(record.refundAmt);
                }
            }
            if (refunded != mine.refundedCents) {
                differs << QStringLiteral("refunded %1, expected %2")
                               .arg(yuan(refunded), yuan(mine.refundedCents));
            }
        }
        if (!differs.isEmpty()) {
            say(QString::asprintf("mismatch: %s: %s\n", qPrintable(number),
                                  qPrintable(differs.join(QStringLiteral("; ")))));
            ++m_mismatches;
        }
    }
    for (const auto& [number, row] : listed) {
        if (m_expected.find(number) == m_expected.end() && m_before.find(number) == m_before.end()) {
            say(QString::asprintf("mismatch: %s was not made by the soak (%s, %s)\n", qPrintable(number),
                                  row.payStatus.value_or("").c_str(),
                                  numberText(row.orderAmt.value_or(Num::ofInt(0))).c_str()));
            ++m_mismatches;
        }
    }
    m_mismatches += m_unnumbered;
    // What the rich member has left.
    MemberLookup lookup;
    // A fresh lookup asks the service again instead of trusting the last balance seen during the
    // day.
    const int dialog = lookup.openDialog(QStringLiteral("选择"), [] {});
    const qint64 balance = searchMember(lookup, dialog, kRichMember);
    lookup.closeDialog();
    if (balance != m_memberCents) {
        say(QString::asprintf("mismatch: the member's balance is %s, expected %s\n",
                              qPrintable(yuan(balance)), qPrintable(yuan(m_memberCents))));
        ++m_mismatches;
    }
}

// Runs after the checks, because it empties what they read.
void Soak::forgetTheDay() {
    PrintQueue::instance().clear();
    m_expected.clear();
    m_before.clear();
    m_refundable.clear();
    m_ticketsByOrder.clear();
    m_journalHits.clear();
    // Objects released through deleteLater go only when the event loop turns, so the heap is read
    // after that.
    pause(100);  // what waits for deletion goes
    m_heapLeft = heapMb();
}

// Goes through the log, settings, journal and captured outputs for each secret. Findings are
// printed by name and count, so the report does not spread the values itself.
void Soak::scanSecrets(int realStderr) {
    // The service's pending output and the buffers of both streams have to be on disk before the
    // files are read.
    m_service.drainOutput();
    std::fflush(stdout);
    std::fflush(stderr);
    const QStringList files{Log::filePath(),
                            path(QStringLiteral("settings.ini")),
                            registry().get<CartJournal>().filePath(),
                            path(QStringLiteral("soak-stdout.log")),
                            path(QStringLiteral("soak-stderr.log")),
                            path(QStringLiteral("service-output.log"))};
    std::vector<std::pair<QString, std::map<QString, int>>> found;
    for (const QString& name : files) {
        // A file that cannot be opened is passed over; some are not written in each run.
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = file.readAll();
        std::map<QString, int> hits;
        for (const Secret& secret : m_secrets) {
            if (const int n = occurrences(text, secret)) {
                hits[secret.name] += n;
            }
        }
        if (const int n = testing::wholeNumberHits(text, m_payCodes)) {
            hits[QStringLiteral("payment code")] += n;
        }
        found.emplace_back(QFileInfo(name).fileName(), std::move(hits));
    }
    std::map<QString, int> journal;
    // Names that were looked for without a hit stand in the map with 0 and are left out of the
    // report.
    for (const auto& [name, n] : m_journalHits) {
        if (n > 0) {
            journal[name] = n;
        }
    }
    found.emplace_back(QStringLiteral("cart-journal.json (as written)"), std::move(journal));
    QStringList names;
    for (const Secret& secret : m_secrets) {
        names.append(secret.name);
    }
    // Only the number of codes is given, as there may be thousands.
    names.append(QStringLiteral("%1 payment codes").arg(m_payCodes.size()));
    dprintf(realStderr, "secrets searched for: %s\n", qPrintable(names.join(QStringLiteral(", "))));
    for (const auto& [file, hits] : found) {
        for (const auto& [name, n] : hits) {
            m_secretsFound += n;
            dprintf(realStderr, "secret found: %s: %s (%d)\n", qPrintable(file), qPrintable(name), n);
        }
    }
}

// Also called when open() failed, so the figures are printed in any case, with -1 or 0 where
// nothing was measured. A mismatch or a secret changes the exit code only with --check.
int Soak::finish(FiguresOut& figures, int realStderr) {
    if (!m_rssTrace.isEmpty()) {
        dprintf(realStderr, "rss/heap MB by sales: %s\n", qPrintable(m_rssTrace.join(QLatin1Char(' '))));
    }
    if (m_failedFlows > 0) {
        dprintf(realStderr, "flows that did not finish: %d (see soak-stderr.log)\n", m_failedFlows);
    }
    figures.show();
    std::printf("sales_per_s: %.2f sales/s\n", m_salesNs > 0 ? m_salesDone / (m_salesNs / 1e9) : 0.0);
    std::printf("rss_mb_start: %.1f MB\n", m_rssStart);
    std::printf("rss_mb_end: %.1f MB\n", m_rssEnd);
    std::printf("heap_mb_start: %.2f MB\n", m_heapStart);
    std::printf("heap_mb_end: %.2f MB\n", m_heapEnd);
    std::printf("print_queue_kb: %.1f KB\n", m_queueKb);
    std::printf("heap_mb_after_day: %.2f MB\n", m_heapLeft);
    std::printf("log_mb: %.2f MB\n", m_logMb);
    std::printf("tickets_printed: %d tickets\n", m_printer ? m_printer->jobs : -1);
    std::printf("tickets_expected: %d tickets\n", m_ticketsExpected);
    std::printf("orders_in_service: %d orders\n", m_ordersInService);
    std::printf("mismatches: %d orders\n", m_mismatches);
    std::printf("secrets_found: %d hits\n", m_secretsFound);
    std::printf("wall_s: %.1f s\n", m_wall.isValid() ? m_wall.elapsed() / 1000.0 : 0.0);
    std::fflush(stdout);
    figures.hide();
    return m_options.check && (m_mismatches != 0 || m_secretsFound != 0) ? 1 : 0;
}

// Returns false for an unknown option or a bad number, and main then prints the usage.
bool parseOptions(const QStringList& arguments, Options& options) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes the next argument and moves the loop past it. When --sales comes last, value()
        // gives an empty text, toInt() fails and the options are refused.
        const auto number = [&](int& target) {
            bool ok = false;
            target = arguments.value(++i).toInt(&ok);
            return ok && target >= 0;
        };
        if (argument == QLatin1String("--check")) {
            options.check = true;
        } else if (argument == QLatin1String("--keep")) {
            options.keep = true;
        } else if (!((argument == QLatin1String("--sales") && number(options.sales)) ||
                     (argument == QLatin1String("--tables") && number(options.tables)) ||
                     (argument == QLatin1String("--refunds") && number(options.refunds)))) {
            return false;
        }
    }
    return true;
}

// Standard output or error into a file from now on.
void redirect(int stream, const QString& file) {
    // Appends, and lets only the owner read the file. When it cannot be opened the stream stays
    // where it was.
    const int opened = open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (opened >= 0) {
        dup2(opened, stream);
        close(opened);
    }
}

}  // namespace

// Sets up the environment and both output streams, runs the soak's steps in order and puts
// standard error back. Exit code 2 stands for wrong options or a soak that did not start;
// otherwise finish() decides.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No keyring: the token and the password stay in memory, as on a machine without one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/plattix-soak-bus");
    // A data folder inherited from the shell would take the program's files out of the run's own
    // folder.
    qunsetenv("PLATTIX_DATA_DIR");
    GuardedApplication app(argc, argv);
    setAppEnv(Env::beta);
    Options options;
    if (!parseOptions(app.arguments(), options)) {
        std::fprintf(stderr,
                     "usage: plattix-soak [--sales N] [--tables N] [--refunds N] [--check] [--keep]\n");
        return 2;
    }
    QTemporaryDir dir;
    dir.setAutoRemove(!options.keep);
    Log::setFilePath(dir.filePath(QStringLiteral("app_log.log")));
    ErrorHelper::init();
    // Has to come before the redirection, as it saves the real standard output for the figures.
    // The redirection then replaces the null device with the log file.
    FiguresOut figures;
    std::fflush(stderr);
    // Kept from the service the soak starts: it writes into files of its own.
    const int realStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    redirect(STDOUT_FILENO, dir.filePath(QStringLiteral("soak-stdout.log")));
    redirect(STDERR_FILENO, dir.filePath(QStringLiteral("soak-stderr.log")));
    if (options.keep) {
        dprintf(realStderr, "soak folder: %s\n", qPrintable(dir.path()));
    }

    // Stays 2 unless the day ran through to finish().
    int result = 2;
    {
        Soak soak(options, dir.path(), realStderr);
        if (soak.open()) {
            soak.runDay();
            soak.verify();
            soak.scanSecrets(realStderr);
            soak.forgetTheDay();
            result = soak.finish(figures, realStderr);
        } else {
            soak.finish(figures, realStderr);
            dprintf(realStderr, "the soak did not start: see soak-stderr.log%s\n",
                    options.keep ? "" : " (run with --keep to read it)");
        }
        // Cleared while the soak still exists, because handlers connected in open() to objects of
        // the registry refer to it.
        Registry::instance().clear();
    }
    std::fflush(stderr);
    // Done after the soak is gone, so what its end still prints goes to the log file.
    dup2(realStderr, STDERR_FILENO);
    close(realStderr);
    return result;
}
