#pragma once

#include "core/base/ListModel.h"
#include "core/base/Registry.h"
#include "core/base/StateField.h"
#include "models/OrderInf.h"
#include "models/OrderPaging.h"
#include "models/PaymentTypeChannel.h"
#include "models/Product.h"
#include "models/ProductCategory.h"
#include "models/StoreConfig.h"
#include "models/TableArea.h"
#include "models/TableStatus.h"
#include "models/UserInfo.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>

#include <algorithm>
#include <functional>

using ProductList = RecordList<Product>;
using CategoryList = RecordList<ProductCategory>;
using AreaList = RecordList<TableArea>;
using TableList = RecordList<TableStatus>;
using OrderList = RecordList<OrderInf>;
using PayChannelList = RecordList<PaymentTypeChannel>;

// The pages behind the main layout's menu.
class PageKind : public QObject {
    Q_OBJECT
public:
    enum Kind { tableFloor, snake, orderList, dashboard, settings, adminChart };
    Q_ENUM(Kind)
};

// The shared store of working data: the user, the catalogue, the floor, recent orders, the store's
// configuration, and the table and order being served. Lives for the whole run.
// The views see it as the QML singleton LayoutState (pages/layout/LayoutStateQml.h).
class LayoutState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    // The day started from the data kept at this time ("数据 01-04 20:15"); "" when it came from the service.
    Q_PROPERTY(QString offlineDataText READ offlineDataText NOTIFY offlineDataChanged)
    Q_PROPERTY(int menuIndex READ menuIndex NOTIFY menuIndexChanged)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY pageSizeChanged)
    Q_PROPERTY(bool showProductPicture READ showProductPicture NOTIFY showProductPictureChanged)
    Q_PROPERTY(bool windowed READ windowed NOTIFY windowedChanged)
    Q_PROPERTY(QVariantList pages READ pageList NOTIFY pagesChanged)
    Q_PROPERTY(ListModel* goodsList READ goodsListModel CONSTANT)
    Q_PROPERTY(ListModel* categoryList READ categoryListModel CONSTANT)
    Q_PROPERTY(ListModel* areaList READ areaListModel CONSTANT)
    Q_PROPERTY(ListModel* tableList READ tableListModel CONSTANT)
    Q_PROPERTY(ListModel* displayTableList READ displayTableListModel CONSTANT)
    Q_PROPERTY(ListModel* orderList READ orderListModel CONSTANT)
    Q_PROPERTY(ListModel* payChannelList READ payChannelListModel CONSTANT)
    // What the views show of the records.
    Q_PROPERTY(QString userName READ userName NOTIFY userInfoChanged)
    Q_PROPERTY(QString nickName READ nickName NOTIFY userInfoChanged)
    Q_PROPERTY(QString storeCd READ storeCd NOTIFY userInfoChanged)
    Q_PROPERTY(QString cashierMode READ cashierMode NOTIFY storeConfigChanged)
    Q_PROPERTY(QString currentTableName READ currentTableName NOTIFY currentTableChanged)
    // "  (3人)" after the table's name; "" without a number of guests.
    Q_PROPERTY(QString currentTableGuests READ currentTableGuests NOTIFY currentTableChanged)

    PLATTIX_STATE_FIELD(bool, isLocked, setIsLocked) = false;
    PLATTIX_STATE_FIELD(int, menuIndex, setMenuIndex) = 0;
    PLATTIX_STATE_FIELD(int, pageSize, setPageSize) = 10;
    PLATTIX_STATE_FIELD(bool, showProductPicture, setShowProductPicture) = true;
    PLATTIX_STATE_FIELD(bool, windowed, setWindowed) = true;
    PLATTIX_STATE_FIELD(std::vector<PageKind::Kind>, pages, setPages);
    PLATTIX_STATE_FIELD(UserInfo, userInfo, setUserInfo) = UserInfo::empty();
    PLATTIX_STATE_FIELD(TableStatus, currentTable, setCurrentTable) = TableStatus::empty();
    PLATTIX_STATE_FIELD(OrderInf, currentOrder, setCurrentOrder);
    PLATTIX_STATE_FIELD(StoreConfig, storeConfig, setStoreConfig);
    PLATTIX_STATE_FIELD(OrderPaging, orderPaging, setOrderPaging);

