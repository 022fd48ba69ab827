/*
 * Drives the store's home page through its visible states, links, carousel and keyboard order,
 * with no server behind it. Small builders make books, categories and whole homes. StorePage puts
 * one of these into a CannedStore before it builds the screen, so a test can check the page at
 * once, while tests that need a real load start without a home or drop the one they had. Carousel
 * tests move time by hand through an AnimationClock instead of waiting. A function ending in _data
 * supplies the rows for the test of the same name, which reads them with QFETCH.
 */
#include "animation_clock.h"
#include "app/mivo_links.h"
#include "app/mivo_screen.h"
#include "app/store_controller.h"
#include "app/store_scope.h"
#include "await.h"
#include "focus_guard.h"
#include "language_tables.h"
#include "screen_fixture.h"
#include "screens/store/category_tile.h"
#include "screens/store/store_hero.h"
#include "screens/store/store_pill.h"
#include "screens/store/store_shelf.h"
#include "screens/store_screen.h"
#include "services/transport_exception.h"
#include "settle.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QJsonArray>
#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// The id also feeds the slug and the title, so book("h1") can be recognised by the address
// /store/book/slug-h1. The list price stays above the price even when onSale is false, so only the
// flag tells the two kinds of book apart.
StoreBook book(const QString& id, bool onSale = false) {
    return StoreBook::fromJson(QJsonObject{{"id", id},
                                           {"slug", u"slug-"_s + id},
                                           {"title", u"Book "_s + id},
                                           {"author", "Anna Lind"},
                                           {"price", QJsonObject{{"toman", 40000}}},
                                           {"list_price", QJsonObject{{"toman", 50000}}},
                                           {"on_sale", onSale}});
}

// One slug serves as id and as both names, so the category reads the same in either interface
// language and its link can be predicted from it.
StoreCategory category(const QString& slug) {
    return StoreCategory::fromJson(
        QJsonObject{{"id", slug}, {"slug", slug}, {"name_fa", slug}, {"name_en", slug}});
}

// Numbering starts at 1: books("h", 3) gives h1, h2 and h3. A count of 0 gives an empty list,
// which fullShelves(0) uses to leave the featured query without books.
QList<StoreBook> books(const QString& prefix, int count) {
    QList<StoreBook> list;
    for (int i = 1; i <= count; ++i)
        list.append(book(prefix + QString::number(i)));
    return list;
}

// A home with every shelf filled; the carousel shows the featured query's books.
StoreHome::Shelves fullShelves(int featured = 3) {
    // Other tests count on these sizes: two categories make two topic tiles and, after the three
    // fixed quick links, pills 3 and 4. No moreLike books are set, so that shelf is absent unless
    // a row adds it.
    return {.categories = {category("novels"), category("travel")},
            .sale = {book("s1", true)},
            .best = books("b", 2),
            .newest = books("n", 2),
            .free = books("f", 1),
            .featuredQuery = books("h", featured)};
}

