/*
 * Holds one chosen day between two bounds for year, month and day columns, and can open itself as
 * an overlay. Each column starts at its first allowed value, so an index is an offset that only
 * fits the lists of the current choice. Index choices go through choose(), which clamps the result
 * and emits changed() if the day differs.
 */
#include "BrnDatePicker.h"

#include "core/base/Navigator.h"

#include <algorithm>

// A last day earlier than the first is raised to it, because std::clamp requires ordered bounds.
// An invalid initial day falls back to the last one.
BrnDatePicker::BrnDatePicker(QDate first, QDate last, QDate initial, QObject* parent)
    : QObject(parent), m_first(first), m_last(std::max(first, last)) {
    m_chosen = std::clamp(initial.isValid() ? initial : m_last, m_first, m_last);
}

int BrnDatePicker::firstMonth() const {
    return m_chosen.year() == m_first.year() ? m_first.month() : 1;
}

int BrnDatePicker::lastMonth() const {
    return m_chosen.year() == m_last.year() ? m_last.month() : 12;
}

int BrnDatePicker::firstDay() const {
    return m_chosen.year() == m_first.year() && m_chosen.month() == m_first.month() ? m_first.day() : 1;
}

int BrnDatePicker::lastDay() const {
    if (m_chosen.year() == m_last.year() && m_chosen.month() == m_last.month()) {
        return m_last.day();
    }
    return QDate(m_chosen.year(), m_chosen.month(), 1).daysInMonth();
}

QStringList BrnDatePicker::years() const {
    QStringList list;
    for (int year = m_first.year(); year <= m_last.year(); ++year) {
        list.append(QString::number(year) + QStringLiteral("年"));
    }
    return list;
}

QStringList BrnDatePicker::months() const {
    QStringList list;
    for (int month = firstMonth(); month <= lastMonth(); ++month) {
        list.append(QString::number(month) + QStringLiteral("月"));
    }
    return list;
}

QStringList BrnDatePicker::days() const {
    QStringList list;
    for (int day = firstDay(); day <= lastDay(); ++day) {
        list.append(QString::number(day) + QStringLiteral("日"));
    }
    return list;
}

void BrnDatePicker::choose(int year, int month, int day) {
    // Keeps the day where the month has it, then holds it inside the bounds.
    const int days = QDate(year, std::clamp(month, 1, 12), 1).daysInMonth();
    // From 31 January 2023, choosing February gives days = 28 and so the 28th. The month is
    // clamped first, as an invalid date has 0 days and would reverse the bounds of the day's
    // clamp.
    const QDate next =
        std::clamp(QDate(year, std::clamp(month, 1, 12), std::clamp(day, 1, days)), m_first, m_last);
    if (next != m_chosen) {
        m_chosen = next;
        Q_EMIT changed();
    }
}

void BrnDatePicker::chooseYear(int index) {
    choose(m_first.year() + index, m_chosen.month(), m_chosen.day());
}

void BrnDatePicker::chooseMonth(int index) {
    // Index 0 is the first month listed: if the range starts in March of the chosen year, index 2
    // means May.
    choose(m_chosen.year(), firstMonth() + index, m_chosen.day());
}

void BrnDatePicker::chooseDay(int index) {
    choose(m_chosen.year(), m_chosen.month(), firstDay() + index);
}

int BrnDatePicker::show(const QString& title, QDate first, QDate last, QDate initial,
                        std::function<void(QDate day)> onConfirm) {
    // Created without a parent; the onClosed handler below releases it.
    auto* picker = new BrnDatePicker(first, last, initial);
    Navigator::Overlay overlay;
    overlay.kind = QStringLiteral("datePicker");
    overlay.props = {{QStringLiteral("title"), title},
                     {QStringLiteral("picker"), QVariant::fromValue<QObject*>(picker)}};
    overlay.barrierDismissible = true;
    overlay.onAction = [picker, onConfirm = std::move(onConfirm)](int id, const QString& action,
                                                                  const QVariant&) {
        // Read before closing, since closing leads to the picker's release.
        const QDate day = picker->chosen();
        Navigator::instance().close(id);
        // Any action closes the overlay, but only "confirm" reports the day.
        if (action == QLatin1String("confirm") && onConfirm) {
            onConfirm(day);
        }
    };
    overlay.onClosed = [picker](const QVariant&) { picker->deleteLater(); };
    return Navigator::instance().showOverlay(std::move(overlay));
}
