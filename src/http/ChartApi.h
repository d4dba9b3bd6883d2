#pragma once

#include "HttpApi.h"

// The service's statistics calls.
class ChartApi {
public:
    // GET "/charts/hotGoods?limit=5", "/charts/chartByHour", "/charts/getWholeChart": sent without waiting;
    // the answers go to the callbacks while the context lives.
    static void hotGoods(const QObject* context, HttpApi::Success success, HttpApi::Fail fail);
    static void chartByHour(const QObject* context, HttpApi::Success success, HttpApi::Fail fail);
    static void wholeChart(const QObject* context, HttpApi::Success success, HttpApi::Fail fail);
    // GET "/charts/groupByProd?days=<days>".
    static QCoro::Task<ApiReply> groupByProd(int days);
    // GET "/ai/advice/stream?sentence=…" in stream mode; the sentence is encoded whole, so "+&#/" arrive.
    static QCoro::Task<QNetworkReply*> adviceStream(QString sentence, HttpApi::Fail fail);
    static QString advicePath(const QString& sentence);
};
