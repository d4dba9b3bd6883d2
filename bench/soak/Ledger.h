#pragma once

#include "Say.h"
#include "models/OrderInf.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace soak {

class TicketCounter;

// One dish line as the soak put it on an order.
struct Line {
    int64_t goodsInd = 0;
    qint64 unitCents = 0;
    int quantity = 1;
    bool refunded = false;
    qint64 amount() const { return unitCents * quantity; }
};

// What the soak expects of one order it made.
struct Expected {
    QString number;
    std::vector<Line> lines;
    qint64 payCents = 0;
    QString payStatus = QStringLiteral("0003");
    QString payType;  // when paid
    qint64 refundedCents = 0;
    QString refundSta;  // empty: no refund

    qint64 sumCents() const {
        qint64 sum = 0;
        for (const Line& line : lines) {
            sum += line.amount();
        }
        return sum;
    }
};

// What the soak sold during the day and expects the service to hold, and the comparison with what the
// service gives back at the end.
class Ledger {
public:
    explicit Ledger(Say say) : m_say(say) {}

    void expect(Expected order);
    void expectTickets(const QString& number, int tickets);
    // A paid order that refunds may be asked of.
    void mayRefund(const QString& number) { m_refundable.push_back(number); }
    bool nothingToRefund() const { return m_refundable.empty(); }
    // One of the forty oldest orders paid by code or in cash and not refunded in full; pick(n) chooses
    // one of n.
    Expected* refundCandidate(const std::function<int(int)>& pick);
    // A failed flow that left no order number to check.
    void unnumbered() { ++m_unnumbered; }

    qint64 memberCents() const { return m_memberCents; }
    void setMemberCents(qint64 cents) { m_memberCents = cents; }
    void memberPaid(qint64 cents) { m_memberCents -= cents; }
    // The balance as a payment finds it: told and taken on when it is not what the soak expects.
    void memberBalanceShown(qint64 balance);

    // The tickets the print queue handed over, by order, against what the soak expects (standard error).
    void compareTickets(const TicketCounter* printer);
    // The orders the service had before the soak's day began (the demo tables' and the day's first).
    void noteOrdersBefore(const QDate& firstDay) { m_before = listOrders(firstDay); }
    // Every order of the soak's days read back and compared with what the soak expects.
    void compareOrders(const QDate& firstDay);
    // What the rich member has left, against what the soak expects.
    void compareBalance(qint64 balance);
    // The soak's records of the day, gone with the day's print jobs.
    void forget();

    int ticketsExpected() const { return m_ticketsExpected; }
    int mismatches() const { return m_mismatches; }
    int ordersInService() const { return m_ordersInService; }
    double queueKb() const { return m_queueKb; }

private:
    void say(const QString& line) const { m_say(line); }
    // The orders of the soak's days as the order list pages through them.
    std::map<QString, OrderInf> listOrders(const QDate& firstDay);

    Say m_say;
    std::map<QString, Expected> m_expected;
    std::map<QString, OrderInf> m_before;
    std::vector<QString> m_refundable;  // paid orders refunds may be asked of, oldest first
    qint64 m_memberCents = -1;          // what the soak expects on the rich member's card
    int m_ticketsExpected = 0;
    std::map<QString, int> m_ticketsByOrder;
    int m_unnumbered = 0;  // failed flows that left no order number to check
    int m_mismatches = 0;
    int m_ordersInService = 0;
    double m_queueKb = 0;
};

}  // namespace soak
