// The stand-in's demo data: the demo users and stores, the large store of the load benchmark, and the
// table store's floor (the schema and the rest of the store are in ServiceStore.cpp).
#include "ServiceStore.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

// Fills an empty database, or adds to an older one what it lacks. The row count in users decides
// between the two, so a call on a complete database changes nothing and returns true.
bool ServiceStore::seedDemoData(const QString& demoPassword, const QString& safePassword) {
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM users")) && q.next() && q.value(0).toInt() > 0) {
        // A database from before the store data was kept gets the demo stores' data now.
        // Members came later still, and the new store later again.
        const bool stores =
            document(QStringLiteral("S1001"), QStringLiteral("catalogue")) || seedDemoStores();
        // One entry stands for each later addition: the catalogue of S1001 for both demo stores'
        // data, member 10000001 for the members, and user "fresh" for the new store. The && chain
        // stops at the first seeding that fails.
        return stores &&
               (member(QStringLiteral("M1001"), QStringLiteral("10000001"), false) || seedDemoMembers()) &&
               (hasUser(QStringLiteral("fresh")) || seedFreshStore(demoPassword));
    }
    const struct {
        const char* storeCd;
        const char* name;
        const char* mode;
    } stores[] = {{"S1001", "味道小馆（快餐）", "snake"}, {"S1002", "味道小馆（堂食）", "table"}};
    // The names hold Chinese text as UTF-8 bytes, hence fromUtf8. The four values are bound by
    // position, so they must follow the column order of the INSERT.
    for (const auto& store : stores) {
        q.prepare(
            QStringLiteral("INSERT INTO stores (store_cd, mer_cd, name, cashier_mode) VALUES (?, ?, ?, ?)"));
        q.addBindValue(QString::fromUtf8(store.storeCd));
        q.addBindValue(QStringLiteral("M1001"));
        q.addBindValue(QString::fromUtf8(store.name));
        q.addBindValue(QString::fromUtf8(store.mode));
        if (!q.exec()) {
            qWarning("stores: %s", qPrintable(q.lastError().text()));
            return false;
        }
    }
    ServiceUser snake{0,
                      QStringLiteral("snake"),
                      QStringLiteral("快餐收银员"),
                      QStringLiteral("13800000001"),
                      QStringLiteral("M1001"),
                      QStringLiteral("S1001"),
                      std::nullopt,
                      QString(),
                      safePassword};
    ServiceUser table{0,
                      QStringLiteral("table"),
                      QStringLiteral("堂食收银员"),
                      QStringLiteral("13800000002"),
                      QStringLiteral("M1001"),
                      QStringLiteral("S1002"),
                      std::nullopt,
                      QString(),
                      safePassword};
    // Unlike the two cashiers, the admin has no store code, and an empty string where they carry
    // safePassword.
    ServiceUser admin{0,
                      QStringLiteral("admin"),
                      QStringLiteral("管理员"),
                      QStringLiteral("13800000000"),
                      QStringLiteral("M1001"),
                      std::nullopt,
                      std::nullopt,
                      QString(),
                      QString()};
    // && fixes the order and stops at the first failure. The new store comes last here as in the
    // branch above.
    return addUser(snake, demoPassword) && addUser(table, demoPassword) && addUser(admin, demoPassword) &&
           seedDemoStores() && seedDemoMembers() && seedFreshStore(demoPassword);
}

// A query that fails gives the same answer as a name that is not there: false.
bool ServiceStore::hasUser(const QString& userName) {
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT 1 FROM users WHERE user_name = ?"));
    q.addBindValue(userName);
    return q.exec() && q.next();
}

// The store row and the store's data are tested separately, so a call adds just the part that is
// not there yet. The user is added last because seedDemoData() looks for "fresh" to decide whether
// this step is done: if the user is there, the steps before it succeeded.
bool ServiceStore::seedFreshStore(const QString& demoPassword) {
    const QString storeCd = QStringLiteral("S1003");
    if (!storeExists(storeCd)) {
        QSqlQuery q(db());
        // The mode is NULL here, where the other stores are given "snake" or "table".
        q.prepare(QStringLiteral(
            "INSERT INTO stores (store_cd, mer_cd, name, cashier_mode) VALUES (?, ?, ?, NULL)"));
        q.addBindValue(storeCd);
        q.addBindValue(QStringLiteral("M1001"));
        q.addBindValue(QStringLiteral("味道小馆（新店）"));
        if (!q.exec()) {
            qWarning("stores: %s", qPrintable(q.lastError().text()));
            return false;
        }
    }
    // Its floor is ready for either mode; tables and areas numbered apart from the other stores'.
    StoreShape shape;
    // With no orders, the history loop of seedStore() starts at -1 and does not run; as atTables
    // is false too, the store gets a catalogue, areas and tables but no order.
    shape.orders = 0;
    // Areas start at 21 and tables at 201. The other two demo stores start at 1 and 1, and at 11
    // and 101, so those ranges must not grow into these.
    if (!document(storeCd, QStringLiteral("catalogue")) &&
        !seedStore(storeCd, QStringLiteral("M1001"), shape, 21, 201, false)) {
        return false;
    }
    const ServiceUser fresh{0,
                            QStringLiteral("fresh"),
                            QStringLiteral("新店店长"),
                            QStringLiteral("13800000003"),
                            QStringLiteral("M1001"),
                            storeCd,
                            std::nullopt,
                            QString(),
                            QString()};
    return addUser(fresh, demoPassword);
}

