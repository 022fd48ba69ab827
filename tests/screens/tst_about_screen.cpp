/*
 * Checks the about page against release notes written to a temporary folder: which cards appear,
 * in what order and language, and what the page frame says around them. A test writes its JSON
 * files first, builds the screen under the fixture's window and then shows it. The notes arrive
 * some time after that, so tests that expect cards wait with settle before they read the screen's
 * items.
 */
#include "app/mivo_screen.h"
#include "build_config.h"
#include "focus_guard.h"
#include "l10n/persian_digits.h"
#include "screen_fixture.h"
#include "screens/about_screen.h"
#include "screens/release_card.h"
#include "settle.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/home_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

// A folder of release-note assets.
struct NotesFolder {
    // Deletes the folder when it goes out of scope. The tests declare the folder before the
    // fixture, so the window and its screen are destroyed while the files still exist.
    QTemporaryDir root;

    NotesFolder() { QDir(root.path()).mkpath(QStringLiteral("release-notes")); }

    // Must return void, because a failing QVERIFY leaves the function with a plain return. The
    // version becomes the file name: "0.9.0" is written to release-notes/0.9.0.json.
    void write(const QString& version, const QByteArray& json) {
        QFile file(root.filePath(QStringLiteral("release-notes/%1.json").arg(version)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    AssetSource source() const { return AssetSource(root.path()); }
};

// Keeps the order of the page and skips the items that are not release cards. A large card gets a
// star, so "0.10.0*" checks position and size in one comparison.
QStringList versionsOn(const AboutScreen& screen) {
    QStringList versions;
    for (QWidget* item : screen.items()) {
        if (auto* card = qobject_cast<ReleaseCard*>(item))
            versions << card->entry().version() + (card->isLarge() ? "*" : "");
    }
    return versions;
}

} // namespace

class TestAboutScreen : public QObject {
    Q_OBJECT

private slots:
    void cardsNewestFirstThenSupport();
    void noNotesLeavesTheSupportCard();
    void languageChangeReloadsTheNotes();
};

void TestAboutScreen::cardsNewestFirstThenSupport() {
    NotesFolder notes;
    notes.write("0.9.0", R"({"fa": ["یک"], "en": ["One"]})");
    // Compared as text, "0.9.0" would come before "0.10.0" in a newest-first list; the expected
    // order holds only if the parts are compared as numbers.
    notes.write("0.10.0", R"({"fa": ["دو", "سه"], "en": ["Two", "Three"]})");
    notes.write("0.2.1", R"({"en": ["Old"]})"); // no Persian: the English lines
    notes.write("0.3.0", R"({"fa": 5})");       // unreadable: left out
    ScreenFixture fixture;
    auto* screen = new AboutScreen(notes.source(), &fixture.window);
    fixture.show(QSize(1280, 800));
    settle([&] { return !screen->notes().isEmpty(); }, "the release notes");

    const QList<QWidget*> items = screen->items();
    // The section title, three cards and the support card; the fourth file, 0.3.0, gives no card.
    QCOMPARE(items.size(), 5);
    QVERIFY(qobject_cast<HomeSectionTitle*>(items.first()));
    QVERIFY(qobject_cast<HomeSupport*>(items.last()));
    QCOMPARE(versionsOn(*screen), (QStringList{"0.10.0*", "0.9.0", "0.2.1"}));
    auto* newest = qobject_cast<ReleaseCard*>(items[1]);
    QCOMPARE(newest->entry().notes(), (QStringList{"دو", "سه"}));
    // Persian digits in the headings and in the version under the title.
    QCOMPARE(newest->heading(), QStringLiteral("نسخهٔ ۰.۱۰.۰"));
    QCOMPARE(qobject_cast<ReleaseCard*>(items[3])->entry().notes(), QStringList{"Old"});
    QCOMPARE(screen->frame()->options().subtitle,
             std::optional(QStringLiteral("نسخهٔ ") +
                           persianDigits(QString::fromUtf8(build::appVersion))));
    QCOMPARE(screen->frame()->options().title, std::optional(QStringLiteral("دربارهٔ میوو")));
    QVERIFY(screen->frame()->options().showBack);
}

void TestAboutScreen::noNotesLeavesTheSupportCard() {
    NotesFolder notes;
    ScreenFixture fixture;
    auto* screen = new AboutScreen(notes.source(), &fixture.window);
    fixture.show(QSize(420, 800));
    // With no notes to come there is no condition to settle on, so the pending events are run once
    // instead.
    QCoreApplication::processEvents();
    QCOMPARE(screen->languageCode(), std::optional(QStringLiteral("fa")));
    const QList<QWidget*> items = screen->items();
    QCOMPARE(items.size(), 1);
    QVERIFY(qobject_cast<HomeSupport*>(items.first()));
}

void TestAboutScreen::languageChangeReloadsTheNotes() {
    NotesFolder notes;
    notes.write("1.0.0", R"({"fa": ["تازه"], "en": ["Fresh"]})");
    ScreenFixture fixture;
    auto* screen = new AboutScreen(notes.source(), &fixture.window);
    fixture.show(QSize(1280, 800));
    settle([&] { return !screen->notes().isEmpty(); }, "the Persian notes");
    QCOMPARE(screen->notes().first().notes(), QStringList{"تازه"});

    fixture.setDirection(Qt::LeftToRight); // the English interface
    // The notes are already filled with the Persian lines, so a wait for a non-empty list would
    // end at once; the text itself has to change.
    settle([&] { return screen->notes().first().notes() == QStringList{"Fresh"}; },
           "the English notes");
    QCOMPARE(screen->languageCode(), std::optional(QStringLiteral("en")));
    // Item 0 is the section title. QList::value gives null when the list is too short, which the
    // next check reports instead of a crash.
    auto* card = qobject_cast<ReleaseCard*>(screen->items().value(1));
    QVERIFY(card);
    QCOMPARE(card->heading(), QStringLiteral("Version 1.0.0"));
    QCOMPARE(screen->frame()->options().title, std::optional(QStringLiteral("About Mivo")));
}

MIVO_GUARDED_TEST_MAIN(TestAboutScreen)
#include "tst_about_screen.moc"
