#pragma once

#include <QObject>
#include <QVariantMap>

// The diners picker's one rule: tiles 1…tiles, and a stepper from lowest to highest. The counter's
// choose-table popup counts from 0 (nobody yet); a table's guest number starts at 1.
struct DinersRange {
    Q_GADGET
    Q_PROPERTY(int tiles MEMBER tiles)
    Q_PROPERTY(int lowest MEMBER lowest)
    Q_PROPERTY(int highest MEMBER highest)

public:
    int tiles = 12;
    int lowest = 1;
    int highest = 99;

    bool accepts(int number) const { return number >= lowest && number <= highest; }
    // An overlay's properties: tiles, lowest, highest.
    QVariantMap toMap() const {
        return {{QStringLiteral("tiles"), tiles},
                {QStringLiteral("lowest"), lowest},
                {QStringLiteral("highest"), highest}};
    }

    static DinersRange guests() { return {12, 1, 99}; }
    static DinersRange chooseTable() { return {12, 0, 1000000}; }
    // Opening a table: tiles 1–15, the stepper from 0 without a real limit.
    static DinersRange openTable() { return {15, 0, 1000000}; }
};
