/*
 * Feeds the dashboard page with the day's figures and with advice text that arrives as a stream.
 * initData sends up to three independent requests; each answer is parsed, logged and stored in
 * m_state, whose change signals the controller passes on so that the derived texts can be read
 * again. generateSuggest turns the figures held at that moment into a prompt, requestAdvice waits
 * for the reply, and processStreamResponse runs its bytes through one AdviceStreamReader until the
 * reply finishes or abortAdvice detaches it. Callbacks may come after the page is gone, so the
 * date picker and the coroutine check a QPointer before touching the controller.
 */
#include "ChartController.h"

#include "AdviceStreamReader.h"
#include "components/kit/BrnDatePicker.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Clock.h"
#include "core/support/DateUtil.h"
#include "core/support/Log.h"
#include "http/ChartApi.h"
#include "session/LayoutState.h"
#include "utils/ToastUtil.h"

#include <QNetworkReply>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace {

const QString kFailed = QStringLiteral("统计数据加载失败");
const QString kAdviceBroken = QStringLiteral("经营建议接收中断，请重新获取");

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// All or nothing: absent data and a value that is no array raise the same RecordError, and an
// entry whose fromJson throws discards the entries read before it.
template <class T>
std::vector<T> listOf(const std::optional<JsonElement>& data) {
    std::vector<T> list;
    simdjson::dom::array items;
    if (!data || data->get_array().get(items) != simdjson::SUCCESS) {
        throw RecordError("not a list");
    }
    for (JsonElement item : items) {
        list.push_back(T::fromJson(item));
    }
    return list;
}

}  // namespace

ChartState::ChartState(QObject* parent)
    : QObject(parent),
      m_hotGoods({{"goodsName", [](const HotGoods& g) { return QVariant(qtext(g.goodsName)); }},
                  {"amountText",
                   [](const HotGoods& g) {
                       return QVariant(g.sellAmt ? QStringLiteral("￥") + qtext(numberText(*g.sellAmt))
                                                 : QStringLiteral("--"));
                   }},
                  {"countText",
                   [](const HotGoods& g) {
                       return QVariant(g.sellCount ? QString::number(*g.sellCount) + QStringLiteral("份")
                                                   : QStringLiteral("--"));
                   }},
                  {"ratio", [](const HotGoods& g) {
                       // A missing ratio counts as 0. The finite check is needed because
                       // std::clamp passes NaN through; it also makes an infinite ratio 0 rather
                       // than 1. A ratio of 1.2 becomes 1.
                       const double ratio = g.ratio ? g.ratio->toDouble() : 0.0;
                       return QVariant(std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0.0);
                   }}}) {}

ChartController::ChartController() {
    // Set before the connections below, so this first date raises no dateChanged on the
    // controller.
    m_state.setDate(DateUtil::getNowDateyyyymmddStr());
    connect(&m_state, &ChartState::dateChanged, this, &ChartController::dateChanged);
    connect(&m_state, &ChartState::wholeChartChanged, this, &ChartController::figuresChanged);
    connect(&m_state, &ChartState::chartByHourChanged, this, &ChartController::hoursChanged);
    connect(&m_state, &ChartState::adviceTextChanged, this, &ChartController::adviceTextChanged);
    // Gives the hour charts 24 zero entries until the first answer arrives.
    m_state.setChartByHour(fillHours({}));
}

// The handlers that would delete a running reply are disconnected with the controller, so the
// reply has to be stopped and released here.
ChartController::~ChartController() {
    abortAdvice();
}

void ChartController::onInit() {
    // Another page shown: the advice stops coming.
    LayoutState* layout = Registry::instance().find<LayoutState>();
    if (layout) {
        // With this as context the connection ends with the controller; layout is the sender, so
        // the captured pointer is valid whenever the handler runs.
        connect(layout, &LayoutState::menuIndexChanged, this, [this, layout] {
            if (!layout->shows(PageKind::dashboard)) {
                abortAdvice();
            }
        });
    }
}

void ChartController::onReady() {
    initData();
}

// ---- figures ----

