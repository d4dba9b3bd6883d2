/*
 * Shows one month as a grid of 42 dated cells and turns taps on them into a start and an end day.
 * A change of month sets m_currentDate first and then calls setListOfMonthDate, which fills in the
 * dates and ends in redraw; redraw derives the cell flags from m_currentDate, the range and the
 * clock. A tap takes the same path, then onRangeDateClick updates the range and redraws again. The
 * range is kept apart from the grid, so it survives a change of month.
 */
#include "BrnCalendar.h"

#include "core/support/Clock.h"

#include <utility>

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QDate firstOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

std::vector<RecordList<CalendarDay>::Role> dayRoles() {
    return {
        {"text", [](const CalendarDay& d) { return QVariant(twoDigits(d.date.day())); }},
        {"inMonth", [](const CalendarDay& d) { return QVariant(d.inMonth); }},
        {"selected", [](const CalendarDay& d) { return QVariant(d.selected); }},
        {"inRange", [](const CalendarDay& d) { return QVariant(d.inRange); }},
        {"band", [](const CalendarDay& d) { return QVariant(d.band); }},
        {"bandLeftRounded", [](const CalendarDay& d) { return QVariant(d.bandLeftRounded); }},
        {"bandRightRounded", [](const CalendarDay& d) { return QVariant(d.bandRightRounded); }},
        {"today", [](const CalendarDay& d) { return QVariant(d.today); }},
        {"accessibleName",
         [](const CalendarDay& d) {
             return QVariant(
                 QStringLiteral("%1年%2月%3日").arg(d.date.year()).arg(d.date.month()).arg(d.date.day()));
         }},
    };
}

}  // namespace

BrnCalendar::BrnCalendar(QObject* parent) : QObject(parent), m_days(dayRoles()) {
    m_currentDate = Clock::now().date();
    setListOfMonthDate(m_currentDate);
}

void BrnCalendar::showMonthOf(const QDate& date) {
    if (!date.isValid()) {
        return;
    }
    m_currentDate = date;
    setListOfMonthDate(date);
}

int BrnCalendar::indexOf(const QDate& date) const {
    const auto& items = m_days.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].date == date) {
            return int(i);
        }
    }
    return -1;
}

QString BrnCalendar::title() const {
    return QStringLiteral("%1年%2月")
        .arg(m_currentDate.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(m_currentDate.month()));
}

