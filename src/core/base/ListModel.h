#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A list the views bind to. Lists are changed in place or replaced, then refreshed: the views rebuild.
class ListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    virtual int count() const = 0;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : count();
    }
    // Tells the views that the list changed.
    void refresh() {
        beginResetModel();
        endResetModel();
        Q_EMIT countChanged();
        Q_EMIT refreshed();
    }
    // Tells the views that one row's values changed: the other rows' delegates stay.
    void refreshRow(int row) {
        if (row >= 0 && row < count()) {
            Q_EMIT dataChanged(index(row), index(row));
            Q_EMIT refreshed();
        }
    }

Q_SIGNALS:
    void countChanged();
    // The contents changed: after a refresh or a row-level change.
    void refreshed();
};

// A list of records; two lists may share one list object (the catalogue and the cashier's products).
template <class T>
class RecordList : public ListModel {
public:
    using Items = std::vector<T>;
    using Role = std::pair<QByteArray, std::function<QVariant(const T&)>>;

    explicit RecordList(std::vector<Role> roles, QObject* parent = nullptr)
        : ListModel(parent), m_roles(std::move(roles)), m_items(std::make_shared<Items>()) {}

    const Items& items() const { return *m_items; }
    // For changes in place; refresh() afterwards.
    Items& edit() {
        ++m_generation;
        return *m_items;
    }
    // Changes with every edit(), append, removal and replacement: figures kept beside the list know
    // whether the list is still the one they were made from.
    quint64 generation() const { return m_generation; }

    // Row-level changes are told to this model's views only: not for a list object shared with another.
    // One row added at the end, told to the views as an insertion.
    void append(T item) {
        const int row = count();
        beginInsertRows({}, row, row);
        m_items->push_back(std::move(item));
        ++m_generation;
        endInsertRows();
        Q_EMIT countChanged();
        Q_EMIT refreshed();
    }
    // One row taken out, told to the views as a removal.
    void removeAt(int row) {
        if (row < 0 || row >= count()) {
            return;
        }
        beginRemoveRows({}, row, row);
        m_items->erase(m_items->begin() + row);
        ++m_generation;
        endRemoveRows();
        Q_EMIT countChanged();
        Q_EMIT refreshed();
    }
    const std::shared_ptr<Items>& shared() const { return m_items; }
    // Takes another list object (shared, not copied) and refreshes.
    void share(std::shared_ptr<Items> items) {
        m_items = items ? std::move(items) : std::make_shared<Items>();
        ++m_generation;
        refresh();
    }
    // Replaces the contents of the present list object and refreshes.
    void assign(Items items) {
        *m_items = std::move(items);
        ++m_generation;
        refresh();
    }

    int count() const override { return int(m_items->size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        const int at = role - Qt::UserRole;
        if (row < 0 || row >= count() || at < 0 || at >= int(m_roles.size())) {
            return {};
        }
        return m_roles[size_t(at)].second((*m_items)[size_t(row)]);
    }
    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (size_t i = 0; i < m_roles.size(); ++i) {
            names.insert(Qt::UserRole + int(i), m_roles[i].first);
        }
        return names;
    }

private:
    std::vector<Role> m_roles;
    std::shared_ptr<Items> m_items;
    quint64 m_generation = 0;
};
