/*
 * Turns each statistics question into a GET through HttpApi. The three chart calls return at once
 * and answer through callbacks tied to the context object, while the two coroutines hand their
 * outcome to whoever awaits them.
 */
#include "ChartApi.h"

#include <QUrl>

void ChartApi::hotGoods(const QObject* context, HttpApi::Success success, HttpApi::Fail fail) {
    HttpApi::send(context, Method::get, QStringLiteral("/charts/hotGoods?limit=5"), std::nullopt,
                  std::move(success), std::move(fail));
}

void ChartApi::chartByHour(const QObject* context, HttpApi::Success success, HttpApi::Fail fail) {
    HttpApi::send(context, Method::get, QStringLiteral("/charts/chartByHour"), std::nullopt,
                  std::move(success), std::move(fail));
}

void ChartApi::wholeChart(const QObject* context, HttpApi::Success success, HttpApi::Fail fail) {
    HttpApi::send(context, Method::get, QStringLiteral("/charts/getWholeChart"), std::nullopt,
                  std::move(success), std::move(fail));
}

QCoro::Task<ApiReply> ChartApi::groupByProd(int days) {
    // The path is a named local moved into the call, as HttpApi requires for coroutine arguments.
    QString path = QStringLiteral("/charts/groupByProd?days=") + QString::number(days);
    co_return co_await HttpApi::call(Method::get, std::move(path));
}

QString ChartApi::advicePath(const QString& sentence) {
    // Percent-encoding yields plain ASCII, so fromLatin1 loses nothing: "a&b" goes out as "a%26b"
    // and stays one parameter value.
    return QStringLiteral("/ai/advice/stream?sentence=") +
           QString::fromLatin1(QUrl::toPercentEncoding(sentence));
}

QCoro::Task<QNetworkReply*> ChartApi::adviceStream(QString sentence, HttpApi::Fail fail) {
    QString path = advicePath(sentence);
    co_return co_await HttpApi::requestStream(Method::get, std::move(path), std::nullopt, {},
                                              std::move(fail));
}
