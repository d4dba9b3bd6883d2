// The stand-in's statistics: the day's figures of the caller's store (the administrator's: of all his
// merchant's stores), the seven-day chart, and the business advice streamed piece by piece.
#include "ServiceServer.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace {

const QString kOk = QStringLiteral("操作成功");
const QString kBadParameter = QStringLiteral("参数错误");
constexpr int kLongestSentence = 4000;

// A whole number from 1 to most in the query, or 0.
int queryNumber(const ServiceRequest& request, const QString& key, int most) {
    // At most three digits, so toInt() cannot overflow; a sign, a blank or a missing key fails the
    // match and gives 0. A number above most also becomes 0 instead of being clamped: limit=21
    // against 20 is refused by the caller just like limit=0.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
    const QString text = QUrlQuery(request.url()).queryItemValue(key);
    const int number = digits.match(text).hasMatch() ? text.toInt() : 0;
    return number <= most ? number : 0;
}

// The first dish the page's prompt names: "热销商品：[商品名: <name>, 销量: …".
QString firstDish(const QString& sentence) {
    const QString label = QStringLiteral("商品名: ");
    const qsizetype start = sentence.indexOf(label);
    if (start < 0) {
        return QStringLiteral("招牌菜");
    }
    const qsizetype from = start + label.size();
    // Without the sales label after it, the name runs to the end of the sentence, as mid() takes
    // -1 for the rest.
    const qsizetype end = sentence.indexOf(QStringLiteral(", 销量: "), from);
    const QString name = sentence.mid(from, end < 0 ? -1 : end - from);
    return name.isEmpty() ? QStringLiteral("招牌菜") : name;
}

// The advice as "data: " pieces of 1–6 characters, cut at fixed byte counts that also fall inside a marker
// or a character (the client has to cope with both), then "data: stop" and "data: [DONE]" whole.
QList<QByteArray> adviceChunks(const QString& dish) {
    const QString advice = QStringLiteral(
                               "## 今日经营建议\n\n- 主推热销菜品「%1」，放在菜单和收银台最显眼的位置。\n"
                               "- 午市、晚市高峰前备足「%1」的食材，缩短出餐时间。\n"
                               "- 对比昨日的成功订单，为会员推出搭配套餐或满减活动。\n- "
                               "留意退款订单的原因，及时改进菜品和服务。\n")
                               .arg(dish);
    QStringList characters;  // whole characters, surrogate pairs kept together
    for (qsizetype i = 0; i < advice.size();) {
        // An emoji in the dish name takes two UTF-16 units; split between pieces, each half would
        // be lost in toUtf8().
        const qsizetype width = advice[i].isHighSurrogate() && i + 1 < advice.size() ? 2 : 1;
        characters.append(advice.mid(i, width));
        i += width;
    }
    static const int pieceSizes[] = {3, 1, 5, 2, 6, 4};
    QByteArray body;
    // The pieces follow each other without a line break: the body begins "data: ## data: 今data:
    // 日经营建议". The last piece is whatever is left.
    for (qsizetype at = 0, i = 0; at < characters.size(); ++i) {
        const qsizetype size =
            std::min<qsizetype>(pieceSizes[i % std::size(pieceSizes)], characters.size() - at);
        body += "data: " + characters.mid(at, size).join(QString()).toUtf8();
        at += size;
    }
    static const int chunkSizes[] = {9, 14, 4, 17, 11, 8, 20, 7};
    QList<QByteArray> chunks;
    // Cut over the joined body, regardless of the pieces. The first 9 bytes are exactly "data: ##
    // "; the next 14 take "data: 今" (9 bytes) and then "data:", whose space comes with the third
    // chunk. mid() shortens the last chunk by itself.
    for (qsizetype at = 0, i = 0; at < body.size(); ++i) {
        const int size = chunkSizes[i % std::size(chunkSizes)];
        chunks.append(body.mid(at, size));
        at += size;
    }
    chunks.append("data: stop");
    chunks.append("data: [DONE]");
    return chunks;
}

}  // namespace