// Stores tokens as a sign-in does, so the canned client's requests carry them.
struct ApiAccess : CoreApi {
    // The member pointer is named through ApiAccess because C++ lets a derived class reach a
    // protected member only through its own type. The resulting pointer still belongs to CoreApi,
    // so it can be applied to the fixture's plain CoreApi object.
    static void signIn(CoreApi& api) {
        await((api.*(&ApiAccess::_saveTokens))(
            QJsonObject{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    }
};

// A store whose home state a test sets by hand.
class CannedStore : public StoreController {
public:
    using StoreController::StoreController;

    // Replaces the whole load state, then emits changed() last so that listeners see home, error
    // and loading flag agree. Passing nullopt leaves no home, no error and no load running, which
    // is the state in which the screen starts a load of its own.
    void setHome(std::optional<StoreHome> home) {
        _home = std::move(home);
        _homeError = nullptr;
        _homeLoading = false;
        emit changed();
    }
    // Leaves _home untouched, so a home set earlier is still held beside the new error.
    // failureReplacesTheShelvesShown() depends on that pairing.
    void fail() {
        _homeError = std::make_exception_ptr(
            TransportException(QNetworkReply::ConnectionRefusedError, u"refused"_s));
        _homeLoading = false;
        emit changed();
    }
};

// Owns everything one test needs around a StoreScreen. The fixture owns the store; the store and
// screen members are plain pointers for the test's use and must not be deleted.
struct StorePage {
    ScreenFixture fixture;
    CannedStore* store;
    StoreScreen* screen = nullptr;

    // Order matters here. The sign-in comes first so that requests carry tokens, and the store is
    // provided on the window before the screen is made. With shelves given, the home is also set
    // before the screen exists, so the screen finds it ready; with nullopt nothing is set and the
    // screen begins a first load.
    explicit StorePage(std::optional<StoreHome::Shelves> shelves, QSize size = QSize(1280, 800),
                       Qt::LayoutDirection direction = Qt::RightToLeft) {
        ApiAccess::signIn(fixture.api);
        auto canned = std::make_unique<CannedStore>(*fixture.session);
        // The pointer is taken before the move empties canned. Moving a unique_ptr does not move
        // the object it owns, so store stays valid for as long as the fixture keeps it.
        store = canned.get();
        fixture.store = std::move(canned);
        StoreScope::provide(&fixture.window, store);
        if (shelves)
            store->setHome(StoreHome(*shelves));
        fixture.setDirection(direction);
        fixture.router->go(MivoLinks::store());
        screen = fixture.make<StoreScreen>();
        fixture.show(size);
    }

    ~StorePage() {
        // A destructor's body runs before the members are destroyed, so the API and the store
        // still exist while the last replies come in.
        settle([this] { return noOutstandingReply(fixture.api); }, "the store's requests to end");
    }

    // The cast gives null when the frame's body is any other widget, and the pointer is then read
    // as false.
    bool spinnerShown() const { return qobject_cast<MivoLoading*>(screen->frame()->body()); }
    QString text(const char* key, const AppStrings::Values& values = {}) const {
        return persian().text(QLatin1String(key), values);
    }
    // The shelves that take room, by title.
    QStringList shelfTitles() const {
        QStringList titles;
        // A shelf without a title is passed over, so the result holds just the shelves on show, in
        // page order. sections() compares that order as well as the texts.
        for (StoreShelf* shelf : screen->shelves()) {
            if (shelf->title())
                titles << shelf->title()->findChild<DirectedText*>()->text();
        }
        return titles;
    }
};

} // namespace

// Makes the type known to Qt's meta-type system, through which the "shelves" column of
// sections_data() carries its values. The macro belongs at global scope, hence its place after the
// unnamed namespace.
Q_DECLARE_METATYPE(StoreHome::Shelves)

class TestStoreScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, even when a check failed and
    // returned early. The motion setting outlives a page, so without the reset the reduced row of
    // carouselMovesOrJumps() would leak into later tests.
    void cleanup() { MivoMotion::setReduced(false); }

    void firstVisitWaitsThenShowsFailure() {
        // Nothing listens where the canned client sends: the first load fails.
        StorePage page(std::nullopt);
        // Building the page was enough to start the load: no event has been waited for yet, and
        // the refresh button is already disabled while it runs.
        QVERIFY(page.store->homeLoading());
        QVERIFY(page.spinnerShown());
        QVERIFY(!page.screen->refreshButton()->isEnabled());
        settle([&] { return page.store->homeError() != nullptr; }, "the failed load");
        QVERIFY(page.screen->notice());
        QVERIFY(page.screen->notice()->isError());
        QVERIFY(page.screen->searchField()); // the field stays usable
        QVERIFY(page.screen->refreshButton()->isEnabled());

        // "tryAgain" forces a new load: the spinner until it ends.
        page.screen->noticeLink()->activate();
        QVERIFY(page.store->homeLoading());
        // The store reports loading as soon as the link is activated, but the spinner is waited
        // for, because the screen need not have redrawn itself by then.
        settle([&] { return page.spinnerShown(); }, "the spinner of the new load");
        settle([&] { return page.store->homeError() != nullptr; }, "the second failure");
        QVERIFY(page.screen->notice());
    }

    void sections_data() {
        QTest::addColumn<StoreHome::Shelves>("shelves");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("hero");
        QTest::addColumn<int>("topics");
        QTest::addColumn<QStringList>("titles");
        const auto t = [](const char* key, const AppStrings::Values& values = {}) {
            return persian().text(QLatin1String(key), values);
        };
        // The columns after the shelves are: empty card shown, carousel shown, number of topic
        // tiles, and shelf titles from top to bottom.
        QTest::newRow("every shelf") << fullShelves() << false << true << 2
                                     << QStringList{t("storeOffers"), t("storeBestSellers"),
                                                    t("storeNewArrivals"), t("storeFreeShelf")};
        // Featured books alone do not make a home. The page counts as empty and shows no carousel,
        // although three books are there for one.
        StoreHome::Shelves onlyFeatured{.featuredQuery = books("h", 3)};
        QTest::newRow("only a featured query")
            << onlyFeatured << true << false << 0 << QStringList{};
        // The extra shelf carries the owned book's title in its own and stands second, between the
        // offers and the best sellers.
        StoreHome::Shelves moreLike = fullShelves();
        moreLike.moreLike = books("m", 2);
        moreLike.moreLikeTitle = u"Lagom"_s;
        QTest::newRow("more like an owned book")
            << moreLike << false << true << 2
            << QStringList{t("storeOffers"), t("storeMoreLike", {{"title", u"Lagom"_s}}),
                           t("storeBestSellers"), t("storeNewArrivals"), t("storeFreeShelf")};
        // fullShelves(0) empties the featured query, and the two clear() calls take away the topic
        // tiles and the offers shelf. The carousel is still expected.
        StoreHome::Shelves bare = fullShelves(0);
        bare.categories.clear();
        bare.sale.clear();
        // The carousel then takes its books from the shelves.
        QTest::newRow("no sale, categories or featured query")
            << bare << false << true << 0
            << QStringList{t("storeBestSellers"), t("storeNewArrivals"), t("storeFreeShelf")};
    }

    void sections() {
        QFETCH(StoreHome::Shelves, shelves);
        QFETCH(bool, empty);
        QFETCH(bool, hero);
        QFETCH(int, topics);
        QFETCH(QStringList, titles);
        StorePage page(shelves);
        QCOMPARE(page.screen->emptyCard() != nullptr, empty);
        QCOMPARE(page.screen->hero() != nullptr, hero);
        QCOMPARE(page.screen->topics().size(), topics);
        QCOMPARE(page.shelfTitles(), titles);
        // The button to the whole list and the empty card exclude each other, so one column
        // decides both checks.
        QCOMPARE(page.screen->allBooksButton() != nullptr, !empty);
    }

    void failureReplacesTheShelvesShown() {
        StorePage page(fullShelves());
        QVERIFY(!page.screen->shelves().isEmpty());
        page.store->fail(); // a forced refresh that failed: the old home is still held
        // Home and error are both set at this point, so the screen has to let the error win. If it
        // looked at the home first, the old shelves and carousel would stay.
        QVERIFY(page.store->home());
        QVERIFY(page.screen->notice());
        QVERIFY(page.screen->shelves().isEmpty());
        QVERIFY(!page.screen->hero());
    }

    void droppedHomeLoadsAgain() {
        StorePage page(fullShelves());
        page.store->setHome(std::nullopt); // after a purchase
        QVERIFY(page.spinnerShown());
        // The spinner is already up while the store is still idle, which shows that the load is
        // started later and not from within the changed() emission. The settle() below then waits
        // for it to begin.
        QVERIFY(!page.store->homeLoading()); // not inside the notification
        settle([&] { return page.store->homeLoading(); }, "the new load");
        settle([&] { return page.store->homeError() != nullptr; }, "its end");
    }

    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("uri");
        // Outer blanks are dropped and the inner one becomes a plus sign: "  red fox " gives
        // q=red+fox. Text that is blank throughout leads nowhere, so the address stays /store.
        QTest::newRow("trimmed") << u"  red fox "_s << u"/store/books?q=red+fox"_s;
        QTest::newRow("blanks only") << u"   "_s << u"/store"_s;
        // The three signs have a meaning of their own in an address. Left as they are, & would
        // begin a second parameter and # a fragment; encoded they become %26 and %23, and =
        // becomes %3D.
        QTest::newRow("odd characters") << u"a&b=c#"_s << u"/store/books?q=a%26b%3Dc%23"_s;
    }