QStringList BrnCalendar::weekdayNames() {
    return {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
            QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
}

void BrnCalendar::tapDay(int index) {
    if (index < 0 || index >= int(m_days.items().size())) {
        return;
    }
    // Copied before the grid is rebuilt, since afterwards the same index can hold another date.
    // Cells outside the allowed dates, such as 31 December 1969, are shown but do nothing when
    // tapped.
    const QDate tapped = m_days.items()[size_t(index)].date;
    if (tapped < m_minDate || tapped > m_maxDate) {
        return;
    }
    // A grey day of a neighbouring month shows that month.
    m_currentDate = tapped;
    setListOfMonthDate(tapped);
    onRangeDateClick(tapped);
}

void BrnCalendar::previousMonth() {
    if (!previousEnabled()) {
        return;
    }
    m_currentDate = firstOfMonth(m_currentDate).addDays(-1);
    setListOfMonthDate(m_currentDate);
}

void BrnCalendar::nextMonth() {
    if (!nextEnabled()) {
        return;
    }
    // Steps from the 1st, which exists in every month, then moves to the month's last day, where
    // previousMonth lands too: 31 January gives 1 February, then 28 or 29 February.
    const QDate following = firstOfMonth(m_currentDate).addMonths(1);
    m_currentDate = QDate(following.year(), following.month(), following.daysInMonth());
    setListOfMonthDate(m_currentDate);
}

void BrnCalendar::setListOfMonthDate(const QDate& date) {
    const QDate lastOfPrevious = firstOfMonth(date).addDays(-1);
    // Weeks start on Sunday: days of the previous month fill the first row up to the 1st.
    const int before = (lastOfPrevious.dayOfWeek() + 1) % 7;
    // Qt counts Monday as 1 and Sunday as 7. If the previous month ends on a Wednesday (3), before
    // is 4 and the grid starts three days earlier, on Sunday; if it ends on a Saturday, before is
    // 0 and the grid starts on the 1st.
    const QDate first = lastOfPrevious.addDays(1 - before);
    std::vector<CalendarDay> days(kCellCount);
    for (int i = 0; i < kCellCount; ++i) {
        days[size_t(i)].date = first.addDays(i);
    }
    // With an unchanged row count, the dataChanged sent by redraw is enough to update the view; a
    // different count, as on the first fill, needs refresh.
    const bool sameCount = m_days.items().size() == days.size();
    m_days.edit() = std::move(days);
    if (!sameCount) {
        m_days.refresh();
    }
    redraw();
}

bool BrnCalendar::isIconEnable(bool previous) const {
    const auto& items = m_days.items();
    if (items.empty()) {
        return false;
    }
    if (previous) {
        const QDate f = items.front().date;
        return !(f.year() < m_minDate.year() ||
                 (f.year() == m_minDate.year() && m_minDate.month() >= f.month() &&
                  m_currentDate.month() == m_minDate.month()));
    }
    // The last cell lies beyond the shown month, so it cannot decide alone: in December 2099 it is
    // already in January 2100, yet next stays enabled because the shown month is 12, not 1.
    const QDate l = items.back().date;
    return !(l.year() > m_maxDate.year() || (l.year() == m_maxDate.year() && l.month() >= m_maxDate.month() &&
                                             m_currentDate.month() == m_maxDate.month()));
}

void BrnCalendar::onRangeDateClick(const QDate& tapped) {
    // Both empty or both set means a new range begins. Tapping the 10th, then the 5th gives 5 to
    // 10 after the swap; a third tap on the 7th leaves only a start.
    if (m_start.has_value() == m_end.has_value()) {
        m_start = tapped;
        m_end.reset();
    } else if (m_start) {
        m_end = tapped;
    } else {
        m_start = tapped;
    }
    if (m_start && m_end && *m_end < *m_start) {
        std::swap(m_start, m_end);
    }
    redraw();
    if (m_start && m_end) {
        // Local copies keep the signal's dates equal to the callback's, even if the callback
        // changes the range.
        const QDate start = *m_start;
        const QDate end = *m_end;
        if (m_onRange) {
            m_onRange(start, end);
        }
        Q_EMIT rangeChosen(start, end);
    }
}

void BrnCalendar::redraw() {
    const QDate today = Clock::now().date();
    // The same day tapped twice is a complete range and is reported, but gets no band. An empty
    // optional equals no date, so the comparisons below need no check for a missing start or end.
    const bool range = m_start && m_end && *m_start < *m_end;
    for (CalendarDay& day : m_days.edit()) {
        const QDate& d = day.date;
        day.inMonth = d.year() == m_currentDate.year() && d.month() == m_currentDate.month() &&
                      d >= m_minDate && d <= m_maxDate;
        day.selected = d == m_start || d == m_end;
        day.inRange = range && d > *m_start && d < *m_end;
        day.band = day.inRange || (range && day.selected);
        // The band's ends: the chosen days, and the row's edges where it wraps.
        day.bandLeftRounded = day.band && (d == m_start || d.dayOfWeek() == Qt::Sunday);
        day.bandRightRounded = day.band && (d == m_end || d.dayOfWeek() == Qt::Saturday);
        day.today = d == today;
    }
    const int rows = m_days.count();
    if (rows > 0) {
        Q_EMIT m_days.dataChanged(m_days.index(0), m_days.index(rows - 1));
    }
    Q_EMIT changed();
}