// Gives both demo stores their data; just S1002 is seeded with orders at its tables, as it is the
// one in "table" mode.
bool ServiceStore::seedDemoStores() {
    // The payment channels are stored under the merchant's code, not a store's. Both stores belong
    // to M1001, so one document serves them.
    return setDocument(QStringLiteral("M1001"), QStringLiteral("payChannels"),
                       QJsonDocument(DemoData::payChannels(QStringLiteral("M1001")))
                           .toJson(QJsonDocument::Compact)) &&
           seedStore(QStringLiteral("S1001"), QStringLiteral("M1001"), StoreShape{}, 1, 1, false) &&
           seedStore(QStringLiteral("S1002"), QStringLiteral("M1001"), StoreShape{}, 11, 101, true);
}

// Stops at the first member that cannot be added; the starting balance is passed on beside the
// member's JSON.
bool ServiceStore::seedDemoMembers() {
    for (const DemoData::Member& demo : DemoData::members()) {
        if (!addMember(QStringLiteral("M1001"), DemoData::member(QStringLiteral("M1001"), demo),
                       demo.balanceCents)) {
            return false;
        }
    }
    return true;
}

// The store has a merchant of its own, M9001. Its areas start at 1001 and its tables at 10001,
// well above the demo stores' numbers.
bool ServiceStore::seedLargeStore(const QString& demoPassword, const QString& safePassword) {
    return seedBenchStore({QStringLiteral("large"), QStringLiteral("旗舰店收银员"),
                           QStringLiteral("13800000009"), QStringLiteral("M9001"), QStringLiteral("S9001"),
                           QStringLiteral("味道小馆（旗舰店）"), DemoData::kLarge, 1001, 10001},
                          demoPassword, safePassword);
}

// Starts at area 3001 and table 30001, which leaves the large store 2000 area numbers and 20000
// table numbers before the two would meet. Keep that distance if either shape grows.
bool ServiceStore::seedHugeStore(const QString& demoPassword, const QString& safePassword) {
    return seedBenchStore({QStringLiteral("huge"), QStringLiteral("总店收银员"),
                           QStringLiteral("13800000010"), QStringLiteral("M9002"), QStringLiteral("S9002"),
                           QStringLiteral("味道小馆（总店）"), DemoData::kHuge, 3001, 30001},
                          demoPassword, safePassword);
}

// Common part of the two benchmark stores. The store row alone tells whether the work was done: if
// it exists, the call returns true at once and the passwords and shape given are not looked at.
bool ServiceStore::seedBenchStore(const BenchStore& bench, const QString& demoPassword,
                                  const QString& safePassword) {
    if (storeExists(bench.storeCd)) {
        return true;
    }
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("INSERT INTO stores (store_cd, mer_cd, name, cashier_mode) VALUES (?, ?, ?, ?)"));
    q.addBindValue(bench.storeCd);
    q.addBindValue(bench.merCd);
    q.addBindValue(bench.storeName);
    // Counter mode goes with the false passed for atTables at the end: no order is put on a table.
    q.addBindValue(QStringLiteral("snake"));
    if (!q.exec()) {
        qWarning("stores: %s", qPrintable(q.lastError().text()));
        return false;
    }
    ServiceUser user{0,           bench.userName, bench.nickName, bench.phone,
                     bench.merCd, bench.storeCd,  std::nullopt,   QString(),
                     safePassword};
    return addUser(user, demoPassword) &&
           setDocument(bench.merCd, QStringLiteral("payChannels"),
                       QJsonDocument(DemoData::payChannels(bench.merCd)).toJson(QJsonDocument::Compact)) &&
           seedStore(bench.storeCd, bench.merCd, bench.shape, bench.firstArea, bench.firstTable, false);
}

