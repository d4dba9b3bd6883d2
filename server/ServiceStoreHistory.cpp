// The demo stores' order history: two months of orders around lunch and dinner, paid every way, some
// open, cancelled, failed or refunded. Its random numbers come from a generator of its own, so one store
// and day give the same history with any standard library.
#include "ServiceStore.h"
#include "ServiceValues.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// A price as moneyText() writes it ("12", "17.5", "8.43"), from whole cents and without its pattern
// (compiled on each call, it was most of the seeding time).
QString moneyText(qint64 cents) {
    // Expects cents of zero or more, as / and % both keep a minus sign. 1200 leaves no fraction
    // and gives "12".
    const QString whole = QString::number(cents / 100);
    const qint64 fraction = cents % 100;
    // 1750 leaves 50, which is cut to "5" for "17.5". 805 leaves 5, which has to be padded to
    // "05", or "8.5" would come out instead of "8.05".
    return fraction == 0 ? whole
           : fraction % 10 == 0
               ? whole + QLatin1Char('.') + QString::number(fraction / 10)
               : whole + QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

// splitmix64.
class Generator {
public:
    explicit Generator(quint64 seed) : m_state(seed) {}
    // The state moves by one fixed step a call and wraps at 64 bits; the mixing works on a copy.
    // What a call returns thus depends on the seed and on how many draws came before it, so one
    // draw added or dropped changes everything after it.
    quint64 next() {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive: a zero divides by zero, so callers rule
    // out empty lists first.
    int below(int bound) { return int(next() % quint64(bound)); }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result cannot round up to
    // 1.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    // Uses one draw whatever p is; with p = 0 the answer is false, as unit() is not below 0.
    bool chance(double p) { return unit() < p; }

private:
    quint64 m_state;
};

// FNV-1a of the store and the day: the history's seed.
quint64 seedOf(const QString& storeCd, const QDate& lastDay) {
    quint64 hash = 0xcbf29ce484222325ULL;
    // The bytes hashed for store S1001 and 30 June 2024 are "S100120240630". The cast to quint8
    // keeps a byte above 127 from being sign-extended where char is signed, which would give
    // another seed there.
    for (const char byte : (storeCd + lastDay.toString(QStringLiteral("yyyyMMdd"))).toUtf8()) {
        hash = (hash ^ quint8(byte)) * 0x100000001b3ULL;
    }
    return hash;
}

qint64 centsOf(const QJsonValue& value) {
    // A price that cannot be read counts as 0. The product is rounded, not cut: 0.29 * 100 is a
    // little under 29 in doubles and would lose a cent.
    return qRound64(values::money(value).value_or(0) * 100);
}

// Anything that is not an array is written as an object, so a value that is neither comes out as
// "{}".
QString compact(const QJsonValue& value) {
    return QString::fromUtf8(value.isArray()
                                 ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Seconds into the day an order is placed: most around lunch and dinner, some in between.
int placedAt(Generator& random) {
    // Three draws added up make a bell shape: values near 0 are common, and the ends, -1.5 and
    // just under 1.5, are rare.
    const double spread = random.unit() + random.unit() + random.unit() - 1.5;  // about ±0.5
    const double kind = random.unit();
    int seconds = 0;
    if (kind < 0.45) {
        // Lunch, 45% of the orders, centres on 12:10. The spread reaches at most 1.5 * 80 minutes,
        // two hours to either side: 10:10 to 14:10.
        seconds = 12 * 3600 + 10 * 60 + int(spread * 80 * 60);
    } else if (kind < 0.85) {
        // Dinner, 40%, centres on 18:30 and reaches 150 minutes to either side: 16:00 to 21:00.
        seconds = 18 * 3600 + 30 * 60 + int(spread * 100 * 60);
    } else {
        // The other 15% fall evenly between 10:00 and 21:30.
        seconds = 10 * 3600 + random.below(int(11.5 * 3600));
    }
    // The three cases above stay between 10:00 and 21:30 by themselves; the clamp keeps 9:30 to
    // 21:59:59 as the outer bounds if their figures are changed.
    return std::clamp(seconds, 9 * 3600 + 30 * 60, 22 * 3600 - 1);
}

QString stampOf(const QDate& day, int seconds) {
    // Fourteen digits, largest unit first, so comparing two stamps as text compares them as times.
    // The seconds must stay below 86400: QTime wraps at midnight and the day would not follow.
    // 43800 gives "121000".
    return day.toString(QStringLiteral("yyyyMMdd")) +
           QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HHmmss"));
}

// What became of an order.
enum class Fate {
    paid,
    open,            // "0003"
    cancelled,       // "0004"
    failed,          // "0008"
    settled,         // "0009", settled offline
    refunded,        // paid, then refunded in full
    partlyRefunded,  // paid, then its first dish refunded (the whole order when it has one)
    refundedOrder,   // paid, then "0005"
    refund,          // the refund's own record: "TX9600", paid
};

// Takes a single draw, whichever fate comes out.
Fate fateOf(Generator& random, int daysBeforeLast) {
    // Orders still open are the last day's or the day before's; older ones were paid or cancelled.
    const double open = daysBeforeLast == 0 ? 0.08 : daysBeforeLast == 1 ? 0.03 : 0;
    // Each share is a part of all orders, not of those left by the entries before it. Without open
    // ones they add up to 0.145, so 85.5% of the older orders are plainly paid; on the last day it
    // is 77.5%.
    const std::pair<double, Fate> fates[] = {{open, Fate::open},          {0.04, Fate::cancelled},
                                             {0.02, Fate::failed},        {0.02, Fate::settled},
                                             {0.025, Fate::refunded},     {0.02, Fate::partlyRefunded},
                                             {0.01, Fate::refundedOrder}, {0.01, Fate::refund}};
    double roll = random.unit();
    for (const auto& [share, fate] : fates) {
        if (roll < share) {
            return fate;
        }
        // Taking off the share passed over lets the next one be compared from zero. A roll of 0.05
        // on an older day passes open (0) and cancelled (0.04), and the 0.01 left is below 0.02:
        // failed.
        roll -= share;
    }
    return Fate::paid;
}

// The limits are cumulative: 22% TX6666, 10% TX7700, 5% TX4513, 4% TX4514 and the remaining 59%
// TX4558. Without balances a roll from 0.22 to 0.32 drops to the next test, so TX4513 takes 15%.
QString payTypeOf(Generator& random, bool balances) {
    const double roll = random.unit();
    if (roll < 0.22) {
        return QStringLiteral("TX6666");
    }
    if (roll < 0.32 && balances) {
        return QStringLiteral("TX7700");
    }
    if (roll < 0.37) {
        return QStringLiteral("TX4513");
    }
    if (roll < 0.41) {
        return QStringLiteral("TX4514");
    }
    return QStringLiteral("TX4558");
}

// What an order's lines share.
struct Placing {
    QString merCd;
    QString storeCd;
    // The number and the time are filled in anew for each order; the number stays empty for an
    // order that is left out.
    QString number;
    QString created;
};

// A line as the service keeps an accepted one: a dish of the catalogue, one of its variants, choices of
// its options, at the sell price or (for a member) the member price.
QJsonObject lineOf(Generator& random, const QJsonObject& product, bool memberPrice, int ind,
                   const Placing& placing) {
    QJsonArray variants = product.value(QStringLiteral("skuList")).toArray();
    // A dish without variants is sold as its default one. This also keeps the list from being
    // empty, which below() needs.
    if (variants.isEmpty()) {
        variants.append(product.value(QStringLiteral("defaultSku")));
    }
    const QJsonObject variant = variants[random.below(int(variants.size()))].toObject();
    QJsonArray choices;
    qint64 extras = 0;
    for (const QJsonValue& group : product.value(QStringLiteral("goodsAttrInfo")).toArray()) {
        const QJsonArray options = group[QStringLiteral("valueList")].toArray();
        if (options.isEmpty()) {
            continue;
        }
        // One of a single choice ("1"); any of the extras.
        const bool single = group[QStringLiteral("attrType")].toString() == QLatin1String("1");
        // A single choice costs one draw for the group; otherwise each option gets a draw of its
        // own below, and none, some or all of them may be taken.
        const int picked = single ? random.below(int(options.size())) : -1;
        for (int i = 0; i < options.size(); ++i) {
            if (single ? i == picked : random.chance(0.15)) {
                choices.append(options[i]);
                extras += centsOf(options[i][QStringLiteral("valuePrice")]);
            }
        }
    }
    // The extras go on both prices, so a member's discount is just the difference between the
    // variant's two prices.
    const qint64 sell = centsOf(variant.value(QStringLiteral("sellPrice"))) + extras;
    const qint64 member = centsOf(variant.value(QStringLiteral("memberPrice"))) + extras;
    const qint64 amount = memberPrice ? member : sell;
    const double roll = random.unit();
    // 75% of the lines are for one, 20% for two, 5% for three.
    const int quantity = roll < 0.75 ? 1 : roll < 0.95 ? 2 : 3;
    // The variant keeps its catalogue prices here, without the extras; those are in goodsAttrs and
    // in the line's own amounts.
    const QJsonObject goodsSuk{{QStringLiteral("goodsSkuId"), variant.value(QStringLiteral("ind"))},
                               {QStringLiteral("skuName"), variant.value(QStringLiteral("skuName"))},
                               {QStringLiteral("sellPrice"), variant.value(QStringLiteral("sellPrice"))},
                               {QStringLiteral("memberPrice"), variant.value(QStringLiteral("memberPrice"))}};
    // An example at the member price: sell 18, member 15, extras 2, quantity 2. Then goodsAmt is
    // "17", goodsSumAmt 34, goodsOrgPrice 20, goodsTruePrice "17" and discountAmt "6". At the sell
    // price goodsAmt is "20" and the discount "0".
    return {{QStringLiteral("ind"), ind},
            {QStringLiteral("merOrderNo"), placing.number},
            {QStringLiteral("merCd"), placing.merCd},
            {QStringLiteral("storeCd"), placing.storeCd},
            {QStringLiteral("goodsInd"), product.value(QStringLiteral("ind"))},
            {QStringLiteral("goodsName"), product.value(QStringLiteral("goodsName"))},
            {QStringLiteral("goodsUnit"), product.value(QStringLiteral("goodsUnit"))},
            {QStringLiteral("goodsSum"), quantity},
            {QStringLiteral("goodsSumAmt"), amount * quantity / 100.0},
            {QStringLiteral("goodsAmt"), moneyText(amount)},
            {QStringLiteral("goodsOrgPrice"), sell / 100.0},
            {QStringLiteral("goodsTruePrice"), moneyText(member)},
            {QStringLiteral("discountAmt"), moneyText((sell - amount) * quantity)},
            {QStringLiteral("payStatus"), QStringLiteral("0003")},
            {QStringLiteral("ext1"), 1},
            {QStringLiteral("createdTime"), placing.created},
            {QStringLiteral("goodsSuk"), compact(goodsSuk)},
            {QStringLiteral("goodsAttrs"), compact(choices)}};
}

}  // namespace

// A store that does not exist is passed over. The first failure stops the run, but stores done
// before it keep their history, as each has its own transaction, and their markers make the next
// run skip them.
bool ServiceStore::seedDemoHistory(const QDate& lastDay, const QDateTime& until) {
    const std::pair<const char*, int> stores[] = {
        {"S1001", kCounterHistory}, {"S1002", kTableHistory}, {"S9001", kLargeHistory}};
    for (const auto& [storeCd, count] : stores) {
        const QString store = QString::fromLatin1(storeCd);
        if (storeExists(store) && !seedOrderHistory(store, count, lastDay, until)) {
            return false;
        }
    }
    return true;
}

bool ServiceStore::seedOrderHistory(const QString& storeCd, int count, const QDate& lastDay,
                                    const QDateTime& until) {
    const QString marker = QStringLiteral("orderHistory");
    // Once the marker is there nothing more is written, even when asked for another last day.
    if (document(storeCd, marker)) {
        return true;
    }
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT mer_cd, cashier_mode FROM stores WHERE store_cd = ?"));
    q.addBindValue(storeCd);
    if (!q.exec() || !q.next()) {
        return false;
    }
    Placing placing{q.value(0).toString(), storeCd, QString(), QString()};
    const bool atTables = q.value(1).toString() == QLatin1String("table");
    const QJsonArray catalogue =
        QJsonDocument::fromJson(document(storeCd, QStringLiteral("catalogue")).value_or("[]")).array();
    const QList<DiningTable> tables = atTables ? this->tables(storeCd) : QList<DiningTable>();
    // Checked before anything is drawn or written: dishes and tables are picked with below(),
    // which cannot take an empty list. A missing or unreadable catalogue ends here too.
    if (catalogue.isEmpty() || (atTables && tables.isEmpty()) || !lastDay.isValid()) {
        return false;
    }
    // The demo members with a stored-value account, as seeded (not their balance now: the same history
    // also after payments).
    QList<QJsonObject> members;
    for (const DemoData::Member& demo : DemoData::members()) {
        const auto found = member(placing.merCd, QString::fromUtf8(demo.memberCd), false);
        if (found && demo.balanceCents) {
            members.append(*found);
        }
    }

    // The days' shares: weekends busier, every day a little different.
    Generator random(seedOf(storeCd, lastDay));
    // Both ends count: the last round of the day loops, d = kHistoryDays - 1, is lastDay itself.
    const QDate firstDay = lastDay.addDays(1 - kHistoryDays);
    QList<double> weights;
    double weightSum = 0;
    // All weights are needed before the first order, since a day's number of orders depends on
    // their sum.
    for (int d = 0; d < kHistoryDays; ++d) {
        const int weekday = firstDay.addDays(d).dayOfWeek();
        // Qt counts the weekdays from Monday = 1, so 5 is Friday, 6 Saturday and 7 Sunday.
        const double base = weekday == 6 ? 1.35 : weekday == 7 ? 1.3 : weekday == 5 ? 1.15 : 1.0;
        // The factor runs from 0.85 to 1.15, so a Saturday weighs between about 1.15 and 1.55.
        weights.append(base * (0.85 + 0.3 * random.unit()));
        weightSum += weights.last();
    }

    QSqlDatabase database = db();
    // Orders, payments, refunds, serials and the marker are meant to stand or fall together, so a
    // history that broke off can be seeded again from the start.
    if (!database.transaction()) {
        return false;
    }
    const auto fail = [&database](const char* what) {
        qWarning("order history: %s", what);
        database.rollback();
        return false;
    };
    QSqlQuery taken(database);
    // Looks through all stores, not just this one: a number holds the last two characters of the
    // store code, and those are "01" for both S1001 and S9001.
    taken.prepare(QStringLiteral("SELECT 1 FROM orders WHERE mer_order_no = ?"));
    // Empty when there is no end; then no order is left out and none is still eating.
    const QString last = until.isValid() ? until.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
    // "given" counts the orders planned, left out or not, and fixes the last day's share;
    // "written" counts those stored and goes into the marker.
    int given = 0;
    int written = 0;
    for (int d = 0; d < kHistoryDays; ++d) {
        const QDate day = firstDay.addDays(d);
        const QString dayText = day.toString(QStringLiteral("yyyyMMdd"));
        const int daysBeforeLast = kHistoryDays - 1 - d;
        // Rounded to the nearest, with the last day taking the remainder so that the sum is
        // exactly count. For 600 orders, a weight of 1.2 out of 66 gives 10.9, so 11.
        const int orders = d == kHistoryDays - 1 ? count - given : int(count * weights[d] / weightSum + 0.5);
        given += orders;
        QList<int> times;
        for (int i = 0; i < orders; ++i) {
            times.append(placedAt(random));
        }
        std::sort(times.begin(), times.end());  // the day's serials count up with the time
        // The serials count on from those the store has given out that day.
        q.prepare(QStringLiteral("SELECT last FROM order_serials WHERE store_cd = ? AND day = ?"));
        q.addBindValue(storeCd);
        q.addBindValue(dayText);
        // A day without a row starts from 0, and so does one whose query fails; the search for a
        // free number below then steps over those in use.
        qint64 serial = q.exec() && q.next() ? q.value(0).toLongLong() : 0;
        for (const int seconds : times) {
            // Everything is drawn for each order, also one left out, so that the rest stays the same.
            placing.created = stampOf(day, seconds);
            const bool leftOut = !last.isEmpty() && placing.created > last;
            QString serialText;
            placing.number.clear();
            // Tries one serial after another until a number is free; a failed lookup counts as
            // taken, and the limit ends the loop if every lookup fails. Serial 7 at S1001 at 12:10
            // on 30 June 2024 gives "20240630121000" + "01" + "0007".
            while (!leftOut && placing.number.isEmpty() && serial < 100000) {
                serialText = QStringLiteral("%1").arg(++serial, 4, 10, QLatin1Char('0'));
                placing.number = placing.created + storeCd.right(2) + serialText;
                taken.bindValue(0, placing.number);
                if (!taken.exec() || taken.next()) {
                    placing.number.clear();
                }
            }
            if (!leftOut && placing.number.isEmpty()) {
                return fail("numbers");
            }
            const Fate fate = fateOf(random, daysBeforeLast);
            // Settled and refunded orders are paid first, too; their own status or refund is put
            // on top further down.
            const bool pays = fate != Fate::open && fate != Fate::cancelled && fate != Fate::failed;
            // Unpaid orders carry TX4558 although no payment is made for them. With no members the
            // balance type cannot come up, so picking a payer below has a list to pick from.
            const QString payType = fate == Fate::refund ? QStringLiteral("TX9600")
                                    : pays               ? payTypeOf(random, !members.isEmpty())
                                                         : QStringLiteral("TX4558");
            // At the counter one pays at once; at a table after the meal.
            const int paidAfter = atTables ? 20 * 60 + random.below(75 * 60) : 15 + random.below(165);
            // Paying from a balance decides three things: the lines take the member price, the
            // order names a member, and no refund is made.
            const bool byBalance = payType == QLatin1String("TX7700");
            const double roll = random.unit();
            // Two to seven lines at a table. At the counter 40% of the orders have one line, 35%
            // two, 18% three and 7% four.
            const int lineCount = atTables      ? 2 + random.below(6)
                                  : roll < 0.4  ? 1
                                  : roll < 0.75 ? 2
                                  : roll < 0.93 ? 3
                                                : 4;
            QJsonArray lines;
            for (int i = 0; i < lineCount; ++i) {
                const double pick = random.unit();  // the first dishes sell best
                // Squaring the pick favours the front of the catalogue: half of the draws fall in
                // its first quarter. Of 40 dishes a pick of 0.5 takes index 10, and as the pick is
                // below 1 the index stays inside.
                lines.append(lineOf(random, catalogue[int(catalogue.size() * pick * pick)].toObject(),
                                    byBalance, i + 1, placing));
            }
            QJsonObject order{{QStringLiteral("orderDetailList"), lines},
                              {QStringLiteral("merOrderNo"), placing.number},
                              {QStringLiteral("orderDesc"), QString()},
                              {QStringLiteral("createdTime"), placing.created},
                              {QStringLiteral("payType"), payType},
                              {QStringLiteral("payStatus"), QStringLiteral("0003")},
                              {QStringLiteral("ext3"), serialText},
                              {QStringLiteral("ext5"), QStringLiteral("cashier")},
                              {QStringLiteral("refundSta"), QStringLiteral("0")}};
            // Has to come before the payment, which takes its amount from orderAmt; the fields set
            // above do not include it.
            values::putTotals(order);
            if (atTables) {
                const DiningTable& table = tables[random.below(int(tables.size()))];
                order.insert(QStringLiteral("orderWindDesc"), QString::number(table.tableInd));
                order.insert(QStringLiteral("tableName"), table.tableName);
                order.insert(QStringLiteral("ext2"), QString::number(1 + random.below(6)));
            } else {
                order.insert(QStringLiteral("orderWindDesc"), QString());
                order.insert(QStringLiteral("tableName"), QJsonValue::Null);
                order.insert(QStringLiteral("ext2"), QStringLiteral("1"));
            }
            if (byBalance) {
                const QJsonObject& payer = members[random.below(int(members.size()))];
                order.insert(QStringLiteral("memberCd"), payer.value(QStringLiteral("memberCd")));
                order.insert(QStringLiteral("memberName"), payer.value(QStringLiteral("memberName")));
                order.insert(QStringLiteral("memberPhone"), payer.value(QStringLiteral("phone")));
            }
            // Leaving out happens after the last draw of the round. A draw placed below this line
            // would make the later orders depend on where the history ends.
            if (leftOut) {
                continue;
            }
            // Capped at the day's last second, so that the payment keeps the order's date.
            const int paidSeconds = std::min(seconds + paidAfter, 24 * 3600 - 1);
            // One still eating when the history ends has not paid yet.
            const bool eating = !last.isEmpty() && stampOf(day, paidSeconds) > last;
            if (pays && !eating) {
                const QDateTime at(day, QTime(0, 0).addSecs(paidSeconds));
                const QString payOrderNo =
                    insertPayment(storeCd, placing.number, payType,
                                  qRound64(order.value(QStringLiteral("orderAmt")).toDouble() * 100), at);
                if (payOrderNo.isEmpty()) {
                    return fail("payment");
                }
                // The returned order replaces the old one, so what is stored below carries the
                // payment's number and time.
                order = markedPaid(order, payType, payOrderNo, at);
            }
            const std::pair<Fate, const char*> payStatuses[] = {{Fate::cancelled, "0004"},
                                                                {Fate::failed, "0008"},
                                                                {Fate::settled, "0009"},
                                                                {Fate::refundedOrder, "0005"}};
            for (const auto& [kind, status] : payStatuses) {
                // Set after markedPaid(), so this status is the one that stays. An order whose
                // paying time lies past the end keeps "0003", whatever its fate.
                if (fate == kind && !eating) {
                    order.insert(QStringLiteral("payStatus"), QString::fromLatin1(status));
                }
            }
            // Stored before any refund, because seedRefund() reads the order back from the
            // database.
            if (!addOrder(storeCd, placing.number, placing.created, order, lineCount)) {
                return fail("order");
            }
            // Through the refund itself, so that its records and lines agree with it; the service refunds
            // no balance payment.
            const bool refunded = fate == Fate::refunded || fate == Fate::partlyRefunded;
            // An empty answer means the refund was made. seedRefund() opens no transaction, so it
            // works inside the one held here. A balance order drawn as refunded simply stays paid.
            if (refunded && pays && !eating && !byBalance &&
                !seedRefund(storeCd, placing.number, fate == Fate::partlyRefunded, until).isEmpty()) {
                return fail("refund");
            }
            ++written;
        }
        // No number has been given out on this day, so there is no counter to keep.
        if (serial == 0) {
            continue;
        }
        // MAX keeps a counter from going back when the stored one is already higher.
        q.prepare(
            QStringLiteral("INSERT INTO order_serials (store_cd, day, last) VALUES (?, ?, ?)"
                           " ON CONFLICT (store_cd, day) DO UPDATE SET last = MAX(last, excluded.last)"));
        q.addBindValue(storeCd);
        q.addBindValue(dayText);
        q.addBindValue(serial);
        if (!q.exec()) {
            return fail("order_serials");
        }
    }
    // upgradeHistoryRefunds() reads lastDay from here to know which orders belong to the history.
    const QJsonObject seeded{{QStringLiteral("lastDay"), lastDay.toString(QStringLiteral("yyyyMMdd"))},
                             {QStringLiteral("orders"), written}};
    if (!setDocument(storeCd, marker, QJsonDocument(seeded).toJson(QJsonDocument::Compact))) {
        return fail("marker");
    }
    return database.commit();
}
