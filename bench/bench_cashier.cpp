// The quick cashier with the large store's catalogue: switching category tabs, and adding a line to a
// 200-line cart with the totals recomputed.
#include "DemoData.h"
#include "FiguresOut.h"
#include "core/base/Navigator.h"
#include "core/base/Registry.h"
#include "core/error/ErrorHelper.h"
#include "core/support/Log.h"
#include "flows/Cart.h"
#include "pages/snake/SnakeLogic.h"
#include "pages/snake/SnakeState.h"
#include "session/LayoutState.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Runs without the service: the catalogue is generated in memory, serialised and parsed back into
// the records the program's lists hold. Then changeCategory is timed over the tabs and addProduct
// on a filled cart, and the figures are printed once standard output is handed back by FiguresOut.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    // --huge-store: the scale measurement's 100,000 dishes instead of the large store's 20,000.
    const bool huge = app.arguments().contains(QStringLiteral("--huge-store"));
    const StoreShape& shape = huge ? DemoData::kHuge : DemoData::kLarge;
    QTemporaryDir dir;
    Log::setFilePath(dir.filePath(QStringLiteral("app_log.log")));
    FiguresOut figures;

    Registry& registry = Registry::instance();
    // The hook drops the callback it is given, so work put off until after a frame does not run
    // here and does not enter the timings.
    registry.setAfterNextFrame([](std::function<void()>) {});
    LayoutState* layout = registry.create<LayoutState>();
    SnakeState* snake = registry.create<SnakeState>();
    // Cart is built on the SnakeState made just before it, so the state has to exist first.
    registry.create<Cart>(*snake);
    SnakeLogic* logic = registry.create<SnakeLogic>();
    Navigator::instance().setRoutes({{QStringLiteral("/layout"), {}}});
    Navigator::instance().replaceAll(QStringLiteral("/layout"));

    const QByteArray catalogue = QJsonDocument(DemoData::products(shape)).toJson(QJsonDocument::Compact);
    const QByteArray categories = QJsonDocument(DemoData::categories(shape)).toJson(QJsonDocument::Compact);
    simdjson::dom::parser parser;
    // One vector behind a shared pointer serves both lists. It also keeps the dish reference taken
    // further down valid.
    auto products = std::make_shared<std::vector<Product>>(
        readList<Product>(parseJsonText(parser, catalogue.toStdString(), "catalogue"), "goods"));
    layout->goodsList().share(products);
    snake->productList().share(products);
    simdjson::dom::parser categoryParser;
    layout->categoryList().assign(readList<ProductCategory>(
        parseJsonText(categoryParser, categories.toStdString(), "categories"), "categories"));

    // Every tab once, three rounds.
    QStringList tabs{QStringLiteral("all"), QStringLiteral("recommend")};
    for (const ProductCategory& category : layout->categoryList().items()) {
        tabs.append(QString::fromStdString(category.id));
    }
    double switchTotal = 0;
    double switchWorst = 0;
    int switches = 0;
    for (int round = 0; round < 3; ++round) {
        for (const QString& tab : tabs) {
            QElapsedTimer timer;
            timer.start();
            logic->changeCategory(tab);
            const double ms = timer.nsecsElapsed() / 1e6;
            switchTotal += ms;
            switchWorst = std::max(switchWorst, ms);
            ++switches;
        }
    }

    // A 200-line cart.
    logic->changeCategory(QStringLiteral("all"));
    // at() throws when the catalogue has fewer than five dishes, so a broken catalogue ends the
    // run here.
    const Product& dish = products->at(4);
    for (int i = 0; i < 200; ++i) {
        logic->addProduct(dish);
    }
    // Rounds of ten adds one after another, as at the counter; between rounds the cart goes back to its
    // 200 lines, untimed.
    const std::vector<CartProduct> base = snake->cartList().items();
    Cart& cart = registry.get<Cart>();
    const int rounds = 200;
    const int addsPerRound = 10;
    const int adds = rounds * addsPerRound;
    qint64 addNs = 0;
    for (int round = 0; round < rounds; ++round) {
        snake->cartList().assign(base);
        // Totals are brought in line with the restored cart outside the timer, so the first timed
        // add of a round starts like the others.
        cart.refreshPrice();
        for (int i = 0; i < addsPerRound; ++i) {
            QElapsedTimer timer;
            timer.start();
            logic->addProduct(dish);
            addNs += timer.nsecsElapsed();
        }
    }

    figures.show();
    std::printf("catalogue_dishes: %zu dishes\n", products->size());
    std::printf("category_switch_ms: %.3f ms\n", switchTotal / switches);
    std::printf("category_switch_worst_ms: %.3f ms\n", switchWorst);
    // Nanoseconds to microseconds, then per add: 30,000,000 ns over the 2,000 adds print as 15.0
    // us.
    std::printf("cart_add_reprice_us: %.1f us\n", addNs / 1e3 / adds);
    // Emptied while the application object and the temporary folder are still there, since both
    // are destroyed after this line.
    registry.clear();
    return 0;
}
