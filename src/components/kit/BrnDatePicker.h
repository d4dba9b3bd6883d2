#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QStringList>

#include <functional>

// One day between two bounds, picked on three wheels (year, month, day). The wheels offer only days
// within the bounds; changing the year or month keeps the day where it can.
class BrnDatePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++ by the dialog that shows it")
    Q_PROPERTY(QStringList years READ years NOTIFY changed)
    Q_PROPERTY(QStringList months READ months NOTIFY changed)
    Q_PROPERTY(QStringList days READ days NOTIFY changed)
    Q_PROPERTY(int yearIndex READ yearIndex NOTIFY changed)
    Q_PROPERTY(int monthIndex READ monthIndex NOTIFY changed)
    Q_PROPERTY(int dayIndex READ dayIndex NOTIFY changed)

public:
    BrnDatePicker(QDate first, QDate last, QDate initial, QObject* parent = nullptr);

    // "取消" calls nothing; "确定" gives the chosen day. Returns the dialog's entry.
    static int show(const QString& title, QDate first, QDate last, QDate initial,
                    std::function<void(QDate day)> onConfirm);

    QDate chosen() const { return m_chosen; }
    QStringList years() const;
    QStringList months() const;
    QStringList days() const;
    int yearIndex() const { return m_chosen.year() - m_first.year(); }
    int monthIndex() const { return m_chosen.month() - firstMonth(); }
    int dayIndex() const { return m_chosen.day() - firstDay(); }

    Q_INVOKABLE void chooseYear(int index);
    Q_INVOKABLE void chooseMonth(int index);
    Q_INVOKABLE void chooseDay(int index);

Q_SIGNALS:
    void changed();

private:
    int firstMonth() const;
    int lastMonth() const;
    int firstDay() const;
    int lastDay() const;
    void choose(int year, int month, int day);

    QDate m_first;
    QDate m_last;
    QDate m_chosen;
};
