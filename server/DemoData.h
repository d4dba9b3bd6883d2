#pragma once

#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The stand-in service's store data: a small demo store, or a large one for load measurements.
struct StoreShape {
    int dishes = 36;
    int areas = 3;
    int tables = 12;
    int orders = 8;
};

namespace DemoData {

// The large store of the load benchmark: 20,000 dishes with variants and cooking options, 500 tables in
// 50 areas.
inline constexpr StoreShape kLarge{20000, 50, 500, 40};
// The scale measurement's store: 100,000 dishes, 2,000 tables in 100 areas.
inline constexpr StoreShape kHuge{100000, 100, 2000, 40};

QJsonArray categories(const StoreShape& shape);
QJsonArray products(const StoreShape& shape);
QJsonArray areas(const StoreShape& shape, qint64 firstInd);
// Tables as the service keeps them: free ("EMPTY"), holding no order.
QJsonArray tables(const StoreShape& shape, qint64 firstAreaInd, qint64 firstTableInd);
QJsonArray payChannels(const QString& merCd);

// The demo members: a code, a phone, a name and a balance in cents (none: no stored-value account).
struct Member {
    const char* memberCd;
    const char* phone;
    const char* name;
    const char* level;
    std::optional<qint64> balanceCents;
};
const std::vector<Member>& members();
// A member in the service's record form, its credential fields filled.
QJsonObject member(const QString& merCd, const Member& demo);
// An order as placed, in the service's order form: its lines are the first dishes of the catalogue at
// their prices (variant and attributes as JSON texts); at a table when one is given (a row of tables()).
// The store marks it paid.
QJsonObject order(const QString& merCd, const QString& storeCd, const QString& merOrderNo,
                  const QString& created, int lines, const QJsonObject& table);

}  // namespace DemoData