void ChartController::failed(quint64 refresh, const QString& message) {
    // The requests of one refresh share its number, so several failures give one toast: if hours
    // and totals both fail in refresh 4, the first sets m_toasted to 4 and the second returns
    // here.
    if (m_toasted == refresh) {
        return;
    }
    m_toasted = refresh;
    ToastUtil::showFailToast(message.isEmpty() ? kFailed : message);
}

void ChartController::initData() {
    const quint64 refresh = ++m_refresh;
    // A figure already on its way is not asked for again: its answer serves this refresh too.
    const auto ask = [this, refresh](bool& out, auto request, auto apply) {
        if (out) {
            return;
        }
        // Raised before the request goes out; raised afterwards, it could overwrite the reset of a
        // callback that had already run and block this figure for good.
        out = true;
        // out refers to one of the controller's own flags, not to a local, so the callbacks can
        // still reset it after initData has returned.
        request(
            this,
            [this, refresh, &out, apply](std::optional<JsonElement> data) {
                // Lowered before the data is applied, so an answer that fails to parse can be
                // asked for again at the next refresh.
                out = false;
                try {
                    apply(data);
                } catch (const RecordError&) {
                    // Each apply function parses fully before it stores, so after a failure the
                    // earlier figure stays in the state.
                    failed(refresh, kFailed);
                }
            },
            [this, refresh, &out](int, const QString& message) {
                out = false;
                failed(refresh, message);
            });
    };
    ask(m_hotGoodsOut, &ChartApi::hotGoods, [this](const std::optional<JsonElement>& data) {
        std::vector<HotGoods> goods = listOf<HotGoods>(data);
        QStringList texts;
        for (const HotGoods& item : goods) {
            texts.append(qtext(item.toString()));
        }
        Log::d(QStringLiteral("hotGoods: [") + texts.join(QStringLiteral(", ")) + QLatin1Char(']'));
        m_state.hotGoods().assign(std::move(goods));
    });
    ask(m_hoursOut, &ChartApi::chartByHour, [this](const std::optional<JsonElement>& data) {
        std::vector<ChartByHour> hours = fillHours(listOf<ChartByHour>(data));
        QStringList texts;
        for (const ChartByHour& hour : hours) {
            texts.append(qtext(hour.toString()));
        }
        Log::d(QStringLiteral("chartByHour: [") + texts.join(QStringLiteral(", ")) + QLatin1Char(']'));
        m_state.setChartByHour(std::move(hours));
    });
    ask(m_totalsOut, &ChartApi::wholeChart, [this](const std::optional<JsonElement>& data) {
        if (!data) {
            throw RecordError("no totals");
        }
        WholeChart totals = WholeChart::fromJson(*data);
        Log::d(QStringLiteral("wholeChart: ") + qtext(totals.toString()));
        m_state.setWholeChart(totals);
    });
}

// Returns 24 entries in hour order whatever was received. With entries for hours 9 and 13 only,
// the other 22 are zero; of two entries for one hour the first counts, and an hour outside 0 to 23
// is dropped.
std::vector<ChartByHour> ChartController::fillHours(const std::vector<ChartByHour>& received) {
    std::vector<ChartByHour> hours;
    for (int64_t hour = 0; hour < 24; ++hour) {
        const auto found = std::find_if(received.begin(), received.end(),
                                        [hour](const ChartByHour& entry) { return entry.hour == hour; });
        hours.push_back(found != received.end() ? *found : ChartByHour{hour, 0, Num::ofReal(0)});
    }
    return hours;
}

QString ChartController::realText(double value) {
    return qtext(numberText(value));
}

// Percentage change to two decimals: 150 after 120 gives "25.00%", 90 after 120 gives "-25.00%". A
// zero yesterday has no percentage and gives "-", which trend relies on.
QString ChartController::change(double today, double yesterday) {
    if (yesterday == 0) {
        return QStringLiteral("-");
    }
    return QString::number((today - yesterday) / yesterday * 100, 'f', 2) + QLatin1Char('%');
}