// Writes the store's documents, then its tables and past orders, and with atTables also the orders
// now open on the floor. Areas and tables must get the same firstArea, since a table refers to its
// area by that number.
bool ServiceStore::seedStore(const QString& storeCd, const QString& merCd, const StoreShape& shape,
                             qint64 firstArea, qint64 firstTable, bool atTables) {
    const auto compact = [](const QJsonArray& list) {
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    };
    if (!setDocument(storeCd, QStringLiteral("catalogue"), compact(DemoData::products(shape))) ||
        !setDocument(storeCd, QStringLiteral("categories"), compact(DemoData::categories(shape))) ||
        !setDocument(storeCd, QStringLiteral("areas"), compact(DemoData::areas(shape, firstArea)))) {
        return false;
    }
    // Tables, payments and orders go in as one transaction, which also spares a commit for each
    // row. From here on, a step that fails must roll back before it returns.
    QSqlDatabase database = db();
    database.transaction();
    QSqlQuery q(database);
    q.prepare(QStringLiteral(
        "INSERT INTO dining_tables (table_ind, store_cd, area_ind, body) VALUES (?, ?, ?, ?)"));
    const QJsonArray tables = DemoData::tables(shape, firstArea, firstTable);
    for (const QJsonValue& table : tables) {
        // The statement is prepared once; after exec() the positional binds start again at the
        // first placeholder. The table's and the area's numbers are copied out of the JSON into
        // columns, while the body keeps the whole object.
        q.addBindValue(table[QStringLiteral("tableInd")].toInteger());
        q.addBindValue(storeCd);
        q.addBindValue(table[QStringLiteral("areaInd")].toInteger());
        q.addBindValue(QString::fromUtf8(QJsonDocument(table.toObject()).toJson(QJsonDocument::Compact)));
        if (!q.exec()) {
            qWarning("dining_tables: %s", qPrintable(q.lastError().text()));
            database.rollback();
            return false;
        }
    }
    // Paid orders spread over the last days, so the order list has something to show; oldest first, so
    // that the day's serials count up with the time. They were paid in turn by code, in cash and from a
    // member's balance.
    const QDateTime now = QDateTime::currentDateTime();
    const QString payTypes[] = {QStringLiteral("TX4558"), QStringLiteral("TX6666"), QStringLiteral("TX7700")};
    const DemoData::Member& payer = DemoData::members().front();
    // The orders at the tables now are of the last hour: they take their serials among the history's.
    bool floorSeeded = !atTables;
    // Called before each past order, it does nothing until the first one that is less than an hour
    // old, and then seeds the floor once. Orders lie 5 hours apart, so that one is the newest, at
    // now itself: the floor's orders of 35, 20 and 5 minutes ago get their serials just before it.
    // Without tables the flag starts as true and nothing happens.
    const auto seedFloorBefore = [&](const QDateTime& at) {
        if (floorSeeded || at < now.addSecs(-3600)) {
            return true;
        }
        floorSeeded = true;
        return seedFloor(storeCd, merCd, now);
    };
    // Counting down makes the oldest order first: with 10 orders, i runs from 9 (45 hours ago) to
    // 0 (now).
    for (int i = shape.orders - 1; i >= 0; --i) {
        // The cast makes the product 64-bit; as int it would overflow from i = 119305 on.
        const QDateTime at = now.addSecs(-qint64(i) * 5 * 3600);
        if (!seedFloorBefore(at)) {
            database.rollback();
            return false;
        }
        const QString created = at.toString(QStringLiteral("yyyyMMddHHmmss"));
        // Order numbers are unique across stores: the store's last two digits are part of them.
        const QString number =
            created + storeCd.right(2) + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // Orders take turns at the first four tables, or at fewer if the store has fewer. The
        // isEmpty() test also keeps the modulo from dividing by zero.
        const QJsonObject table = atTables && !tables.isEmpty()
                                      ? tables[i % qMin<qsizetype>(4, tables.size())].toObject()
                                      : QJsonObject();
        QJsonObject order = DemoData::order(merCd, storeCd, number, created, 1 + i % 4, table);
        // The serial belongs to the order's own day, the first eight digits of its time, not to
        // today.
        order.insert(QStringLiteral("ext3"), nextOrderSerial(storeCd, created.left(8)));
        // i = 0 gives TX4558, 1 gives TX6666 and 2 gives TX7700, then it repeats. TX7700 is the
        // one that needs a member on the order.
        const QString& payType = payTypes[i % 3];
        if (payType == QLatin1String("TX7700")) {
            order.insert(QStringLiteral("memberCd"), QString::fromUtf8(payer.memberCd));
            order.insert(QStringLiteral("memberName"), QString::fromUtf8(payer.name));
            order.insert(QStringLiteral("memberPhone"), QString::fromUtf8(payer.phone));
        }
        // Rounding matters when the amount becomes cents: 0.29 * 100 is 28.999999999999996 as a
        // double, and cutting it off would give 28. The payment is made before the order is stored
        // because its number goes into the order.
        const QString payOrderNo = insertPayment(
            storeCd, number, payType, qRound64(order.value(QStringLiteral("orderAmt")).toDouble() * 100), at);
        if (payOrderNo.isEmpty() ||
            !addOrder(storeCd, number, created, markedPaid(order, payType, payOrderNo, at),
                      order.value(QStringLiteral("orderDetailList")).toArray().size())) {
            database.rollback();
            return false;
        }
    }
    // Needed when the loop made no orders; otherwise the order at now has already set this off and
    // the call does nothing.
    if (!seedFloorBefore(now)) {
        database.rollback();
        return false;
    }
    return database.commit();
}