    void search() {
        QFETCH(QString, typed);
        QFETCH(QString, uri);
        StorePage page(fullShelves());
        MivoSearchField* field = page.screen->searchField();
        field->setText(typed);
        QTest::keyClick(field->editor(), Qt::Key_Return);
        QCOMPARE(page.fixture.uri(), uri);
        QCOMPARE(field->text(), typed); // the search leaves the field as it was
    }

    void linksLeadToTheirLists_data() {
        QTest::addColumn<int>("pill");
        QTest::addColumn<QString>("uri");
        QTest::newRow("offers") << 0 << u"/store/books?sale=1&sort=biggest_discount"_s;
        QTest::newRow("free") << 1 << u"/store/books?free=1"_s;
        QTest::newRow("best sellers") << 2 << u"/store/books?sort=best_selling"_s;
        // Pills 0 to 2 are the fixed links and the categories follow in order, so 4 is the second
        // category, "travel".
        QTest::newRow("a category") << 4 << u"/store/books?category=travel"_s;
    }

    void linksLeadToTheirLists() {
        QFETCH(int, pill);
        QFETCH(QString, uri);
        StorePage page(fullShelves());
        const QList<StorePill*> pills = page.screen->quickLinks();
        QCOMPARE(pills.size(), 5);
        pills[pill]->activate();
        QCOMPARE(page.fixture.uri(), uri);
    }

