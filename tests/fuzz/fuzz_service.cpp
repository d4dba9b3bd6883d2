// Any request into the stand-in service's routes: a route picked by the first bytes, then any path rest,
// query text and body. Each must get an answer in the service's envelope, and nothing else.
#include "ServiceServer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

ServiceServer* service = nullptr;
QByteArray token;
QList<std::pair<QByteArray, QString>> routes;

QByteArray bearer() {
    return "Bearer " + token;
}

// A JSON answer must be the envelope: an object with a numeric "code".
void checkAnswer(int status, const QByteArray& body) {
    if (status < 200 || status > 599) {
        std::abort();
    }
    if (!body.startsWith('{')) {
        return;  // the phone's binding pages, the advice stream
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("code")).isDouble()) {
        std::fprintf(stderr, "not an envelope: %d %s\n", status, body.left(300).constData());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Both live until the process ends: Qt's own globals go first at exit.
    new QCoreApplication(*argc, *argv);
    ServiceOptions options;
    options.demoPassword = QStringLiteral("fuzz-pass");
    options.payDelayMs = 0;
    service = new ServiceServer(options);
    QString error;
    if (!service->start(&error)) {
        std::abort();
    }
    routes = service->routes();
    const auto [status, body] =
        service->answer(ServiceRequest{"POST",
                                       QUrl(QStringLiteral("http://127.0.0.1/prod-api/user/login")),
                                       {},
                                       {},
                                       QByteArray(R"({"username":"table","password":"fuzz-pass"})")});
    token = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toString().toLatin1();
    if (status != 200 || token.isEmpty()) {
        std::abort();
    }
    return 0;
}

// Byte 0: the route; byte 1: signed in, a request id; then the path rest, query and body, split at the
// first two newlines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || routes.isEmpty()) {
        return 0;
    }
    const auto& [method, prefix] = routes[data[0] % routes.size()];
    const uint8_t flags = data[1];
    const QByteArray rest(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const qsizetype first = rest.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : rest.indexOf('\n', first + 1);
    const QByteArray tail = first < 0 ? rest : rest.left(first);
    const QByteArray query =
        first < 0 ? QByteArray() : rest.mid(first + 1, second < 0 ? -1 : second - first - 1);
    const QByteArray body = second < 0 ? QByteArray() : rest.mid(second + 1);

    QUrl url(QStringLiteral("http://127.0.0.1"));
    // What the HTTP server hands over: a decoded path and a query as sent.
    url.setPath(prefix + (prefix.endsWith(QLatin1Char('/')) ? QString::fromUtf8(tail) : QString()));
    if (!query.isEmpty()) {
        url.setQuery(QString::fromUtf8(query));
    }
    ServiceRequest request{method, url, (flags & 1) ? bearer() : QByteArray(),
                           (flags & 2) ? QByteArray::number(flags) : QByteArray(), body};
    const auto [status, answer] = service->answer(request);
    if (std::getenv("FUZZ_SERVICE_VERBOSE")) {
        std::fprintf(stderr, "%s %s -> %d\n", method.constData(), qPrintable(url.toString()), status);
    }
    checkAnswer(status, answer);
    return 0;
}