public:
    QString offlineDataText() const {
        return m_offlineData.isValid()
                   ? QStringLiteral("数据 ") + m_offlineData.toString(QStringLiteral("MM-dd HH:mm"))
                   : QString();
    }
    // When the day's data is the kept snapshot's (invalid: the service's).
    void setOfflineData(const QDateTime& takenAt) {
        if (m_offlineData != takenAt) {
            m_offlineData = takenAt;
            Q_EMIT offlineDataChanged();
        }
    }
    explicit LayoutState(QObject* parent = nullptr);

    ProductList& goodsList() { return m_goodsList; }
    CategoryList& categoryList() { return m_categoryList; }
    AreaList& areaList() { return m_areaList; }
    TableList& tableList() { return m_tableList; }
    TableList& displayTableList() { return m_displayTableList; }
    OrderList& orderList() { return m_orderList; }
    PayChannelList& payChannelList() { return m_payChannelList; }

    ListModel* goodsListModel() { return &m_goodsList; }
    ListModel* categoryListModel() { return &m_categoryList; }
    ListModel* areaListModel() { return &m_areaList; }
    ListModel* tableListModel() { return &m_tableList; }
    ListModel* displayTableListModel() { return &m_displayTableList; }
    ListModel* orderListModel() { return &m_orderList; }
    ListModel* payChannelListModel() { return &m_payChannelList; }

    QVariantList pageList() const;
    // Whether the layout's page view shows that page now (it follows the menu's index).
    bool shows(PageKind::Kind kind) const {
        if (m_pages.empty()) {
            return false;
        }
        const int last = int(m_pages.size()) - 1;
        return m_pages[size_t(std::max(0, std::min(m_menuIndex, last)))] == kind;
    }
    QString userName() const { return QString::fromStdString(m_userInfo.userName); }
    QString nickName() const { return QString::fromStdString(m_userInfo.nickName); }
    QString storeCd() const { return QString::fromStdString(m_userInfo.storeCd); }
    QString cashierMode() const;
    QString currentTableName() const { return QString::fromStdString(m_currentTable.tableName); }
    QString currentTableGuests() const {
        return m_currentTable.userNum ? QStringLiteral("  (%1人)").arg(*m_currentTable.userNum) : QString();
    }
    // Changes the table of that number in both table lists (once when they share a list) and tells
    // their views.
    void editTable(int64_t tableInd, const std::function<void(TableStatus&)>& change);
    // The current table's record was changed in place.
    void touchCurrentTable() { Q_EMIT currentTableChanged(); }
    // The safe password; absent counts as empty.
    QString safePassword() const { return QString::fromStdString(m_userInfo.ext5.value_or("")); }

Q_SIGNALS:
    void isLockedChanged();
    void offlineDataChanged();
    void menuIndexChanged();
    void pageSizeChanged();
    void showProductPictureChanged();
    void windowedChanged();
    void pagesChanged();
    void userInfoChanged();
    void currentTableChanged();
    void currentOrderChanged();
    void storeConfigChanged();
    void orderPagingChanged();
    // The cashier chose another number of orders per page: the order history reloads with it.
    void pageSizeChosen();

private:
    // What a fresh start has; the window's mode and the page size (a preference of this machine) stay.
    void resetSession();

    QDateTime m_offlineData;

    ProductList m_goodsList;
    CategoryList m_categoryList;
    AreaList m_areaList;
    TableList m_tableList;
    TableList m_displayTableList;
    OrderList m_orderList;
    PayChannelList m_payChannelList;
};

// The roles the views read from each record kind.
namespace RecordRoles {
std::vector<ProductList::Role> product();
std::vector<CategoryList::Role> category();
std::vector<AreaList::Role> area();
std::vector<TableList::Role> table();
std::vector<OrderList::Role> order();
std::vector<PayChannelList::Role> payChannel();
}  // namespace RecordRoles
