/*
 * Supplies the shared working state with the named roles its views read, and carries out the
 * operations on that state which span several fields or lists. The RecordRoles functions each
 * build a table of role names and small functions that turn a record into a QVariant, and the
 * constructor hands these tables to the list models. From then on the views reach the records
 * through the roles, while the end of a session puts fields and lists back to their starting
 * values in one pass. The two table lists may rest on one vector of records, which both the reset
 * and the table edit take into account.
 */
#include "LayoutState.h"

#include "Session.h"
#include "models/OrderCodes.h"
#include "utils/AppConfig.h"
#include "utils/StatusTagColor.h"

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}
// An absent value becomes an invalid QVariant, which QML sees as undefined, so a view can tell it
// from a text that is present but empty.
QVariant text(const std::optional<std::string>& value) {
    return value ? QVariant(QString::fromStdString(*value)) : QVariant();
}

}  // namespace

namespace RecordRoles {

std::vector<ProductList::Role> product() {
    return {
        {"ind", [](const Product& p) { return QVariant::fromValue(p.ind); }},
        {"goodsName", [](const Product& p) { return text(p.goodsName); }},
        {"goodsPic", [](const Product& p) { return text(p.goodsPic); }},
        // The picture the tile loads: resized by the image host, or the placeholder.
        {"picture",
         [](const Product& p) {
             // The suffix is added to the address as it stands: "a.png" becomes
             // "a.png?x-oss-process=image/resize,w_200/quality,q_80". The goodsPic role keeps the
             // plain address.
             return QVariant(p.goodsPic ? QString::fromStdString(*p.goodsPic) +
                                              QStringLiteral("?x-oss-process=image/resize,w_200/quality,q_80")
                                        : AppConfig::placeholderPicture());
         }},
        {"shownName",
         [](const Product& p) {
             return QVariant(p.goodsName ? QString::fromStdString(*p.goodsName) : QStringLiteral("无菜名"));
         }},
        {"sellPrice",
         [](const Product& p) {
             // Without a default SKU there is no value, rather than a price of zero that would
             // look real.
             return p.defaultSku ? QVariant(text(numberText(p.defaultSku->sellPrice))) : QVariant();
         }},
        {"memberPrice", [](const Product& p) {
             return p.defaultSku ? QVariant(text(numberText(p.defaultSku->memberPrice))) : QVariant();
         }}};
}

std::vector<CategoryList::Role> category() {
    return {{"id", [](const ProductCategory& c) { return QVariant(text(c.id)); }},
            {"name", [](const ProductCategory& c) { return QVariant(text(c.name)); }}};
}

std::vector<AreaList::Role> area() {
    return {{"ind", [](const TableArea& a) { return QVariant::fromValue(a.ind); }},
            {"areaName", [](const TableArea& a) { return QVariant(text(a.areaName)); }}};
}

std::vector<TableList::Role> table() {
    return {{"tableInd", [](const TableStatus& t) { return QVariant::fromValue(t.tableInd); }},
            {"tableName", [](const TableStatus& t) { return QVariant(text(t.tableName)); }},
            {"areaInd", [](const TableStatus& t) { return QVariant::fromValue(t.areaInd); }},
            {"tableStatus", [](const TableStatus& t) { return text(t.tableStatus); }},
            {"merOrderNo", [](const TableStatus& t) { return text(t.merOrderNo); }},
            {"userNum",
             [](const TableStatus& t) { return t.userNum ? QVariant::fromValue(*t.userNum) : QVariant(); }}};
}

// tableText turns to ext3 only when the table's name is absent; a name that is present but empty
// is kept.
std::vector<OrderList::Role> order() {
    return {
        {"merOrderNo", [](const OrderInf& o) { return text(o.merOrderNo); }},
        {"orderAmt",
         [](const OrderInf& o) { return o.orderAmt ? QVariant(text(numberText(*o.orderAmt))) : QVariant(); }},
        {"payStatus", [](const OrderInf& o) { return text(o.payStatus); }},
        {"tableName", [](const OrderInf& o) { return text(o.tableName); }},
        {"createdTime", [](const OrderInf& o) { return text(o.createdTime); }},
        // The history's cells, worked out for the rows in sight only.
        {"kindText", [](const OrderInf& o) { return text(OrderCodes::orderKind(o.orderWindDesc)); }},
        {"tableText", [](const OrderInf& o) { return text(o.tableName ? o.tableName : o.ext3); }},
        {"createdText", [](const OrderInf& o) { return text(OrderCodes::listTime(o.createdTime)); }},
        {"paidText",
         [](const OrderInf& o) {
             // Any status but paid gives an empty text. For a paid order the date and time are
             // joined before formatting, and a missing half counts as empty.
             if (o.payStatus != PayStatus::kPaid) {
                 return QString();
             }
             return text(OrderCodes::listTime(o.payDate.value_or("") + o.payTime.value_or("")));
         }},
        {"tagText",
         [](const OrderInf& o) {
             return text(OrderCodes::orderListTag(o.payStatus, o.payType, o.refundSta).text);
         }},
        {"tagSecond",
         [](const OrderInf& o) {
             return text(OrderCodes::orderListTag(o.payStatus, o.payType, o.refundSta).secondText);
         }},
        {"tagColor",
         [](const OrderInf& o) {
             // The text, the second text and the colour come from the same call with the same
             // three fields, so they agree with each other. Change the arguments in all three
             // roles together.
             return QVariant(
                 statusTagColor(OrderCodes::orderListTag(o.payStatus, o.payType, o.refundSta).role));
         }},
        {"payTypeText", [](const OrderInf& o) { return text(OrderCodes::payTypeLabel(o.payType)); }},
        {"amountText", [](const OrderInf& o) {
             // A missing amount reads "-" here, while the orderAmt role above leaves it without a
             // value.
             return o.orderAmt ? text(OrderCodes::amountText(*o.orderAmt)) : QStringLiteral("-");
         }}};
}

std::vector<PayChannelList::Role> payChannel() {
    return {{"channelCd", [](const PaymentTypeChannel& c) { return text(c.channelCd); }},
            {"channelName", [](const PaymentTypeChannel& c) { return text(c.channelName); }}};
}

}  // namespace RecordRoles