    void seeAllAndTheWholeList() {
        StorePage page(fullShelves());
        QStringList targets;
        for (StoreShelf* shelf : page.screen->shelves()) {
            // Each round goes back to the store first, so the address read after seeAll() comes
            // from this shelf and not from the one before.
            page.fixture.router->go(MivoLinks::store());
            emit shelf->seeAll();
            targets << page.fixture.uri();
        }
        QCOMPARE(targets, (QStringList{u"/store/books?sale=1&sort=biggest_discount"_s,
                                       u"/store/books?sort=best_selling"_s,
                                       u"/store/books?sort=newest"_s, u"/store/books?free=1"_s}));
        page.fixture.router->go(MivoLinks::store());
        page.screen->allBooksButton()->activate();
        QCOMPARE(page.fixture.uri(), u"/store/books"_s);
        page.screen->hero()->slides().constFirst()->activate();
        QCOMPARE(page.fixture.uri(), u"/store/book/slug-h1"_s);
    }

    void carouselAdvancesAndPausesWhileHeld() {
        // The clock is declared before the page, so it is destroyed after it and is there for the
        // page's whole life.
        AnimationClock clock;
        StorePage page(fullShelves(3));
        MivoMotion::setReduced(false);
        StoreHero* hero = page.screen->hero();
        QCOMPARE(hero->dots().size(), 3);
        // 6999 ms and then 1 ms pin the period to exactly 7000 ms: a step that came early would
        // fail the first check, a late one the second.
        clock.advance(std::chrono::milliseconds(6999));
        QCOMPARE(hero->index(), 0);
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(hero->index(), 1);
        clock.advance(std::chrono::milliseconds(7000));
        QCOMPARE(hero->index(), 2);
        clock.advance(std::chrono::milliseconds(7000));
        QCOMPARE(hero->index(), 0); // 21 s: round to the first again

        // Held: no step however long; let go: a full period again.
        StoreHeroSlide* slide = hero->slides().constFirst();
        // The press comes 3000 ms into a period. After the release the carousel needs 6999 + 1 ms
        // once more; had the earlier 3000 ms counted, it would have moved after 4000.
        clock.advance(std::chrono::milliseconds(3000));
        QTest::mousePress(slide, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!hero->isAdvancing());
        clock.advance(std::chrono::milliseconds(20000));
        QCOMPARE(hero->index(), 0);
        QTest::mouseRelease(slide, Qt::LeftButton, {}, QPoint(20, 20));
        QCoreApplication::processEvents();
        QVERIFY(hero->isAdvancing());
        clock.advance(std::chrono::milliseconds(6999));
        QCOMPARE(hero->index(), 0);
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(hero->index(), 1);
    }

