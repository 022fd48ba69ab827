// Scrolling the real library shelf (tiles with made covers, statuses and formats) and a grid of
// store cards (covers, titles, authors, prices), each 300 books, page by page in its scroll view,
// against painting the same tiles and cards straight into an image of the view's size without the
// screen around them. Rounds alternate; prints the goals and the spread of the time per page and
// of the paired ratios; exits 1 when a median misses.

#include "await.h"
#include "bench_goals.h"
#include "fake_service.h"
#include "screen_fixture.h"
#include "screens/library/library_tile.h"
#include "screens/library_screen.h"
#include "screens/store/store_book_card.h"
#include "screens/store/store_grid.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <vector>

using namespace mivo;
using namespace mivo::test;

namespace {

constexpr int books = 300;
constexpr QSize viewSize(1200, 800);
constexpr int rounds = 7;
// A page scrolled and drawn within one frame of a 60 Hz display.
constexpr double frameMs = 16;

QJsonObject libraryBook(int i) {
    return QJsonObject{{"id", QStringLiteral("b%1").arg(i)},
                       {"title", QStringLiteral("اتاق سرخ، جلد %1").arg(i + 1)},
                       {"author", "August Strindberg"},
                       {"formats", QJsonArray{"pdf", "epub"}},
                       {"page_count", 320 + i}};
}

QList<LibraryBook> library() {
    QList<LibraryBook> shelf;
    for (int i = 0; i < books; ++i)
        shelf.append(LibraryBook::fromJson(libraryBook(i)));
    return shelf;
}

// Signs the fixture's client in, as a sign-in stores the tokens.
struct ApiAccess : CoreApi {
    static void signIn(CoreApi& api) {
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// The service the library screen asks when it opens: the same books, no reading states, no
// highlights.
FakeReply libraryService(const FakeRequest& request) {
    if (request.path().endsWith("/me/library")) {
        QJsonArray items;
        for (int i = 0; i < books; ++i)
            items.append(QJsonObject{{"book", libraryBook(i)}});
        return FakeReply::json(QJsonObject{{"items", items}});
    }
    return FakeReply::json(QJsonObject{{"items", QJsonArray()}, {"position", QJsonValue()}});
}

QList<StoreBook> storeBooks() {
    QList<StoreBook> shelf;
    for (int i = 0; i < books; ++i)
        shelf.append(StoreBook::fromJson(
            QJsonObject{{"id", QStringLiteral("s%1").arg(i)},
                        {"slug", QStringLiteral("the-red-room-%1").arg(i)},
                        {"title", QStringLiteral("اتاق سرخ %1").arg(i + 1)},
                        {"title_en", QStringLiteral("The Red Room %1").arg(i + 1)},
                        {"author", "August Strindberg"},
                        {"language", "sv"},
                        {"formats", QJsonArray{"pdf", "epub"}},
                        {"list_price", QJsonObject{{"toman", 120000}}},
                        {"price", QJsonObject{{"toman", i % 3 ? 120000 : 96000}}},
                        {"on_sale", i % 3 == 0},
                        {"featured", i % 10 == 0}}));
    return shelf;
}

// Every page of the scroll view in turn: scrolled to, then the whole window drawn.
qint64 scrolled(QWidget& window, MivoScrollView& view, QImage& target, int& pages) {
    QScrollBar* bar = view.verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    pages = 0;
    for (int at = 0; at <= bar->maximum(); at += view.viewport()->height()) {
        bar->setValue(at);
        window.render(&target);
        ++pages;
    }
    bar->setValue(0);
    return timer.nsecsElapsed();
}

// The same pages, each drawn as the parts seen through the view's viewport and nothing else.
qint64 straight(MivoScrollView& view, const QList<QWidget*>& parts, QImage& target) {
    QWidget* content = view.widget();
    const int height = view.viewport()->height();
    QElapsedTimer timer;
    timer.start();
    for (int at = 0; at <= view.verticalScrollBar()->maximum(); at += height) {
        target.fill(MivoColors::ink);
        QPainter painter(&target);
        const QRect seen(0, at, content->width(), height);
        for (QWidget* part : parts) {
            const QRect box(part->mapTo(content, QPoint()), part->size());
            if (box.intersects(seen))
                part->render(&painter, box.topLeft() - seen.topLeft(), QRegion(),
                             QWidget::DrawChildren);
        }
    }
    return timer.nsecsElapsed();
}

void measure(bench::Goals& goals, const QString& subject, QWidget& window, MivoScrollView& view,
             const QList<QWidget*>& parts) {
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    int pages = 0;
    scrolled(window, view, target, pages); // warms the caches of both
    straight(view, parts, target);
    std::vector<double> perPage;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const auto [inView, alone] = bench::inTurn(
            round, [&] { return scrolled(window, view, target, pages); },
            [&] { return straight(view, parts, target); });
        perPage.push_back(inView / 1e6 / pages);
        ratios.push_back(double(inView) / double(alone));
    }
    std::printf("%s: %lld parts over %d pages of %dx%d\n", qPrintable(subject),
                qlonglong(parts.size()), pages, window.width(), window.height());
    goals.atMost("page scrolled and drawn", subject, perPage, frameMs, "ms");
    goals.atMost("scrolled in the screen / parts drawn alone", subject, ratios, 1.5);
}

// Turns the event loop until `done` holds, for at most ten seconds.
template <typename Done>
bool settle(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

template <typename Part>
QList<QWidget*> widgets(const QList<Part*>& parts) {
    return {parts.begin(), parts.end()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bench::Goals goals;
    {
        FakeService service;
        service.setFallback(libraryService);
        ScreenFixture fixture({.library = library(), .service = service.baseUrl()});
        ApiAccess::signIn(fixture.api);
        auto* screen = fixture.make<LibraryScreen>();
        fixture.show(viewSize);
        settle([screen] { return screen->tiles().size() == books; });
        auto* view = screen->findChild<MivoScrollView*>();
        if (!view || screen->tiles().size() != books) {
            std::printf("the library screen did not show its %d tiles\n", books);
            return 1;
        }
        measure(goals, QStringLiteral("library"), fixture.window, *view, widgets(screen->tiles()));
    }
    {
        ScreenFixture fixture;
        // The grid is made in place under the window, which provides the scopes its cards read.
        auto* content = new QWidget;
        auto* view = fixture.make<MivoScrollView>(content);
        auto* grid = new StoreGrid(storeBooks(), content);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(grid);
        fixture.show(viewSize);
        settle([grid] { return grid->cards().size() == books; });
        if (grid->cards().size() != books) {
            std::printf("the store grid did not show its %d cards\n", books);
            return 1;
        }
        measure(goals, QStringLiteral("store"), fixture.window, *view, widgets(grid->cards()));
    }
    return goals.exitCode();
}