// Both table lists get the same roles, so a view written for one can show the other.
LayoutState::LayoutState(QObject* parent)
    : QObject(parent),
      m_goodsList(RecordRoles::product()),
      m_categoryList(RecordRoles::category()),
      m_areaList(RecordRoles::area()),
      m_tableList(RecordRoles::table()),
      m_displayTableList(RecordRoles::table()),
      m_orderList(RecordRoles::order()),
      m_payChannelList(RecordRoles::payChannel()) {
    // Until the first load: one placeholder category.
    m_categoryList.edit().push_back(ProductCategory{"id", Num::ofInt(1), ""});
    // The slot takes no argument, so the reason is dropped: logout, expiry, a new login and a mode
    // change all reset alike.
    connect(&Session::instance(), &Session::ended, this, &LayoutState::resetSession);
}

void LayoutState::resetSession() {
    setIsLocked(false);
    // An invalid time stands for data from the service, which makes offlineDataText empty.
    setOfflineData(QDateTime());
    setPages({});  // before the index: no page reacts to being shown on the way
    setMenuIndex(0);
    setShowProductPicture(true);
    setCurrentTable(TableStatus::empty());
    setCurrentOrder(OrderInf{});
    setOrderPaging(OrderPaging{});
    setStoreConfig(StoreConfig{});
    setUserInfo(UserInfo::empty());
    m_goodsList.share(std::make_shared<std::vector<Product>>());
    // The same single entry the constructor puts in, so the category list is not empty after a
    // reset either.
    m_categoryList.assign({ProductCategory{"id", Num::ofInt(1), ""}});
    m_areaList.assign({});
    // One empty vector serves both table lists, so editTable finds them shared until one of them
    // is given other records.
    auto noTables = std::make_shared<std::vector<TableStatus>>();
    m_tableList.share(noTables);
    m_displayTableList.share(noTables);
    m_orderList.assign({});
    m_payChannelList.assign({});
}

// Keeps the order of m_pages, because menuIndex counts positions in it. The kinds go out as plain
// ints for QML.
QVariantList LayoutState::pageList() const {
    QVariantList list;
    for (const PageKind::Kind kind : m_pages) {
        list.append(int(kind));
    }
    return list;
}

QString LayoutState::cashierMode() const {
    return m_storeConfig.cashierMode ? QString::fromStdString(*m_storeConfig.cashierMode) : QString();
}

// The change may run more than once, on separate copies of the record, so it should depend only on
// the record it is given. Each record with that number is changed; an unknown number changes
// nothing, though the views are still refreshed. The current table is a field of its own and is
// not touched here.
void LayoutState::editTable(int64_t tableInd, const std::function<void(TableStatus&)>& change) {
    const auto apply = [&](TableList& list) {
        for (TableStatus& table : list.edit()) {
            if (table.tableInd == tableInd) {
                change(table);
            }
        }
    };
    apply(m_tableList);
    // With a shared vector a second pass would change the same record again: a change adding one
    // guest to 3 would end at 5 instead of 4.
    if (m_displayTableList.shared() != m_tableList.shared()) {
        apply(m_displayTableList);
    }
    // Each model has its own views, so both are refreshed even when they share the records.
    m_tableList.refresh();
    m_displayTableList.refresh();
}
