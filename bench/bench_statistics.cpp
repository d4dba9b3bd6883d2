// Reads an advice stream of 6,000 characters in 3-byte chunks, and paints a line chart of 24 points (one an
// hour, with points, texts and a selection) into an image.
#include "components/kit/BrnBrokenLineModel.h"
#include "components/kit/BrnLinePainter.h"
#include "pages/chart/AdviceStreamReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<qreal> values;
    for (int hour = 0; hour < 24; ++hour) {
        values.append(20 + (hour * 37) % 90);
    }
    BrnBrokenLineModel model;
    model.setSeries({BrnBrokenLineModel::makeSeries(values)});
    const QSizeF size(960, 240);
    model.touchAt(QPointF(size.width() * 12 / 23, 100), size);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> micros;
    for (int run = 0; run < 250; ++run) {
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::white);
        QPainter painter(&image);
        BrnLinePainter::paintTo(painter, size, model);
        painter.end();
        micros.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    // The first runs warm the font caches.
    micros.erase(micros.begin(), micros.begin() + 50);
    std::nth_element(micros.begin(), micros.begin() + long(micros.size() / 2), micros.end());
    std::printf("line_paint_us: %.1f us\n", micros[micros.size() / 2]);

    // The stream as the service sends it: "data: " pieces of 1–6 characters, cut every 3 bytes.
    QByteArray stream;
    const QString advice = QString(6000, QChar(0x5EFA));
    for (qsizetype at = 0, i = 0; at < advice.size(); ++i) {
        const qsizetype size = std::min<qsizetype>(1 + i % 6, advice.size() - at);
        stream += "data: " + advice.mid(at, size).toUtf8();
        at += size;
    }
    std::vector<double> perChunk;
    for (int run = 0; run < 5; ++run) {
        AdviceStreamReader reader;
        QElapsedTimer timer;
        timer.start();
        qsizetype chunks = 0;
        for (qsizetype at = 0; at < stream.size(); at += 3, ++chunks) {
            reader.feed(stream.mid(at, 3));
        }
        reader.finish();
        perChunk.push_back(double(timer.nsecsElapsed()) / 1e3 / double(chunks));
    }
    std::sort(perChunk.begin(), perChunk.end());
    std::printf("advice_read_us_per_chunk: %.2f us\n", perChunk[perChunk.size() / 2]);

    // What the advice area does on every chunk: the whole Markdown laid out again at its width.
    QString markdown = QStringLiteral("## 今日经营建议\n\n");
    while (markdown.size() < 6000) {
        markdown +=
            QStringLiteral("- 主推热销菜品「红烧牛肉面」，午市、晚市高峰前备足食材，缩短出餐时间。\n");
    }
    std::vector<double> layouts;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer timer;
        timer.start();
        QTextDocument document;
        document.setTextWidth(700);
        document.setMarkdown(markdown);
        document.size();  // lays it out
        layouts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(layouts.begin(), layouts.end());
    std::printf("advice_markdown_ms: %.2f ms\n", layouts[layouts.size() / 2]);
    return 0;
}
