#pragma once

#include "Ledger.h"
#include "Options.h"
#include "PrivateCups.h"
#include "Say.h"
#include "SecretWatch.h"
#include "StandIn.h"
#include "TicketCounter.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "flows/MemberLookup.h"
#include "pages/dinein/DineinLogic.h"
#include "pages/order/OrderLogic.h"
#include "pages/order/OrderState.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "session/LayoutState.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>
#include <optional>
#include <random>
#include <vector>

class CheckoutController;
class DineinOrderController;

namespace soak {

// What the day measured, besides the ledger's and the secrets' counts.
struct DayFigures {
    int failedFlows = 0;
    int salesDone = 0;
    qint64 salesNs = 0;
    double rssStart = 0;
    double rssEnd = 0;
    double heapStart = 0;
    double heapEnd = 0;
    double heapLeft = -1;
    double logMb = 0;
    QStringList rssTrace;
    QElapsedTimer wall;
};

// The day's flows through the program's own logic, as the cashier would take them: the login and the
// start-of-day load, counter sales, table orders, refunds, order paging and statistics.
class Driver {
public:
    // say: where the soak's own findings go besides its standard error (the real one, before redirection).
    Driver(const Options& options, const QString& dir, int say)
        : m_options(options), m_dir(dir), m_say(say), m_ledger(m_say) {}

    // Everything up to the counter's first sale; false when the program could not get there.
    bool open();
    void runDay();
    void verify();
    // What the heap still holds once the day's print queue and the soak's own records of it are gone (a
    // new day drops the queue's jobs of the day before): what the program keeps for good.
    void forgetTheDay();
    void scanSecrets(int realStderr);

    const DayFigures& figures() const { return m_figures; }
    const Ledger& ledger() const { return m_ledger; }
    const SecretWatch& secrets() const { return m_watch; }
    int ticketsPrinted() const { return m_printer ? m_printer->jobs : -1; }

private:
    Registry& registry() { return Registry::instance(); }
    LayoutState& layout() { return registry().get<LayoutState>(); }
    SnakeLogic& snake() { return registry().get<SnakeLogic>(); }
    SnakeState& snakeState() { return registry().get<SnakeState>(); }
    DineinLogic& floor() { return registry().get<DineinLogic>(); }
    OrderLogic& orders() { return registry().get<OrderLogic>(); }
    OrderState& orderState() { return registry().get<OrderState>(); }
    QString path(const QString& name) const { return QDir(m_dir).filePath(name); }
    int pick(int n) { return n <= 1 ? 0 : int(m_random() % unsigned(n)); }
    void say(const QString& line) const { m_say(line); }

    // A flow did not end as the cashier would see it end: said on standard error, and the screen is put
    // back to the layout with an empty cart.
    void failed(const QString& what);
    void recover();
    void closeOverlays();
    void typeDigits(int pad, const QString& digits);
    // Puts dishes into the cart through the tiles and the product dialog; the lines as the soak priced them.
    std::vector<Line> addDishes(int count);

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

    Options m_options;
    QString m_dir;
    Say m_say;
    std::mt19937 m_random{20240601};
    Navigator& m_nav = Navigator::instance();
    QString m_base;
    StandIn m_service;
    // Made with the driver, before anything prints (libcups reads CUPS_SERVER once per thread); it
    // outlives the printer.
    testing::PrivateCups m_cups;
    std::unique_ptr<TicketCounter> m_printer;

    Ledger m_ledger;
    SecretWatch m_watch;
    QString m_lastNumber;  // the counter's last order number
    QString m_lastToast;
    QString m_lastSnack;
    DayFigures m_figures;
    QDate m_firstDay;
};

}  // namespace soak
