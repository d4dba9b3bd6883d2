// Paints a line chart of 24 points (one a hour, with points, texts and a selection) into an image.
#include "components/kit/BrnBrokenLineModel.h"
#include "components/kit/BrnLinePainter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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
    return 0;
}