// Decided from the rounded text, so the direction agrees with the percentage shown: 100001 after
// 100000 is 0.001 %, reads "0.00%" and counts as unchanged.
int ChartController::trend(double today, double yesterday) {
    const QString text = change(today, yesterday);
    if (text == QLatin1String("-") || text == QLatin1String("0.00%") || text == QLatin1String("-0.00%")) {
        return 0;
    }
    return today > yesterday ? 1 : -1;
}

QString ChartController::title() const {
    return formatAddDivider(m_state.date()) + QStringLiteral("数据");
}

bool ChartController::notToday() const {
    return m_state.date() != Clock::now().date().toString(QStringLiteral("yyyyMMdd"));
}

// The texts carry no keys and are told apart by position alone, so whoever reads the list depends
// on this order.
QStringList ChartController::figures() const {
    const WholeChart& w = m_state.wholeChart();
    return {realText(w.todaySuccessOrderAmt),
            QString::number(w.todaySuccessOrderCount),
            realText(w.refundAmt),
            QString::number(w.refundOrderCount),
            QString::number(w.newMemberCount),
            QString::number(w.totalMemberCount)};
}

QString ChartController::amountText() const {
    return realText(m_state.wholeChart().todaySuccessOrderAmt);
}

QString ChartController::countText() const {
    return QString::number(m_state.wholeChart().todaySuccessOrderCount);
}

QString ChartController::amountChange() const {
    const WholeChart& w = m_state.wholeChart();
    return change(w.todaySuccessOrderAmt, w.yesterdaySuccessOrderAmt);
}

QString ChartController::countChange() const {
    const WholeChart& w = m_state.wholeChart();
    return change(double(w.todaySuccessOrderCount), double(w.yesterdaySuccessOrderCount));
}

int ChartController::amountTrend() const {
    const WholeChart& w = m_state.wholeChart();
    return trend(w.todaySuccessOrderAmt, w.yesterdaySuccessOrderAmt);
}

int ChartController::countTrend() const {
    const WholeChart& w = m_state.wholeChart();
    return trend(double(w.todaySuccessOrderCount), double(w.yesterdaySuccessOrderCount));
}

QVariantList ChartController::amtValues() const {
    QVariantList values;
    // The position in the list is the hour, since both setters in this class pass the hours
    // through fillHours: index 13 is the hour 13.
    for (const ChartByHour& hour : m_state.chartByHour()) {
        values.append(hour.amt.toDouble());
    }
    return values;
}

QVariantList ChartController::countValues() const {
    QVariantList values;
    for (const ChartByHour& hour : m_state.chartByHour()) {
        values.append(double(hour.count));
    }
    return values;
}

// ---- the day of the title ----

int ChartController::showDatePicker() {
    const QDate today = Clock::now().date();
    const QDate shown = QDate::fromString(m_state.date(), QStringLiteral("yyyyMMdd"));
    // The picker's callback can run after the controller is destroyed; the QPointer is null then
    // and the choice is dropped. A chosen day sets only the date that title and notToday read.
    QPointer<ChartController> self(this);
    return BrnDatePicker::show(QStringLiteral("请选择日期"), QDate(2023, 1, 1), today,
                               shown.isValid() ? shown : today, [self](QDate day) {
                                   if (self) {
                                       self->m_state.setDate(DateUtil::getTimeStrFromTimestamp(
                                           QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch()));
                                   }
                               });
}

// ---- advice ----

QString ChartController::shownMarkdown(const QString& markdown) {
    // Keeps a picture's caption and drops its target: "![sales](a.png) up" becomes "sales up".
    static const QRegularExpression picture(QStringLiteral("!\\[([^\\]]*)\\]\\([^)]*\\)"));
    // Matches from a "<" to the next ">", across line breaks too, so "<b>5</b>" leaves "5".
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString shown = markdown;
    shown.replace(picture, QStringLiteral("\\1"));
    shown.remove(tag);
    return shown;
}

