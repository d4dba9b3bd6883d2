#pragma once

#include "core/base/ListModel.h"

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// One cell of the month grid, as the view draws it.
struct CalendarDay {
    QDate date;
    bool inMonth = false;   // in the shown month and within the allowed dates: a dark number
    bool selected = false;  // the start or the end of the range
    bool inRange = false;   // strictly between the start and the end
    bool band = false;      // the range's band passes behind this cell
    bool bandLeftRounded = false;
    bool bandRightRounded = false;
    bool today = false;
};

// A month calendar choosing a range of days: the first tap starts it, the second ends it. Dates only, never
// date-times, so a daylight-saving change neither repeats nor skips a day.
class BrnCalendar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++ by the dialog that shows it")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(ListModel* days READ daysModel CONSTANT)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)

public:
    static constexpr int kCellCount = 42;
    using RangeCallback = std::function<void(QDate start, QDate end)>;

    explicit BrnCalendar(QObject* parent = nullptr);

    // Runs when a range is complete (every second tap), with start ≤ end.
    void setOnRangeChosen(RangeCallback callback) { m_onRange = std::move(callback); }
    // Shows the month of this date.
    void showMonthOf(const QDate& date);

    QDate currentDate() const { return m_currentDate; }
    QDate minDate() const { return m_minDate; }
    QDate maxDate() const { return m_maxDate; }
    std::optional<QDate> startDate() const { return m_start; }
    std::optional<QDate> endDate() const { return m_end; }
    const std::vector<CalendarDay>& days() const { return m_days.items(); }
    // The cell showing this date; -1 when the grid does not show it.
    int indexOf(const QDate& date) const;

    QString title() const;
    bool previousEnabled() const { return isIconEnable(true); }
    bool nextEnabled() const { return isIconEnable(false); }
    ListModel* daysModel() { return &m_days; }
    static QStringList weekdayNames();

    Q_INVOKABLE void tapDay(int index);
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();

Q_SIGNALS:
    void changed();
    void rangeChosen(QDate start, QDate end);

private:
    // The 42 days from the Sunday on or before the 1st of this date's month.
    void setListOfMonthDate(const QDate& date);
    bool isIconEnable(bool previous) const;
    void onRangeDateClick(const QDate& tapped);
    void redraw();

    QDate m_currentDate;
    const QDate m_minDate{1970, 1, 1};
    const QDate m_maxDate{2100, 1, 1};
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    RecordList<CalendarDay> m_days;
    RangeCallback m_onRange;
};