    void carouselMovesOrJumps_data() {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("animated") << false;
        QTest::newRow("reduced motion") << true;
    }

    void carouselMovesOrJumps() {
        QFETCH(bool, reduced);
        AnimationClock clock;
        StorePage page(fullShelves(2), QSize(1280, 800), Qt::LeftToRight);
        MivoMotion::setReduced(reduced);
        StoreHero* hero = page.screen->hero();
        StoreHeroSlide* second = hero->slides().at(1);
        // Left to right is chosen so that the waiting page lies at a positive x, one carousel
        // width to the right.
        QCOMPARE(second->x(), hero->width());
        clock.advance(std::chrono::milliseconds(StoreHero::advanceMilliseconds));
        QCOMPARE(hero->index(), 1);
        // The step has just begun, so 100 ms leaves the animated page between its start and 0. The
        // further 420 ms below bring the total to 520, past the end of the slide.
        clock.advance(std::chrono::milliseconds(100));
        // Under reduced motion the page is there at once; otherwise on its way for 420 ms.
        QCOMPARE(second->x() == 0, reduced);
        clock.advance(std::chrono::milliseconds(StoreHero::slideMilliseconds));
        QCOMPARE(second->x(), 0);
    }

    void carouselForKeyboardAndScreenReaders_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        // What a dot is heard as, its page's place and the count in the interface's digits.
        QTest::addColumn<QStringList>("dotNames");
        QTest::newRow("Persian") << Qt::RightToLeft
                                 << QStringList{"اسلاید ۱ از ۳", "اسلاید ۲ از ۳", "اسلاید ۳ از ۳"};
        QTest::newRow("English") << Qt::LeftToRight
                                 << QStringList{"Slide 1 of 3", "Slide 2 of 3", "Slide 3 of 3"};
    }

    void carouselForKeyboardAndScreenReaders() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QStringList, dotNames);
        AnimationClock clock;
        StorePage page(fullShelves(3), QSize(1280, 800), direction);
        StoreHero* hero = page.screen->hero();
        const QList<StoreHeroSlide*> slides = hero->slides();
        // The first and the last page are tried, so the selected dot and the Tab stop have to move
        // together with the page.
        for (int shown : {0, 2}) {
            hero->goTo(shown, 0);
            clock.advance(std::chrono::milliseconds(StoreHero::slideMilliseconds));
            QCOMPARE(hero->index(), shown);
            // Each dot is heard as the slide it shows, of how many (not the book's name a second
            // time after its page), the one of the page shown selected.
            const QList<MivoPressable*> dots = hero->dots();
            QCOMPARE(dots.size(), slides.size());
            for (int i = 0; i < dots.size(); ++i) {
                QAccessibleInterface* dot = QAccessible::queryAccessibleInterface(dots[i]);
                QCOMPARE(dot->text(QAccessible::Name), dotNames[i]);
                QCOMPARE(dot->state().selected, i == shown);
            }
            // Tab reaches the page shown, not those out of sight beside it.
            QList<QWidget*> reached;
            // The carousel may have stops besides its slides, such as the dots. These are filtered
            // out so that the comparison speaks of slides alone.
            for (QWidget* stop : mivoTabStops(hero)) {
                if (slides.contains(stop))
                    reached << stop;
            }
            QCOMPARE(reached, QList<QWidget*>{slides[shown]});
        }
    }

    void carouselKeepsTheKeyboardInSight_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("fa wide") << QSize(1200, 800) << Qt::RightToLeft;
        QTest::newRow("en wide") << QSize(1200, 800) << Qt::LeftToRight;
        QTest::newRow("fa narrow") << QSize(420, 800) << Qt::RightToLeft;
        QTest::newRow("en narrow") << QSize(420, 800) << Qt::LeftToRight;
    }

    // Tab through the page while the carousel would move on by itself: every stop of the carousel
    // that holds the keyboard lies in its view, through every period and after a swipe; once the
    // keyboard has gone on, the carousel moves on again.
    void carouselKeepsTheKeyboardInSight() {
        QFETCH(QSize, size);
        QFETCH(Qt::LayoutDirection, direction);
        AnimationClock clock;
        StorePage page(fullShelves(3), size, direction);
        MivoMotion::setReduced(false);
        StoreHero* hero = page.screen->hero();
        const QList<StoreHeroSlide*> slides = hero->slides();
        const auto focus = [&] { return page.fixture.window.focusWidget(); };
        const auto inCarousel = [&] { return focus() && hero->isAncestorOf(focus()); };
        // The whole rectangle of the focused widget must lie inside the carousel; one that is
        // partly cut off fails.
        const auto focusInSight = [&] {
            const QRect box(focus()->mapTo(hero, QPoint(0, 0)), focus()->size());
            return hero->rect().contains(box);
        };
        // The first advance triggers the step, if one is due, and the second lets its slide
        // finish, so positions are checked at rest and not on the way.
        const auto wait = [&] {
            clock.advance(std::chrono::milliseconds(StoreHero::advanceMilliseconds));
            clock.advance(std::chrono::milliseconds(StoreHero::slideMilliseconds));
        };

        page.screen->searchField()->editor()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> reached;
        // Stops before the carousel are skipped, and the loop ends at the first stop after it. The
        // limit of 40 presses keeps the test from running on if Tab never gets there or never
        // leaves.
        for (int press = 0; press < 40 && (reached.isEmpty() || inCarousel()); ++press) {
            QTest::keyClick(focus(), Qt::Key_Tab);
            if (!inCarousel())
                continue;
            reached << focus();
            // At each stop as many periods pass as there are slides. A carousel that went on
            // moving would have shown every page by then and carried the focused one out of view.
            for (int period = 0; period < slides.size(); ++period) {
                QVERIFY2(focusInSight(),
                         qPrintable(u"stop %1, period %2"_s.arg(reached.size()).arg(period)));
                wait();
            }
        }
        QVERIFY(reached.contains(slides[hero->index()]));

        // Swiped under the keyboard, the carousel hands the keyboard to the page it shows.
        slides[hero->index()]->setFocus(Qt::TabFocusReason);
        // The clock ran only while the keyboard was inside the carousel, so the page shown is
        // still the first. The swipe goes one page on, to index 1, and the focus must follow it to
        // slides[1].
        emit slides[hero->index()]->swiped(true);
        clock.advance(std::chrono::milliseconds(StoreHero::slideMilliseconds));
        QCOMPARE(hero->index(), 1);
        QCOMPARE(focus(), slides[1]);
        QVERIFY(focusInSight());

        page.screen->searchField()->editor()->setFocus(Qt::TabFocusReason);
        // Posted events are handled before the check, so the carousel has had the chance to notice
        // that the keyboard left.
        QCoreApplication::processEvents();
        QVERIFY(hero->isAdvancing());
        wait();
        QCOMPARE(hero->index(), 2);
    }

    void pillsReachedByTheKeyboardAreInSight_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("fa narrow") << Qt::RightToLeft;
        QTest::newRow("en narrow") << Qt::LeftToRight;
    }

    // On a narrow page the quick links run past their row: each one Tab reaches scrolls into the
    // row's view, forwards and back.
    void pillsReachedByTheKeyboardAreInSight() {
        QFETCH(Qt::LayoutDirection, direction);
        StoreHome::Shelves shelves = fullShelves();
        // Four categories with long names, after the three fixed links, give seven pills, more
        // than a 420 pixel page can show in one row.
        shelves.categories = {category("graded-stories"), category("everyday-swedish"),
                              category("travel-and-food"), category("grammar-workbooks")};
        StorePage page(shelves, QSize(420, 800), direction);
        const QList<StorePill*> pills = page.screen->quickLinks();
        QCOMPARE(pills.size(), 7);
        const auto focus = [&] { return page.fixture.window.focusWidget(); };
        const auto inSight = [](const StorePill* pill) {
            const QWidget* view = pill->parentWidget()->parentWidget(); // the row's viewport
            const QRect box(pill->mapTo(view, QPoint(0, 0)), pill->size());
            return view->rect().contains(box);
        };
        // Guards the test itself: if the last pill were in view from the start, the loops below
        // would pass without any scrolling.
        QVERIFY(!inSight(pills.last())); // the row runs past the page

        page.screen->searchField()->editor()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < pills.size(); ++i) {
            QTest::keyClick(focus(), Qt::Key_Tab);
            QCOMPARE(focus(), pills[i]);
            QVERIFY2(inSight(pills[i]), qPrintable(QString::number(i)));
        }
        // The first loop leaves the focus on the last pill, index 6, so the first step back must
        // land on index 5.
        for (int i = pills.size() - 2; i >= 0; --i) {
            QTest::keyClick(focus(), Qt::Key_Backtab);
            QCOMPARE(focus(), pills[i]);
            QVERIFY2(inSight(pills[i]), qPrintable(QString::number(i)));
        }
    }

    void oneFeaturedBookStaysPut() {
        AnimationClock clock;
        StorePage page(fullShelves(1));
        MivoMotion::setReduced(false);
        StoreHero* hero = page.screen->hero();
        QCOMPARE(hero->slides().size(), 1);
        QVERIFY(hero->dots().isEmpty());
        QVERIFY(!hero->isAdvancing());
        // 30000 ms is more than four periods of 7000, so a timer left running would have had
        // several chances to act.
        clock.advance(std::chrono::milliseconds(30000));
        QCOMPARE(hero->index(), 0);
    }

    void carouselHeight_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("pageHeight");
        // 639 and 640 stand on either side of the change from the compact to the full height. In
        // the two wider rows the side bar takes some of the width, and the full height must still
        // hold.
        QTest::newRow("639 without the side bar") << 639 << StoreHero::compactHeight;
        QTest::newRow("640 without the side bar") << 640 << StoreHero::fullHeight;
        QTest::newRow("960 less the side bar") << 960 << StoreHero::fullHeight;
        QTest::newRow("1280 less the side bar") << 1280 << StoreHero::fullHeight;
    }

    void carouselHeight() {
        QFETCH(int, windowWidth);
        QFETCH(int, pageHeight);
        StorePage page(fullShelves(), QSize(windowWidth, 800));
        QCOMPARE(page.screen->hero()->pageHeight(), pageHeight);
    }

    void topicColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The widths are tested in pairs on each side of a limit: two columns up to 559, three
        // from 560 to 899, four from 900.
        QTest::newRow("559") << 559 << 2;
        QTest::newRow("560") << 560 << 3;
        QTest::newRow("899") << 899 << 3;
        QTest::newRow("900") << 900 << 4;
    }

    void topicColumns() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(StoreScreen::topicColumns(width), columns);
    }

    void slideChip_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("key");
        const QJsonObject plain{{"id", "x"}, {"title", "X"}};
        QJsonObject sale = plain;
        sale.insert("on_sale", true);
        sale.insert("price", QJsonObject{{"toman", 40000}});
        sale.insert("list_price", QJsonObject{{"toman", 50000}});
        QJsonObject free = plain;
        free.insert("free", true);
        QJsonObject fresh = plain;
        // The present moment is used because a fixed date would grow old and the book would stop
        // counting as new.
        fresh.insert("published_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        QTest::newRow("on sale") << sale << u"storeOff"_s;
        QTest::newRow("free") << free << u"storeFreeTag"_s;
        QTest::newRow("new") << fresh << u"storeNewArrivals"_s;
        QTest::newRow("otherwise") << plain << u"storeBestSellers"_s;
    }

    void slideChip() {
        QFETCH(QJsonObject, json);
        QFETCH(QString, key);
        StorePage page(fullShelves());
        // The slide lives on the stack although it has a parent. Declared after the page, it is
        // destroyed first and leaves its parent's children, so the screen does not delete it a
        // second time.
        StoreHeroSlide slide(StoreBook::fromJson(json), false, page.screen);
        // The 20 is the discount of the sale row: 40000 instead of 50000 saves 10000, which is 20
        // percent.
        QCOMPARE(slide.chipText(), persian().text(key, {{"n", 20}}));
    }

    void looks_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("fa wide") << QSize(1280, 800) << Qt::RightToLeft;
        QTest::newRow("en wide") << QSize(1280, 800) << Qt::LeftToRight;
        QTest::newRow("fa narrow") << QSize(420, 800) << Qt::RightToLeft;
        QTest::newRow("en narrow") << QSize(420, 800) << Qt::LeftToRight;
    }

    void theKeyboardEntersAtTheSearch_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("narrow") << QSize(420, 800);
    }

    // The page is entered at the search, not on the switch to the shelf, where the first Space
    // would leave the store.
    void theKeyboardEntersAtTheSearch() {
        QFETCH(QSize, size);
        StorePage page(fullShelves(), size);
        QCOMPARE(mivoEntryStop(page.screen), page.screen->searchField()->editor());
    }

    // The page in both directions and widths: the switch and the search lead at the start side,
    // the carousel fills the column.
    void looks() {
        QFETCH(QSize, size);
        QFETCH(Qt::LayoutDirection, direction);
        StorePage page(fullShelves(), size, direction);
        StoreHero* hero = page.screen->hero();
        QWidget* column = hero->parentWidget();
        QCOMPARE(hero->width(), column->width());
        MivoButton* all = page.screen->allBooksButton();
        const QRect button = all->geometry();
        // The start side is the right in Persian. QRect::right() is left + width - 1, so a button
        // flush with that edge ends at the parent's width less 1.
        if (direction == Qt::RightToLeft)
            QCOMPARE(button.right(), all->parentWidget()->width() - 1);
        else
            QCOMPARE(button.left(), 0);
        // Setting the variable is enough, whatever its value. save() creates no folders, so the
        // target folder must exist for the pictures to appear.
        if (qEnvironmentVariableIsSet("MIVO_SHOTS"))
            page.fixture.window.grab().save(
                u"/tmp/storehome/home-%1-%2.png"_s.arg(direction == Qt::RightToLeft ? "fa" : "en")
                    .arg(size.width()));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// here, below the definition it refers to.
MIVO_GUARDED_TEST_MAIN(TestStoreScreen)
#include "tst_store_screen.moc"