// The two parts follow each other without a separator, and no goods give an empty pair of
// brackets.
QString ChartController::prompt(const std::vector<HotGoods>& goods, const WholeChart& totals) {
    QStringList items;
    for (const HotGoods& item : goods) {
        items.append(qtext(item.toString()));
    }
    return QStringLiteral("热销商品：[") + items.join(QStringLiteral(", ")) + QStringLiteral("]经营数据：") +
           qtext(totals.toString());
}

void ChartController::generateSuggest() {
    if (streaming()) {
        return;  // one advice at a time
    }
    Log::d(QStringLiteral("generate suggest"));
    // Uses whatever the state holds now; figures still on their way are not waited for.
    const QString sentence = prompt(m_state.hotGoods().items(), m_state.wholeChart());
    Log::d(QStringLiteral("sentence: ") + sentence);
    Log::d(QStringLiteral("wholeChart:") + qtext(m_state.wholeChart().toString()));
    ErrorHelper::spawn(requestAdvice(sentence), "advice");
}

// The prompt is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's local would dangle after the first suspension.
QCoro::Task<void> ChartController::requestAdvice(QString prompt) {
    // Marks the time in which the reply is awaited and m_stream is still null.
    m_asking = true;
    Q_EMIT streamingChanged();
    QPointer<ChartController> self(this);
    QNetworkReply* stream = co_await ChartApi::adviceStream(
        std::move(prompt), [](int, const QString& message) { ToastUtil::showFailToast(message); });
    // The controller may have been destroyed during the wait, so no member may be touched before
    // this check. A reply that still arrives has no other taker here and is ended and released.
    if (!self) {
        if (stream) {
            stream->abort();
            stream->deleteLater();
        }
        co_return;
    }
    m_asking = false;
    if (stream) {
        processStreamResponse(stream);
    }
    // Sent after the handover, so listeners do not see a gap between m_asking falling and m_stream
    // being set.
    Q_EMIT streamingChanged();
}

void ChartController::processStreamResponse(QNetworkReply* stream) {
    m_stream = stream;
    // Shared by both handlers, because the reader carries characters and markers cut between
    // chunks; it is freed when the last handler holding it goes.
    auto reader = std::make_shared<AdviceStreamReader>();
    reader->onStop = [](const QString& text) { Log::d(text); };
    const auto take = [this, stream, reader] {
        const QString text = reader->feed(stream->readAll());
        if (reader->changed()) {
            m_state.setAdviceText(text);
        }
    };
    connect(stream, &QNetworkReply::readyRead, this, take);
    const auto done = [this, stream, reader, take] {
        // The remaining bytes must be fed before finish, which turns whatever is held back into
        // text: an ending "dat", kept as a possible marker, is then added to the advice.
        take();
        const QString text = reader->finish();
        if (reader->changed()) {
            m_state.setAdviceText(text);
        }
        if (stream->error() != QNetworkReply::NoError) {
            // Broken off on the way: what came stays, and the cashier knows it is not all.
            Log::d(QStringLiteral("advice stream: ") + stream->errorString());
            ToastUtil::showFailToast(kAdviceBroken);
        }
        if (m_stream == stream) {
            m_stream = nullptr;
            Q_EMIT streamingChanged();
        }
        // This can run inside the reply's own finished signal, so the reply must not be deleted on
        // the spot.
        stream->deleteLater();
    };
    connect(stream, &QNetworkReply::finished, this, done);
    // What came with the headers, or the whole of a short answer.
    if (stream->isFinished()) {
        // A reply that finished before the connection was made does not signal it again, so the
        // closing steps are run by hand.
        done();
    } else if (stream->bytesAvailable() > 0) {
        // Bytes already buffered would otherwise wait until the next readyRead or the end.
        take();
    }
}

void ChartController::abortAdvice() {
    if (m_stream) {
        QNetworkReply* stream = m_stream;
        m_stream = nullptr;
        // Must come before abort, which emits finished: done would otherwise run and report the
        // deliberate stop as a broken stream. The advice received so far stays in the state.
        disconnect(stream, nullptr, this, nullptr);
        stream->abort();
        stream->deleteLater();
        Q_EMIT streamingChanged();
    }
}
