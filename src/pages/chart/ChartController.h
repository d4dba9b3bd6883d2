#pragma once

#include "components/shell/RegistrySingleton.h"

#include "ChartState.h"
#include "core/base/Registry.h"

#include <QCoroTask>
#include <QNetworkReply>
#include <QPointer>
#include <QVariantList>

// The statistics page: the day's figures (hot dishes, sales by hour, totals against the day before) and
// the advice the service streams. Lives while the page does; late answers find it gone and do nothing.
class ChartController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered while its page is shown")
    Q_PROPERTY(ListModel* hotGoods READ hotGoodsModel CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY dateChanged)
    // The figures are the service's for today, whatever day the title names.
    Q_PROPERTY(bool notToday READ notToday NOTIFY dateChanged)
    Q_PROPERTY(QStringList figures READ figures NOTIFY figuresChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY figuresChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY figuresChanged)
    Q_PROPERTY(QString amountChange READ amountChange NOTIFY figuresChanged)
    Q_PROPERTY(QString countChange READ countChange NOTIFY figuresChanged)
    // 1 up, -1 down, 0 none.
    Q_PROPERTY(int amountTrend READ amountTrend NOTIFY figuresChanged)
    Q_PROPERTY(int countTrend READ countTrend NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList amtValues READ amtValues NOTIFY hoursChanged)
    Q_PROPERTY(QVariantList countValues READ countValues NOTIFY hoursChanged)
    Q_PROPERTY(QString adviceText READ adviceText NOTIFY adviceTextChanged)
    // The advice as the page renders it: pictures and HTML taken out, so nothing is fetched.
    Q_PROPERTY(QString adviceShown READ adviceShown NOTIFY adviceTextChanged)
    Q_PROPERTY(bool streaming READ streaming NOTIFY streamingChanged)

public:
    ChartController();
    ~ChartController() override;
    void onInit() override;
    void onReady() override;

    ChartState& state() { return m_state; }
    ListModel* hotGoodsModel() { return &m_state.hotGoods(); }
    QString title() const;
    bool notToday() const;
    QStringList figures() const;
    QString amountText() const;
    QString countText() const;
    QString amountChange() const;
    QString countChange() const;
    int amountTrend() const;
    int countTrend() const;
    QVariantList amtValues() const;
    QVariantList countValues() const;
    QString adviceText() const { return m_state.adviceText(); }
    QString adviceShown() const { return shownMarkdown(m_state.adviceText()); }
    // Markdown with its pictures as their alt texts and its HTML tags removed.
    static QString shownMarkdown(const QString& markdown);
    bool streaming() const { return m_stream != nullptr || m_asking; }

    // The three figures, sent one after the other, each applied when it comes.
    Q_INVOKABLE void initData();
    // A figure is on its way.
    bool refreshing() const { return m_hotGoodsOut || m_hoursOut || m_totalsOut; }
    // "点击获取": the advice for today's figures, read as it streams in; one at a time.
    Q_INVOKABLE void generateSuggest();
    QCoro::Task<void> requestAdvice(QString prompt);
    void processStreamResponse(QNetworkReply* stream);
    // Stops reading the advice (the page is left).
    void abortAdvice();
    // "请选择日期": the title's day.
    Q_INVOKABLE int showDatePicker();

    // 24 entries, hours 0–23: the first received entry of each hour, else zeros.
    static std::vector<ChartByHour> fillHours(const std::vector<ChartByHour>& received);
    static QString prompt(const std::vector<HotGoods>& goods, const WholeChart& totals);
    // (today − yesterday) ÷ yesterday × 100 with two decimals and "%"; "-" when yesterday is 0.
    static QString change(double today, double yesterday);
    static int trend(double today, double yesterday);
    static QString realText(double value);

Q_SIGNALS:
    void dateChanged();
    void figuresChanged();
    void hoursChanged();
    void adviceTextChanged();
    void streamingChanged();

private:
    // A figure that did not come: one toast per refresh.
    void failed(quint64 refresh, const QString& message);

    ChartState m_state;
    quint64 m_refresh = 0;
    quint64 m_toasted = 0;
    bool m_hotGoodsOut = false;
    bool m_hoursOut = false;
    bool m_totalsOut = false;
    QPointer<QNetworkReply> m_stream;
    bool m_asking = false;
};

// The statistics controller for the view; a fresh one each time a layout or "/chart" builds the page.
PLATTIX_QML_LINK(ChartLink, ChartController);