// Runs inside the transaction of seedStore() and does not end it: on false the caller rolls back.
// The shape must provide tables named A2, B2, C2, A3 and B3, as a missing one fails the whole
// seeding.
bool ServiceStore::seedFloor(const QString& storeCd, const QString& merCd, const QDateTime& now) {
    QHash<QString, DiningTable> byName;
    for (const DiningTable& table : tables(storeCd)) {
        byName.insert(table.tableName, table);
    }
    struct Seat {
        const char* table;
        int minutesAgo;
        int lines;
        qint64 guests;
        int paidMinutesAgo;  // -1: not paid yet
    };
    // Oldest first, so that the day's serials count up with the time.
    const Seat seats[] = {{"A2", 35, 3, 4, -1}, {"B2", 20, 2, 3, 10}, {"C2", 5, 0, 2, -1}};
    // The second entry, for example, puts 3 guests at B2 20 minutes ago with 2 lines, paid 10
    // minutes ago. C2 has guests but no lines yet.
    for (const Seat& seat : seats) {
        const auto found = byName.constFind(QString::fromLatin1(seat.table));
        if (found == byName.constEnd()) {
            return false;
        }
        DiningTable table = *found;
        const QDateTime at = now.addSecs(-60 * seat.minutesAgo);
        const QString created = at.toString(QStringLiteral("yyyyMMddHHmmss"));
        // Shortly after midnight an order of 35 minutes ago is still yesterday's, so the day comes
        // from its own time.
        const QString serial = nextOrderSerial(storeCd, created.left(8));
        const QString number = created + storeCd.right(2) + serial;  // as new orders are numbered
        QJsonObject order = DemoData::order(
            merCd, storeCd, number, created, seat.lines,
            {{QStringLiteral("tableInd"), table.tableInd}, {QStringLiteral("tableName"), table.tableName}});
        order.insert(QStringLiteral("ext3"), serial);
        order.insert(QStringLiteral("ext2"), QString::number(seat.guests));
        // The first two dishes went to the kitchen at once, the rest in a second round.
        QJsonArray lines = order.value(QStringLiteral("orderDetailList")).toArray();
        // A QJsonArray hands out copies of its objects, so the changed line has to be put back.
        // The 3 lines of A2 get 0, 0 and 1.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QJsonObject line = lines[i].toObject();
            line.insert(QStringLiteral("ext1"), i < 2 ? 0 : 1);
            lines[i] = line;
        }
        order.insert(QStringLiteral("orderDetailList"), lines);
        if (seat.paidMinutesAgo >= 0) {
            const QDateTime paidAt = now.addSecs(-60 * seat.paidMinutesAgo);
            const QString payType = QStringLiteral("TX6666");
            const QString payOrderNo =
                insertPayment(storeCd, number, payType,
                              qRound64(order.value(QStringLiteral("orderAmt")).toDouble() * 100), paidAt);
            if (payOrderNo.isEmpty()) {
                return false;
            }
            order = markedPaid(order, payType, payOrderNo, paidAt);
        }
        // A paid table keeps its order and guests too, so B2 is still taken after paying.
        table.merOrderNo = number;
        table.userNum = seat.guests;
        if (!addOrder(storeCd, number, created, order, lines.size()) || !writeTable(storeCd, table)) {
            return false;
        }
    }
    // These two get a status and no order.
    const std::pair<const char*, const char*> kept[] = {{"A3", "NEED_CLEAN"}, {"B3", "DEACTIVATE"}};
    for (const auto& [name, status] : kept) {
        const auto found = byName.constFind(QString::fromLatin1(name));
        if (found == byName.constEnd()) {
            return false;
        }
        DiningTable table = *found;
        table.status = QString::fromLatin1(status);
        if (!writeTable(storeCd, table)) {
            return false;
        }
    }
    return true;
}
