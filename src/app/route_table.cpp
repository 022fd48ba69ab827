/*
 * Turns the session's phase and the current URI into the stack of pages to show. buildPages looks
 * at the phase first; only a ready session gets the home page with the pages that readyPages finds
 * for the path, which passes store and course paths on to their own helpers. A page here is a
 * description: a key, a window title, a function that makes the widget and sometimes one that
 * updates an existing widget. Since those functions run after the list is built, they capture
 * copies of what they need. A value taken from the URI goes into either the page's key or its
 * update function, so a new page that reads the URI needs one of the two.
 */
#include "app/route_table.h"

#include "app/account_problem.h"
#include "app/boot_screen.h"
#include "app/mivo_links.h"
#include "app/not_found.h"
#include "app/route_loader_frame.h"
#include "app/route_loader_pages.h"
#include "app/session_scope.h"
#include "app/uri_segments.h"
#include "data/demo_lesson.h"
#include "l10n/app_strings.h"
#include "screens/about_screen.h"
#include "screens/account_screen.h"
#include "screens/badges_screen.h"
#include "screens/billing_screen.h"
#include "screens/course_screen.h"
#include "screens/highlights_screen.h"
#include "screens/home_screen.h"
#include "screens/lesson_player_screen.h"
#include "screens/library_screen.h"
#include "screens/notifications_screen.h"
#include "screens/profile_completion_screen.h"
#include "screens/sign_in_screen.h"
#include "screens/store_book_screen.h"
#include "screens/store_browse_screen.h"
#include "screens/store_cart_screen.h"
#include "screens/store_order_screen.h"
#include "screens/store_orders_screen.h"
#include "screens/store_screen.h"
#include "screens/tutor_practice_screen.h"
#include "screens/tutor_screen.h"
#include "screens/tutor_submission_screen.h"

namespace mivo {

namespace {

using Pages = QList<MivoRoutePage>;
using Make = std::function<QWidget*(QWidget* parent)>;

// Builds the pages of one list: window titles in the interface language, and the few pages that
// read the query.
class Table {
public:
    // Keeps a reference to the strings, so they must outlive the table; the application's name and
    // the URI are copied.
    Table(const AppStrings& strings, const QUrl& uri)
        : _strings(strings)
        , _appName(strings.text(QStringLiteral("appName")))
        , _uri(uri) {}

    // A page titled by the key's text and the application's name.
    MivoRoutePage titled(const QString& key, const QString& titleKey, Make make,
                         std::function<void(QWidget*)> update = {}) const {
        // The update function is given the widget that the make function of the same page built.
        // That is why the updates in this table can cast it straight to their screen's type, and
        // why the two must be changed together.
        return {key, _strings.text(titleKey) + QStringLiteral(" · ") + _appName, std::move(make),
                std::move(update)};
    }
    // A page titled by the application's name alone.
    MivoRoutePage named(const QString& key, Make make,
                        std::function<void(QWidget*)> update = {}) const {
        return {key, _appName, std::move(make), std::move(update)};
    }

    // The query value; none when absent.
    std::optional<QString> query(const char* name) const {
        return MivoLinks::queryValue(_uri, name);
    }
    // For values where an absent parameter and an empty one mean the same.
    QString queryText(const char* name) const { return query(name).value_or(QString()); }

    // Shared by the signed-out and the ready stack. The player gets the built-in demo lesson with
    // no service client and no enrolment, so it can be built without an account.
    MivoRoutePage sample() const {
        return titled(
            QStringLiteral("sample"), QStringLiteral("sampleLesson"), [](QWidget* parent) {
                return new LessonPlayerScreen(demoLesson(), nullptr, std::nullopt, std::nullopt,
                                              QString(), false, {}, std::nullopt, parent);
            });
    }

