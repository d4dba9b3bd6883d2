/*
 * Keeps the account of what the soak caused, namely orders, tickets and the member's balance, and
 * holds it against what the print queue and the order service report. Entries arrive during the
 * day through expect and expectTickets, and the compare methods read them at the end.
 * compareOrders also relies on the orders noted before the day began, to tell them from strays.
 * Differences in orders and balance raise m_mismatches, while ticket differences are only printed.
 * forget belongs after the comparisons, which need the records it clears.
 */
#include "Ledger.h"

#include "Money.h"
#include "TicketCounter.h"
#include "http/OrderApi.h"
#include "http/RefundApi.h"
#include "utils/PrintQueue.h"

#include <QCoroTask>

#include <algorithm>

namespace soak {

// An order expected again under the same number replaces the earlier entry.
void Ledger::expect(Expected order) {
    const QString number = order.number;
    m_expected[number] = std::move(order);
}

// Adds to what the order already expects, so an order that prints in several rounds may call this
// once per round.
void Ledger::expectTickets(const QString& number, int tickets) {
    m_ticketsExpected += tickets;
    m_ticketsByOrder[number] += tickets;
}

void Ledger::compareTickets(const TicketCounter* printer) {
    std::map<QString, QSet<int>> queued;
    qint64 kept = 0;
    for (const PrintQueue::Job& job : PrintQueue::instance().jobs()) {
        // A set, so a ticket number queued twice for one order counts once, while the bytes of
        // both jobs are still added to the total.
        queued[job.orderNo].insert(job.ticket);
        kept += job.bytes.size();
    }
    // The day's jobs stay listed with their tickets: what the program holds for them grows with the day.
    m_queueKb = kept / 1024.0;
    say(QString::asprintf("soak: the print queue lists %d jobs holding %.1f KB of tickets\n",
                          PrintQueue::instance().count(), m_queueKb));
    // Merges the keys of both sides, so an order known to only one of them still shows up: 3
    // tickets expected and none queued gives the pair (3, 0).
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
                          total, m_ticketsExpected, printer ? printer->jobs : -1,
                          static_cast<long long>(printer ? printer->received : -1)));
}

// May return null, when the list is empty or the tries run out. The pointer leads into m_expected,
// so the caller's changes to the order are what compareOrders later checks, and it must not be
// used after forget.
Expected* Ledger::refundCandidate(const std::function<int(int)>& pick) {
    Expected* order = nullptr;
    for (size_t tries = 0; tries < m_refundable.size() && !order; ++tries) {
        const size_t at = size_t(pick(int(std::min<size_t>(m_refundable.size(), 40))));
        // The lookup would create a blank entry for an unknown number, so an order has to be
        // passed to expect before it is offered for refund.
        Expected& candidate = m_expected[m_refundable[at]];
        if (candidate.refundSta == QLatin1String("0005")) {
            // Fully refunded orders leave the list only here, when they are drawn. A chosen order
            // stays in it, so one refunded in part can be drawn again.
            m_refundable.erase(m_refundable.begin() + qsizetype(at));
            continue;
        }
        order = &candidate;
    }
    return order;
}

void Ledger::memberBalanceShown(qint64 balance) {
    if (balance != m_memberCents) {
        say(QString::asprintf("soak: the member's balance reads %s, the soak expects %s\n",
                              qPrintable(yuan(balance)), qPrintable(yuan(m_memberCents))));
        ++m_mismatches;
        // Taking on the shown balance keeps one difference from being counted at each later
        // payment: with 5000 expected and 4800 shown, a payment of 1000 then leaves 3800 expected.
        m_memberCents = balance;
    }
}

std::map<QString, OrderInf> Ledger::listOrders(const QDate& firstDay) {
    std::map<QString, OrderInf> listed;
    OrderListQuery query;
    query.pageSize = 100;
    query.start = firstDay;
    query.end = QDate::currentDate();
    for (query.pageNum = 1;; ++query.pageNum) {
        // The request takes its query by move, so a copy is handed over and the original keeps its
        // dates and page number for the next round.
        OrderListQuery asked = query;
        ApiResult<OrderPaging> page = QCoro::waitFor(OrderApi::list(std::move(asked)));
        if (!page || !page.data) {
            say(QString::asprintf("soak: order list page %d: %s\n", query.pageNum, qPrintable(page.message)));
            // A failed page ends the listing but keeps the rows read so far, so compareOrders may
            // then also report orders from the unread pages as not listed.
            ++m_mismatches;
            break;
        }
        for (const OrderInf& row : page.data->list) {
            listed[QString::fromStdString(row.merOrderNo.value_or(""))] = row;
        }
        // The check for an empty page ends the loop even if the service goes on announcing a next
        // page.
        if (!page.data->hasNextPage || page.data->list.empty()) {
            break;
        }
    }
    return listed;
}

void Ledger::compareOrders(const QDate& firstDay) {
    // Every order of the days the soak ran, as the order list gives them.
    const std::map<QString, OrderInf> listed = listOrders(firstDay);
    m_ordersInService = int(listed.size());
    // A missing state and "0" both become the empty string, which is how Expected marks an order
    // without refund.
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
        // A missing amount reads as -1 cents and so differs from any real expected amount.
        if (cents(row.orderAmt) != mine.payCents) {
            differs << QStringLiteral("amount %1, expected %2")
                           .arg(yuan(cents(row.orderAmt)), yuan(mine.payCents));
        }
        if (QString::fromStdString(row.payStatus.value_or("")) != mine.payStatus) {
            differs << QStringLiteral("pay status %1, expected %2")
                           .arg(QString::fromStdString(row.payStatus.value_or("")), mine.payStatus);
        }
        if (mine.payStatus == QLatin1String("0000") &&
            QString::fromStdString(row.payType.value_or("")) != mine.payType) {
            differs << QStringLiteral("pay type %1, expected %2")
                           .arg(QString::fromStdString(row.payType.value_or("")), mine.payType);
        }
        if (refundState(row.refundSta) != mine.refundSta) {
            differs << QStringLiteral("refund state %1, expected %2")
                           .arg(refundState(row.refundSta), mine.refundSta);
        }
        // The refund records take two more requests, so they are fetched only when either side
        // knows of a refund. If a request fails, the sum stays 0 and shows as a difference, such
        // as "refunded 0.00, expected 12.50".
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
            // Counted once per order, however many of its fields differ.
            ++m_mismatches;
        }
    }
    // The opposite direction: orders the service lists that neither the soak made nor
    // noteOrdersBefore recorded.
    for (const auto& [number, row] : listed) {
        if (m_expected.find(number) == m_expected.end() && m_before.find(number) == m_before.end()) {
            say(QString::asprintf("mismatch: %s was not made by the soak (%s, %s)\n", qPrintable(number),
                                  row.payStatus.value_or("").c_str(),
                                  numberText(row.orderAmt.value_or(Num::ofInt(0))).c_str()));
            ++m_mismatches;
        }
    }
    // Nothing resets m_unnumbered, so a second call would add the same failed flows again.
    m_mismatches += m_unnumbered;
}

void Ledger::compareBalance(qint64 balance) {
    if (balance != m_memberCents) {
        say(QString::asprintf("mismatch: the member's balance is %s, expected %s\n",
                              qPrintable(yuan(balance)), qPrintable(yuan(m_memberCents))));
        ++m_mismatches;
    }
}

// The counts and totals stay, so the figures can still be read afterwards.
void Ledger::forget() {
    m_expected.clear();
    m_before.clear();
    m_refundable.clear();
    m_ticketsByOrder.clear();
}

}  // namespace soak