void ServiceServer::addChartRoutes() {
    // A user bound to a store gets that one alone; without a storeCd the figures span the
    // merchant's stores, looked up at each request.
    const auto storesOf = [this](const ServiceUser& user) {
        return user.storeCd ? QStringList{*user.storeCd} : m_store.merchantStores(user.merCd);
    };
    // Asked at each request, so a service running past midnight moves on to the new day.
    const auto today = [] { return QDate::currentDate(); };
    on("GET", QStringLiteral("/prod-api/charts/hotGoods"), true, [this, storesOf, today](Call& call) {
        const int limit = queryNumber(call.request, QStringLiteral("limit"), 20);
        if (limit < 1) {
            return envelope(500, kBadParameter);
        }
        return envelope(
            0, kOk,
            m_store.hotGoods(storesOf(*call.user), today().toString(QStringLiteral("yyyyMMdd")), limit));
    });
    on("GET", QStringLiteral("/prod-api/charts/chartByHour"), true, [this, storesOf, today](Call& call) {
        return envelope(
            0, kOk, m_store.salesByHour(storesOf(*call.user), today().toString(QStringLiteral("yyyyMMdd"))));
    });
    on("GET", QStringLiteral("/prod-api/charts/getWholeChart"), true, [this, storesOf, today](Call& call) {
        return envelope(0, kOk, m_store.dayTotals(storesOf(*call.user), call.user->merCd, today()));
    });
    on("GET", QStringLiteral("/prod-api/charts/groupByProd"), true, [this, storesOf, today](Call& call) {
        const int days = queryNumber(call.request, QStringLiteral("days"), 31);
        if (days < 1) {
            return envelope(500, kBadParameter);
        }
        return envelope(0, kOk, m_store.salesByDay(storesOf(*call.user), today(), days));
    });

    on("GET", QStringLiteral("/prod-api/ai/advice/stream"), true, [this](Call& call) {
        const QString sentence =
            QUrlQuery(call.request.url()).queryItemValue(QStringLiteral("sentence"), QUrl::FullyDecoded);
        // Recorded before the length check, so a refused sentence is kept as well.
        m_sentences.append(sentence);
        // Length in code points: an emoji of two UTF-16 units counts once.
        const qsizetype length = sentence.toUcs4().size();
        if (length == 0 || length > kLongestSentence) {
            return envelope(500, kBadParameter);
        }
        Reply reply;
        reply.contentType = "text/event-stream; charset=utf-8";
        reply.chunks = adviceChunks(firstDish(sentence));
        return reply;
    });
}

// Writes the head at once and then one chunk per timer tick, so the call returns before the reply
// is out. A cutAfter from 0 to one less than the number of chunks breaks the reply off after that
// many; a negative or larger value sends it whole.
void ServiceServer::stream(QTcpSocket* socket, const Reply& reply, int cutAfter) {
    // Closed at the end: the next request must not arrive while chunks are still being written.
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                  " OK\r\nContent-Type: " + reply.contentType +
                  "\r\nCache-Control: no-cache\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    const QList<QByteArray> chunks = reply.chunks;
    const bool cut = cutAfter >= 0 && cutAfter < chunks.size();
    const qsizetype count = cut ? cutAfter : chunks.size();
    // Shared because the lambda's captures are const, while the count must go on from tick to
    // tick.
    auto sent = std::make_shared<qsizetype>(0);
    auto* timer = new QTimer(socket);  // goes with the socket when the client leaves
    connect(timer, &QTimer::timeout, socket, [socket, timer, chunks, cut, count, sent] {
        if (*sent < count) {
            const QByteArray& chunk = chunks[*sent];
            // HTTP writes chunk sizes in hexadecimal: 14 bytes go out as "e". An empty chunk would
            // read as the end of the body.
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            if (++*sent < count) {
                return;
            }
        }
        // Reached in the same tick as the last chunk, or at the first tick when the cut is at 0. A
        // cut reply goes without the closing zero chunk, which tells the client it is incomplete;
        // disconnectFromHost() still sends what is buffered.
        timer->stop();
        if (!cut) {
            socket->write("0\r\n\r\n");
        }
        socket->disconnectFromHost();
    });
    timer->start(m_options.adviceIntervalMs);
}