    MivoRoutePage notFound() const {
        return titled(QStringLiteral("not-found"), QStringLiteral("notFoundTitle"),
                      [](QWidget* parent) { return new NotFound(parent); });
    }

private:
    const AppStrings& _strings;
    QString _appName;
    QUrl _uri;
};

// The make function for a screen whose constructor needs nothing but its parent.
template <typename Screen>
Make screen() {
    return [](QWidget* parent) { return new Screen(parent); };
}

// Compares the whole path, so only the one-segment paths pick a tab: "courses" gives the courses
// tab, but "courses/c1" gives the learn tab beneath the course page.
HomeTab homeTab(const QStringList& segments) {
    if (segments == QStringList{MivoSegment::progress})
        return HomeTab::progress;
    if (segments == QStringList{MivoSegment::courses})
        return HomeTab::courses;
    return HomeTab::learn;
}

MivoRoutePage home(const Table& table, const QStringList& segments) {
    const HomeTab tab = homeTab(segments);
    const QString titleKey = tab == HomeTab::progress  ? QStringLiteral("progress")
                             : tab == HomeTab::courses ? QStringLiteral("tabCourses")
                                                       : QStringLiteral("tabLearn");
    // The key is the same for the three tabs. The tab is therefore passed twice: to a new screen
    // by the first function, and to one that already exists by the second.
    return table.titled(
        QStringLiteral("home"), titleKey,
        [tab](QWidget* parent) { return new HomeScreen(tab, parent); },
        [tab](QWidget* content) { static_cast<HomeScreen*>(content)->setTab(tab); });
}

// Takes the segments after "store". Each path known here has the store's front page beneath its
// own, so stepping back leads there.
Pages storePages(const Table& table, const QStringList& rest) {
    const MivoRoutePage store =
        table.titled(QStringLiteral("store"), QStringLiteral("storeTitle"), screen<StoreScreen>());
    if (rest.isEmpty())
        return {store};
    if (rest == QStringList{MivoSegment::books}) {
        const QString query = table.queryText(MivoQueryName::query);
        const QString category = table.queryText(MivoQueryName::category);
        // Only the exact value 1 switches a filter on; an absent parameter or any other text
        // leaves it off.
        const bool sale = table.query(MivoQueryName::sale) == QStringLiteral("1");
        const bool free = table.query(MivoQueryName::free) == QStringLiteral("1");
        const QString sort = table.queryText(MivoQueryName::sort);
        // The key leaves the search and the filters out, so they must also travel through the
        // update function. A filter added to the URI has to be passed in both functions.
        return {store, table.titled(
                           QStringLiteral("store/books"), QStringLiteral("storeAllBooks"),
                           [=](QWidget* parent) {
                               return new StoreBrowseScreen(query, category, sale, free, sort,
                                                            parent);
                           },
                           [=](QWidget* content) {
                               static_cast<StoreBrowseScreen*>(content)->setQuery(query, category,
                                                                                  sale, free, sort);
                           })};
    }
    // The slug is part of the key, which gives two books two different pages; no update function
    // is needed.
    if (rest.size() == 2 && rest[0] == QLatin1String(MivoSegment::book)) {
        const QString slug = rest[1];
        return {store, table.titled(
                           QStringLiteral("store/book/") + slug, QStringLiteral("storeTitle"),
                           [slug](QWidget* parent) { return new StoreBookScreen(slug, parent); })};
    }
    if (rest == QStringList{MivoSegment::cart})
        return {store, table.titled(QStringLiteral("store/cart"), QStringLiteral("cartTitle"),
                                    screen<StoreCartScreen>())};
    if (rest == QStringList{MivoSegment::orders})
        return {store, table.titled(QStringLiteral("store/orders"), QStringLiteral("ordersTitle"),
                                    screen<StoreOrdersScreen>())};
    // One segment is the list of orders, handled above; a second one is the id of a single order.
    if (rest.size() == 2 && rest[0] == QLatin1String(MivoSegment::orders)) {
        const QString orderId = rest[1];
        return {store, table.titled(QStringLiteral("store/orders/") + orderId,
                                    QStringLiteral("ordersTitle"), [orderId](QWidget* parent) {
                                        return new StoreOrderScreen(orderId, parent);
                                    })};
    }
    // An unknown store path shows the home page alone.
    return {};
}

// Takes the segments after "courses" and the id. For "courses/c1/lessons/n2" it returns the course
// page with key "courses/c1" and above it the lesson page with key "courses/c1/lessons/n2".
Pages coursePages(const Table& table, const QString& courseId, const QStringList& rest) {
    const QString key = QStringLiteral("courses/") + courseId;
    const MivoRoutePage course = table.named(
        key, [courseId](QWidget* parent) { return new CourseScreen(courseId, parent); });
    if (rest.isEmpty())
        return {course};
    if (rest.size() == 2 && rest[0] == QLatin1String(MivoSegment::lessons)) {
        const QString node = rest[1];
        // The widget made is a loader page, which begins loading as soon as it is constructed and
        // builds the player later.
        return {course, table.named(key + QStringLiteral("/lessons/") + node,
                                    [courseId, node](QWidget* parent) {
                                        return lessonRoute(courseId, node, parent);
                                    })};
    }
    if (rest.size() == 2 && rest[0] == QLatin1String(MivoSegment::practice)) {
        const QString node = rest[1];
        // Built directly, without a loader page: the screen is given the ids and no loaded data.
        return {course,
                table.titled(key + QStringLiteral("/practice/") + node,
                             QStringLiteral("tutorPractice"), [courseId, node](QWidget* parent) {
                                 return new TutorPracticeScreen(courseId, node, parent);
                             })};
    }
    if (rest.size() == 2 && rest[0] == QLatin1String(MivoSegment::exams)) {
        const QString section = rest[1];
        return {course,
                table.titled(key + QStringLiteral("/exams/") + section,
                             QStringLiteral("sectionExam"), [courseId, section](QWidget* parent) {
                                 return examRoute(courseId, section, parent);
                             })};
    }
    // The same loader as for section exams; leaving the section out is what selects the placement
    // test.
    if (rest == QStringList{MivoSegment::placement})
        return {course, table.titled(key + QStringLiteral("/placement"),
                                     QStringLiteral("placementTest"), [courseId](QWidget* parent) {
                                         return examRoute(courseId, std::nullopt, parent);
                                     })};
    if (rest == QStringList{MivoSegment::retake})
        return {course, table.titled(
                            key + QStringLiteral("/retake"), QStringLiteral("placementRetake"),
                            [courseId](QWidget* parent) { return retakeRoute(courseId, parent); })};
    // Not the course page either: home and not-found.
    return {table.notFound()};
}

// The pages above the home page for the path's segments; the first rule that matches wins.
Pages readyPages(const Table& table, const QStringList& segments) {
    const qsizetype count = segments.size();
    const QString first = count > 0 ? segments[0] : QString();
    // Tells whether the path has exactly these segments. A nullptr stands for any one segment:
    // {library, nullptr, read} matches "library/b1/read" but neither "library/b1" nor a longer
    // path. The length is compared first, which keeps the index below within the list.
    const auto is = [&](std::initializer_list<const char*> path) {
        if (qsizetype(path.size()) != count)
            return false;
        qsizetype i = 0;
        for (const char* segment : path) {
            if (segment && segments[i] != QLatin1String(segment))
                return false;
            ++i;
        }
        return true;
    };
    // This page and the next two are prepared up front because each is shown both on its own and
    // beneath a deeper page. That costs no widget, as the make functions have not run yet.
    const MivoRoutePage account = table.titled(
        QStringLiteral("account"), QStringLiteral("yourProfile"), screen<AccountScreen>());
    const MivoRoutePage library = table.titled(
        QStringLiteral("library"), QStringLiteral("tabLibrary"), screen<LibraryScreen>());
    const MivoRoutePage tutor =
        table.titled(QStringLiteral("tutor"), QStringLiteral("yourTutor"), screen<TutorScreen>());

    using S = MivoSegment;
    // These paths belong to the home page, which picks its tab from them, or to signing in, which
    // is over by now. The empty list leaves home alone on the stack.
    if (count == 0 || is({S::progress}) || is({S::courses}) || is({S::signIn}) ||
        is({S::continueSignIn}))
        return {};
    if (is({S::account}))
        return {account};
    // The same form as in the needsProfile phase, there built with true; here it lies above the
    // account page.
    if (is({S::account, S::profile}))
        return {account, table.titled(QStringLiteral("account/profile"),
                                      QStringLiteral("updateDetails"), [](QWidget* parent) {
                                          return new ProfileCompletionScreen(false, parent);
                                      })};
    if (is({S::notifications}))
        return {table.titled(QStringLiteral("notifications"), QStringLiteral("notificationsTitle"),
                             screen<NotificationsScreen>())};
    if (is({S::badges}))
        return {table.titled(QStringLiteral("badges"), QStringLiteral("badgesTitle"),
                             screen<BadgesScreen>())};
    if (is({S::library}))
        return {library};
    if (is({S::about}))
        return {table.titled(QStringLiteral("about"), QStringLiteral("aboutTitle"),
                             screen<AboutScreen>())};
    if (is({S::library, S::highlights}))
        return {library, table.titled(QStringLiteral("library/highlights"),
                                      QStringLiteral("highlightsAll"), screen<HighlightsScreen>())};
    if (is({S::library, nullptr, S::read})) {
        const QString bookId = segments[1];
        const std::optional<QString> format = table.query(MivoQueryName::format);
        const std::optional<QString> location = table.query(MivoQueryName::at);
        // Format and location are part of the key, because this page has no update function to
        // receive them. Book "b1" with format "pdf" and no location gives "library/b1/read/pdf/".
        // Passing the three texts in one arg() call matters: they are put in at once, so a "%2"
        // inside an id is not taken for a placeholder.
        const QString key =
            QStringLiteral("library/%1/read/%2/%3")
                .arg(bookId, format.value_or(QString()), location.value_or(QString()));
        return {library, table.named(key, [bookId, format, location](QWidget* parent) {
                    return readRoute(bookId, format, location, parent);
                })};
    }
    // Tests the first segment only, so unknown store paths end up in storePages too and do not
    // reach the not-found page below.
    if (first == QLatin1String(S::store))
        return storePages(table, segments.mid(1));
    if (is({S::plus}))
        return {
            // Built without a skill, unlike the retake page, which passes the course's skill to
            // the same screen.
            table.titled(QStringLiteral("plus"), QStringLiteral("mivoPlus"), [](QWidget* parent) {
                return new BillingScreen(std::nullopt, std::nullopt, parent);
            })};
    if (is({S::tutor}))
        return {tutor};
    if (is({S::tutor, S::submissions, nullptr})) {
        const QString submissionId = segments[2];
        return {tutor,
                table.titled(QStringLiteral("tutor/submissions/") + submissionId,
                             QStringLiteral("tutorPractice"), [submissionId](QWidget* parent) {
                                 return new TutorSubmissionScreen(submissionId, parent);
                             })};
    }
    if (is({S::sample}))
        return {table.sample()};
    // "courses" alone was dealt with above, so an id is present here. For "courses/c1" the
    // remaining list is empty, which gives the course page by itself.
    if (first == QLatin1String(S::courses) && count >= 2)
        return coursePages(table, segments[1], segments.mid(2));
    return {table.notFound()};
}

} // namespace

// Runs again for each change, so it only reads the session and describes pages; the single action
// on the session sits in a callback.
QList<MivoRoutePage> buildPages(QWidget* context, const QUrl& uri) {
    // No dependency of its own: the router delegate notifies on every change of the session,
    // and the page list is built again then.
    AppSession& session = SessionScope::read(context);
    const AppStrings strings = AppStrings::of(context);
    // Declared after the strings it refers to. Neither may be captured by a page's function, since
    // both are gone when this function returns.
    const Table table(strings, uri);
    const QStringList segments = uriSegments(uri);
    switch (session.phase()) {
    // Both phases give the same page with the same key, so moving from one to the other does not
    // change the stack.
    case SessionPhase::restoring:
    case SessionPhase::loadingAccount:
        return {table.named(QStringLiteral("boot"), screen<BootScreen>())};
    case SessionPhase::signedOut: {
        // The path is kept: after signing in the same URI shows its pages.
        Pages pages{table.titled(QStringLiteral("sign-in"), QStringLiteral("signInWithPhone"),
                                 screen<SignInScreen>())};
        // The sample lesson is the one path that adds a page before signing in; it lies above the
        // sign-in page.
        if (segments == QStringList{MivoSegment::sample})
            pages.append(table.sample());
        return pages;
    }
    case SessionPhase::accountError: {
        // Turned into text now, so the page's functions carry a plain string and need neither the
        // strings nor the failure.
        const QString message = strings.error(session.accountError());
        // Held weakly, because the retry callback lives in the page and may be called after the
        // session has gone.
        const QPointer<AppSession> retrying(&session);
        // The key stays the same from one failure to the next, so a different message reaches an
        // existing page through the update function.
        return {table.named(
            QStringLiteral("account-error"),
            [message, retrying](QWidget* parent) {
                return new AccountProblem(
                    message,
                    [retrying] {
                        if (retrying)
                            retrying->reloadAccount(); // runs on; it reports through the phase
                    },
                    parent);
            },
            [message](QWidget* content) {
                static_cast<AccountProblem*>(content)->setMessage(message);
            })};
    }
    case SessionPhase::needsProfile:
        return {table.titled(
            QStringLiteral("setup-profile"), QStringLiteral("setupProfile"),
            [](QWidget* parent) { return new ProfileCompletionScreen(true, parent); })};
    // The only phase that leaves the switch without returning; the path decides the pages from
    // here on.
    case SessionPhase::ready:
        break;
    }
    // The list runs from the bottom page to the top one: "library/highlights" gives home, then the
    // library, then the highlights. Home comes first whatever the path, so unknown paths have it
    // beneath them as well.
    return Pages{home(table, segments)} + readyPages(table, segments);
}

} // namespace mivo
