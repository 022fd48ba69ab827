/*
 * Runs the EPUB reader page in a live web view and checks both sides of its protocol: JSON
 * messages sent through NativeEpubBridge, and the event objects it emits in return. The main
 * fixture keeps one bridge open over a three-chapter book. It gathers its events in a list and
 * takes them in order through a cursor, so the slots depend on the place, contents and cursor that
 * earlier slots left. What the events do not tell is read out of the page with JavaScript, and
 * keyboard input goes to the focused web widget. Tests that need another book open a second bridge
 * with an event list of its own.
 */
#include "epub_maker.h"
#include "epub_test_main.h"
#include "ui/epub/native_epub_bridge.h"
#include "ui/kit/mivo_overlay.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>
#include <memory>

using namespace mivo;
using mivo::test::EpubChapter;

namespace {

// The type is inserted last, so it replaces a "type" that `fields` might already hold.
QJsonObject message(const QString& type, const QJsonObject& fields = {}) {
    QJsonObject result = fields;
    result.insert(QStringLiteral("type"), type);
    return result;
}

// Numbers the paragraphs from 1, so a count of 3 ends in "(1)", "(2)" and "(3)" and no two
// paragraphs read the same. The sentence is filled in first and the number second, so a sentence
// holding a place marker such as %1 would take the number itself.
QString paragraphs(const QString& sentence, int count) {
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<p>%1 (%2)</p>").arg(sentence).arg(i + 1);
    return body;
}

// The labels go into the book and into the expectations alike. Each is also the text of its
// chapter's h1, which the headings test spells out, so a changed label must be changed there too.
const QString englishLabel = QStringLiteral("Getting started");
const QString persianLabel = QStringLiteral("فصل دوم: سفر");
const QString scriptLabel = QStringLiteral("Odd markup");
// Holds "zebra" once, so the search finds one hit in each paragraph of this chapter as well. The
// last word is the one the selection test looks for.
const QString persianSentence = QStringLiteral("یک zebra در استکهلم");

// Chapter 0 is long enough to fill more than one page, which the page-turning and bookmark tests
// need. Chapter 1 runs right to left inside a left-to-right book. Chapter 2 tries twice to reach
// out of its frame: a script marks the outer page and posts an "intruder" message over the
// channel, and an image that cannot load has an error handler that marks the page too.
QByteArray fixtureBook() {
    return mivo::test::makeEpub(
        QStringLiteral("Fixture"),
        {
            {englishLabel,
             QStringLiteral("<h1>Getting started</h1><h2>First steps</h2>") +
                 paragraphs(QStringLiteral("The quick brown fox jumps over the lazy dog while "
                                           "the zebra watches from the meadow and the river "
                                           "runs on towards the sea."),
                            60)},
            {persianLabel, QStringLiteral("<h1>فصل دوم: سفر</h1>") + paragraphs(persianSentence, 3),
             QStringLiteral("fa"), QStringLiteral("rtl")},
            {scriptLabel,
             QStringLiteral("<h1>Odd markup</h1><p id=\"p\">Nothing to see here.</p>"
                            "<script>parent.document.body.setAttribute('data-ran', 'script');"
                            "var t = parent.qt; if (t) { t.webChannelTransport.send("
                            "'{\"type\":6,\"object\":\"mivo\",\"method\":\"post\",\"args\":"
                            "[\"{\\\\\"type\\\\\":\\\\\"intruder\\\\\"}\"],\"id\":99}'); }</script>"
                            "<img src=\"missing.png\" alt=\"\" onerror=\"parent.document.body."
                            "setAttribute('data-ran', 'handler')\"/>")},
        });
}

// Turns the asynchronous script call into a plain one by running the event loop until the answer
// comes. Bridge events are delivered meanwhile, so the event list may grow during a call. After 5
// seconds without an answer the result is an invalid QVariant, which reads as false, 0 or an empty
// string.
QVariant evaluate(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("the page did not answer");
    return result;
}

// A page of its own, shown, handed `book` to open at `cfi` (none: the start); its events gather
// in `events`.
std::unique_ptr<NativeEpubBridge> openAlone(const QByteArray& book, QList<QJsonObject>& events,
                                            const QJsonValue& cfi = QJsonValue()) {
    // The handler keeps a reference to the caller's list, so the list must outlive the bridge.
    // Callers declare it before the bridge, and it is then destroyed after it.
    auto bridge = std::make_unique<NativeEpubBridge>();
    // Connected before anything is sent, so the list starts with the page's first event. Tests
    // rely on that when they look at events by index.
    QObject::connect(bridge.get(), &EpubBridge::event, bridge.get(),
                     [&events](const QJsonObject& event) { events.append(event); });
    bridge->view()->resize(600, 500);
    bridge->view()->show();
    bridge->send(message(QStringLiteral("open"), {{QStringLiteral("cfi"), cfi},
                                                  {QStringLiteral("theme"), "dark"},
                                                  {QStringLiteral("fontSize"), 100}}),
                 book);
    return bridge;
}

// A zip archive's part whose checksum says otherwise than its bytes, in the local header and
// the directory alike.
QByteArray withWrongChecksum(QByteArray archive, const QByteArray& name) {
    // Visits each place where the name occurs and changes it only where a zip header stands at the
    // right distance before it. The name may also turn up inside file data, and that is left
    // alone. A name that does not occur leaves the archive as it was, so it must match the entry's
    // full path.
    for (qsizetype at = archive.indexOf(name); at >= 0; at = archive.indexOf(name, at + 1)) {
        // A local header has 30 fixed bytes before the name and its CRC-32 at offset 14. With the
        // name at 130 the header starts at 100 and the byte changed is 114. Flipping one bit is
        // sure to make the checksum differ.
        if (at >= 30 && archive.mid(at - 30, 4) == QByteArray("PK\x03\x04"))
            archive[at - 30 + 14] = char(archive[at - 30 + 14] ^ 1);
        // A directory record has 46 fixed bytes before the name and its CRC-32 at offset 16. The
        // same bit is flipped as in the local header, so the two copies still agree with each
        // other and differ only from the data.
        if (at >= 46 && archive.mid(at - 46, 4) == QByteArray("PK\x01\x02"))
            archive[at - 46 + 16] = char(archive[at - 46 + 16] ^ 1);
    }
    return archive;
}

// The first text frame of the book on screen, reached from the page.
const QString bookDocument =
    QStringLiteral("document.querySelector('foliate-view').renderer.getContents()[0].doc");
// The boxes painted over its highlights (search hits are only outlined: not filled).
const QString paintedBoxes =
    QStringLiteral("[...document.querySelector('foliate-view').renderer.getContents()[0]"
                   ".overlayer.element.querySelectorAll('g:not([fill=none]) rect')]");

} // namespace

// The reader page, opened once on a small book; the slots run in order on the same page.
class TestEpubReaderPage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slots in the order they are declared here, and that order matters.
    // opensWithDirectionContentsAndLocation fills _toc and _openedAt for later slots, and
    // aSelectionBecomesAHighlightThroughThePopup works on the chapter that the slot before it
    // displayed. Moving a slot, or running one alone, can take away what it stands on.
    void initTestCase();
    void opensWithDirectionContentsAndLocation();
    void turnsPagesBothWays();
    void reportsHeadingsOfEveryChapter();
    void searchAnswersInBatchesEndingWithDone();
    void aNewerSearchOrAnEmptyQuerySupersedesTheRunningOne();
    void reportsTheBookmarkAtTheLocationAfterEveryBookmarksMessage();
    void displayGoesToAChapterAndNamesItAsTheContentsDo();
    void aSelectionBecomesAHighlightThroughThePopup();
    void aHighlightAcrossBlocksIsPaintedOverEach();
    void selectsByKeysFromTheVisiblePage_data();
    void selectsByKeysFromTheVisiblePage();
    void aKeyboardSelectionBecomesAHighlightThroughThePopup();
    void escapeClosesThePopupThenTheSelection();
    void aHighlightIsReachedByTabAndOpenedByEnter();
    void aScreenReaderHearsThePopup();
    void forwardsShortcutKeysByName_data();
    void forwardsShortcutKeysByName();
    void zenShowsItsOwnWayOut();
    void aChapterScriptNeverRunsNorReachesTheBridge();
    void aRightToLeftBookSaysSo();
    void aBookOfDeflatedPartsOpensWhole_data();
    void aBookOfDeflatedPartsOpensWhole();
    void aDamagedBookIsAnError();
    void aLocationTheBookLacksOpensItAtTheStart();
    void takesTheKeyboardWithAScreenReaderOn();
    void aScreenReaderFindsNoHiddenWindow();
    void cleanupTestCase();

private:
    // The next event of `type` after those already taken (the first that `wanted` accepts).
    QJsonObject _next(const QString& type,
                      const std::function<bool(const QJsonObject&)>& wanted = nullptr);
    QJsonObject _open(NativeEpubBridge& bridge, const QByteArray& book);
    // Gives the page the keyboard, as Tab from the reader's column does.
    void _focusPage();
    // Presses keys where the keyboard is (the web view's own surface).
    static void _press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       int times = 1);
    // The element of the page that holds the keyboard, as "tag:label" ("foliate-view" for the
    // book).
    [[nodiscard]] QString _focusedInPage() const;
    // Goes to a chapter's start and forgets what came before.
    void _displayChapter(int index);
    // How many "key" events the page posted from the event at `from` on.
    [[nodiscard]] int _keysSince(qsizetype from) const;

    std::unique_ptr<NativeEpubBridge> _bridge;
    // Grows for the whole run and is not trimmed, so an index into it stays valid. Tests note its
    // size as a starting point, and some search it again from the beginning.
    QList<QJsonObject> _events;
    // Index of the first event not yet taken. Setting it to _events.size() drops whatever has
    // arrived so far, and setting it to 0 makes the whole history available again.
    qsizetype _taken = 0;
    // The contents as the page reported them on opening. The chapter tests take their targets and
    // expected names from here, so it must be filled before _displayChapter is used.
    QJsonArray _toc;
    QString _openedAt; // the location the book opened at
};

// Returns the first matching event from the cursor on and moves the cursor just past it. Events of
// other types before the match are passed over too: with ready, headings, opened in the list,
// asking for "opened" leaves the cursor at 3 and "headings" behind it. If nothing matches within
// 15 seconds the cursor stays and the result is an empty object.
QJsonObject TestEpubReaderPage::_next(const QString& type,
                                      const std::function<bool(const QJsonObject&)>& wanted) {
    QJsonObject found;
    const bool arrived = QTest::qWaitFor(
        [&] {
            // Each poll starts again at the cursor, so an event that came before the call is found
            // at once, without waiting.
            for (qsizetype i = _taken; i < _events.size(); ++i)
                if (_events.at(i).value(QLatin1String("type")).toString() == type &&
                    (!wanted || wanted(_events.at(i)))) {
                    found = _events.at(i);
                    _taken = i + 1;
                    return true;
                }
            return false;
        },
        15000);
    // Only a warning, because QVERIFY normally leaves by a plain return, which a function with a
    // result cannot use. Callers see the failure as an empty object, either by isEmpty() or
    // because the expected field is missing.
    if (!arrived)
        qWarning("no \"%s\" arrived", qPrintable(type));
    return found;
}

void TestEpubReaderPage::initTestCase() {
    _bridge = std::make_unique<NativeEpubBridge>();
    // Connected before the first message goes out. The next slot takes the "ready" event and would
    // wait in vain if it had been missed.
    connect(_bridge.get(), &EpubBridge::event, this,
            [this](const QJsonObject& event) { _events.append(event); });
    _bridge->view()->resize(900, 640);
    _bridge->view()->show();
    // Bookmarks and highlights may come before the book.
    _bridge->send(message(QStringLiteral("bookmarks"), {{QStringLiteral("items"), QJsonArray()}}));
    // Sent without waiting for "ready". The null location asks for the start of the book, which
    // the next slot checks by atStart and a progress of 0.
    _bridge->send(message(QStringLiteral("open"), {{QStringLiteral("cfi"), QJsonValue()},
                                                   {QStringLiteral("theme"), "sepia"},
                                                   {QStringLiteral("fontSize"), 110}}),
                  fixtureBook());
    _bridge->send(
        message(QStringLiteral("annotations"), {{QStringLiteral("items"), QJsonArray()}}));
    // These captions become the names of the popup's buttons. Later tests find the buttons by
    // them, as "button:Yellow" in the page and as "Green" in the accessibility tree, so a caption
    // changed here must be changed there.
    _bridge->send(message(QStringLiteral("labels"),
                          {{QStringLiteral("labels"), QJsonObject{{"color_yellow", "Yellow"},
                                                                  {"color_green", "Green"},
                                                                  {"color_blue", "Blue"},
                                                                  {"color_pink", "Pink"},
                                                                  {"note", "Note"},
                                                                  {"remove", "Remove"}}}}));
}

void TestEpubReaderPage::opensWithDirectionContentsAndLocation() {
    // The cursor only moves forward here, so taking ready, opened and relocated one after another
    // also checks that they came in this order.
    QVERIFY(!_next(QStringLiteral("ready")).isEmpty());
    const QJsonObject opened = _next(QStringLiteral("opened"));
    QCOMPARE(opened.value(QLatin1String("dir")).toString(), QStringLiteral("ltr"));
    _toc = opened.value(QLatin1String("toc")).toArray();
    QCOMPARE(_toc.size(), 3);
    QStringList labels;
    for (const QJsonValue& entry : std::as_const(_toc)) {
        labels.append(entry[QLatin1String("label")].toString());
        // The default of -1 makes a missing depth fail. With the usual default of 0 it would pass
        // for a top-level entry.
        QCOMPARE(entry[QLatin1String("depth")].toInt(-1), 0);
        QVERIFY(entry[QLatin1String("href")].toString().endsWith(QLatin1String(".xhtml")));
        QVERIFY(entry[QLatin1String("children")].isArray());
    }
    QCOMPARE(labels, (QStringList{englishLabel, persianLabel, scriptLabel}));

    const QJsonObject first = _next(QStringLiteral("relocated"));
    // Kept for the page-turning test, which uses it to tell a new place from a repeated report of
    // this one.
    _openedAt = first.value(QLatin1String("cfi")).toString();
    QVERIFY(_openedAt.startsWith(QLatin1String("epubcfi(")));
    QCOMPARE(first.value(QLatin1String("chapter")).toString(), englishLabel);
    QCOMPARE(first.value(QLatin1String("atStart")), QJsonValue(true));
    // Compared as a JSON value and not through toBool(): a missing field is undefined, which
    // differs from false, so the page has to state it.
    QCOMPARE(first.value(QLatin1String("atEnd")), QJsonValue(false));
    // A missing field would be undefined and not null, so this also checks that the page sends the
    // field when there is no bookmark.
    QVERIFY(first.value(QLatin1String("bookmarkId")).isNull());
    // Progress is where the reader is: the start of the visible page.
    QCOMPARE(first.value(QLatin1String("progress")).toDouble(-1), 0.0);
    // The page, and the frame the book's text lies in, are named by the book, for a screen
    // reader that reaches them.
    QCOMPARE(evaluate(_bridge->page(),
                      QStringLiteral("[document.title, %1.defaultView.frameElement.title].join()")
                          .arg(bookDocument))
                 .toString(),
             QStringLiteral("Fixture,Fixture"));
}

void TestEpubReaderPage::turnsPagesBothWays() {
    _bridge->send(message(QStringLiteral("next")));
    // The layout may report the opening's place again as it settles; the turn is another place.
    const QJsonObject forward = _next(QStringLiteral("relocated"), [this](const QJsonObject& at) {
        return at.value(QLatin1String("cfi")).toString() != _openedAt;
    });
    // A second page that still belongs to the first chapter. This holds only while that chapter is
    // longer than one page at this window and font size.
    QCOMPARE(forward.value(QLatin1String("atStart")), QJsonValue(false));
    QCOMPARE(forward.value(QLatin1String("chapter")).toString(), englishLabel);
    QVERIFY(forward.value(QLatin1String("progress")).toDouble() > 0);

    _bridge->send(message(QStringLiteral("prev")));
    const QJsonObject back = _next(QStringLiteral("relocated"));
    QCOMPARE(back.value(QLatin1String("atStart")), QJsonValue(true));

    // The value is a fraction of the book despite its name: 1 lands on the last page, where the
    // progress is 1.0, and 0 goes back to the start.
    _bridge->send(message(QStringLiteral("seek"), {{QStringLiteral("percent"), 1}}));
    const QJsonObject end = _next(QStringLiteral("relocated"));
    QCOMPARE(end.value(QLatin1String("chapter")).toString(), scriptLabel);
    // The last page is the book read.
    QCOMPARE(end.value(QLatin1String("atEnd")), QJsonValue(true));
    QCOMPARE(end.value(QLatin1String("progress")).toDouble(-1), 1.0);
    _bridge->send(message(QStringLiteral("seek"), {{QStringLiteral("percent"), 0}}));
    // Passes over reports from other places until one is at the start. The book has to be left
    // there, because the bookmark test turns one page forward and then back.
    QVERIFY(!_next(QStringLiteral("relocated"), [](const QJsonObject& location) {
                 return location.value(QLatin1String("atStart")) == QJsonValue(true);
             }).isEmpty());
}

void TestEpubReaderPage::reportsHeadingsOfEveryChapter() {
    // The slots before have moved the cursor on and may have passed over this event, so the search
    // starts again from the first event of the run.
    _taken = 0; // sent once, soon after opening
    const QJsonArray items =
        _next(QStringLiteral("headings")).value(QLatin1String("items")).toArray();
    QStringList found;
    for (const QJsonValue& item : items) {
        // Level and title are joined into one string, such as "2 First steps", so a single
        // comparison covers the levels, the titles and their order through the chapters.
        found.append(QStringLiteral("%1 %2")
                         .arg(item[QLatin1String("level")].toInt())
                         .arg(item[QLatin1String("title")].toString()));
        QVERIFY(item[QLatin1String("cfi")].toString().startsWith(QLatin1String("epubcfi(")));
    }
    QCOMPARE(found,
             (QStringList{QStringLiteral("1 Getting started"), QStringLiteral("2 First steps"),
                          QStringLiteral("1 فصل دوم: سفر"), QStringLiteral("1 Odd markup")}));
    // After the rewind the cursor stands among old events. Without this jump to the end, the next
    // slots would take earlier "relocated" reports as answers to their own messages.
    _taken = _events.size();
}

void TestEpubReaderPage::searchAnswersInBatchesEndingWithDone() {
    // The query has a capital letter and the book's text has none, so finding hits also shows that
    // case is ignored. The id comes back in the answers and tells one search from another.
    _bridge->send(message(QStringLiteral("search"),
                          {{QStringLiteral("id"), 4}, {QStringLiteral("query"), "Zebra"}}));
    QList<QJsonObject> batches;
    // Ends with the batch marked done. If a batch fails to come, _next returns an empty object and
    // the check below leaves the slot, so the loop cannot run on for ever.
    while (true) {
        const QJsonObject batch = _next(QStringLiteral("searchResults"));
        QVERIFY(!batch.isEmpty());
        QCOMPARE(batch.value(QLatin1String("id")).toInt(), 4);
        batches.append(batch);
        if (batch.value(QLatin1String("done")) == QJsonValue(true))
            break;
    }
    // Hits are counted by chapter over all batches, since a chapter's hits need not come in one
    // piece. The expected 60 and 3 are the paragraph counts given to fixtureBook, with one "zebra"
    // in each paragraph.
    QMap<QString, int> perChapter;
    for (const QJsonObject& batch : std::as_const(batches))
        for (const QJsonValue& result : batch.value(QLatin1String("results")).toArray()) {
            QVERIFY(result[QLatin1String("cfi")].toString().startsWith(QLatin1String("epubcfi(")));
            QVERIFY(result[QLatin1String("excerpt")].toString().contains(QLatin1String("zebra")));
            ++perChapter[result[QLatin1String("chapter")].toString()];
        }
    QCOMPARE(perChapter.value(englishLabel), 60);
    QCOMPARE(perChapter.value(persianLabel), 3);
    QVERIFY(batches.size() >= 3); // one batch per chapter with hits, then the last
}

// Both searches are sent back to back, so the second reaches the page while the first may still be
// running or may already have sent some of its batches.
void TestEpubReaderPage::aNewerSearchOrAnEmptyQuerySupersedesTheRunningOne() {
    _bridge->send(message(QStringLiteral("search"),
                          {{QStringLiteral("id"), 5}, {QStringLiteral("query"), "the"}}));
    _bridge->send(message(QStringLiteral("search"),
                          {{QStringLiteral("id"), 6}, {QStringLiteral("query"), ""}}));
    // This may be a batch of search 5 or the answer to search 6, depending on timing, so its
    // content is not checked. Taking it only makes sure that answers have begun to arrive.
    const QJsonObject cancelled = _next(QStringLiteral("searchResults"));
    // Gives a late batch of search 5 time to show up. Without the pause the check below could pass
    // before such a batch had arrived.
    QTest::qWait(500);
    // Whatever of search 5 went out before it was cancelled, nothing follows the cancel's answer.
    QJsonObject last;
    // Looks through the whole list for the last search event, wherever the cursor stands. That
    // event must be the empty, finished answer with id 6.
    for (qsizetype i = 0; i < _events.size(); ++i)
        if (_events.at(i).value(QLatin1String("type")) == QLatin1String("searchResults"))
            last = _events.at(i);
    QCOMPARE(last.value(QLatin1String("id")).toInt(), 6);
    QCOMPARE(last.value(QLatin1String("done")), QJsonValue(true));
    QVERIFY(last.value(QLatin1String("results")).toArray().isEmpty());
    Q_UNUSED(cancelled);
    // Drops what is left of both searches, so that a later slot cannot take it for something new.
    _taken = _events.size();
}

void TestEpubReaderPage::reportsTheBookmarkAtTheLocationAfterEveryBookmarksMessage() {
    _bridge->send(message(QStringLiteral("next")));
    // The location reported for the second page serves as the bookmark's locator. The page has to
    // recognise its own location when it comes back in a message.
    const QString here = _next(QStringLiteral("relocated")).value(QLatin1String("cfi")).toString();
    QVERIFY(!here.isEmpty());

    // The test plays the reader's part here: it makes up the id and hands over the full list. The
    // page then reports that id for the location it shows.
    const QJsonArray marks{QJsonObject{{"id", "local-1"}, {"locator", here}}};
    _bridge->send(message(QStringLiteral("bookmarks"), {{QStringLiteral("items"), marks}}));
    QCOMPARE(_next(QStringLiteral("relocated")).value(QLatin1String("bookmarkId")).toString(),
             QStringLiteral("local-1"));

    // Removed by its location: the page says so at once.
    _bridge->send(message(QStringLiteral("bookmarks"), {{QStringLiteral("items"), QJsonArray()}}));
    // An empty list takes the bookmark away. The page answers a bookmarks message with a new
    // "relocated", so one event is taken for each message; leaving one out would shift the later
    // checks.
    QVERIFY(_next(QStringLiteral("relocated")).value(QLatin1String("bookmarkId")).isNull());

    // A bookmark elsewhere in the book is not this page's.
    _bridge->send(message(QStringLiteral("bookmarks"), {{QStringLiteral("items"), marks}}));
    QCOMPARE(_next(QStringLiteral("relocated")).value(QLatin1String("bookmarkId")).toString(),
             QStringLiteral("local-1"));
    // The bookmark is still in the list at this point. The id is null only because the page shown
    // is another one.
    _bridge->send(message(QStringLiteral("prev")));
    QVERIFY(_next(QStringLiteral("relocated")).value(QLatin1String("bookmarkId")).isNull());
}

void TestEpubReaderPage::displayGoesToAChapterAndNamesItAsTheContentsDo() {
    // Goes by the address from the contents, and the chapter name reported must equal the label
    // given there. The book stays on this chapter for the selection test that follows.
    _bridge->send(message(QStringLiteral("display"),
                          {{QStringLiteral("target"), _toc.at(1)[QLatin1String("href")]}}));
    const QJsonObject there = _next(QStringLiteral("relocated"));
    QCOMPARE(there.value(QLatin1String("chapter")).toString(), persianLabel);
}

void TestEpubReaderPage::aSelectionBecomesAHighlightThroughThePopup() {
    // Kept as a string because it runs twice on the same paragraph: first to make a selection, and
    // again once a highlight lies there. It works on the chapter that the slot before displayed.
    const QString select =
        QStringLiteral("(() => { const doc = %1; const p = doc.querySelector('p');"
                       " doc.getSelection().selectAllChildren(p); "
                       "return doc.getSelection().toString() })()")
            .arg(bookDocument);
    const QString selected = evaluate(_bridge->page(), select).toString();
    QVERIFY(selected.contains(QStringLiteral("استکهلم")));
    const QJsonObject selection = _next(QStringLiteral("selection"));
    QCOMPARE(selection.value(QLatin1String("text")).toString(), selected);
    QCOMPARE(selection.value(QLatin1String("chapter")).toString(), persianLabel);
    QVERIFY(selection.value(QLatin1String("highlightId")).isNull());
    // The page gives the selected range as a locator, and the same string is sent back below as
    // the highlight's place.
    const QString range = selection.value(QLatin1String("cfiRange")).toString();
    QVERIFY(range.startsWith(QLatin1String("epubcfi(")));

    QCOMPARE(evaluate(_bridge->page(), QStringLiteral("document.getElementById('popup').hidden"))
                 .toBool(),
             false);
    QCOMPARE(evaluate(_bridge->page(),
                      QStringLiteral("document.querySelector('#popup .swatch[data-color=green]')"
                                     ".getAttribute('aria-label')"))
                 .toString(),
             QStringLiteral("Green"));
    // The click only reports the wish to highlight. Nothing is stored until the reader, here the
    // test, sends an annotations message.
    evaluate(_bridge->page(),
             QStringLiteral("document.querySelector('#popup .swatch[data-color=green]').click()"));
    const QJsonObject action = _next(QStringLiteral("highlightAction"));
    QCOMPARE(action.value(QLatin1String("action")).toString(), QStringLiteral("color"));
    QCOMPARE(action.value(QLatin1String("color")).toString(), QStringLiteral("green"));

    // The reader makes the highlight; selecting within it names it.
    _bridge->send(message(QStringLiteral("clearSelection")));
    // Waits until the selection is gone before the highlight is sent, so the next "selection"
    // event belongs to the second run of the script.
    QVERIFY(!_next(QStringLiteral("selectionCleared")).isEmpty());
    const QJsonArray highlights{
        QJsonObject{{"id", "local-9"}, {"locator", range}, {"color", "green"}}};
    _bridge->send(message(QStringLiteral("annotations"), {{QStringLiteral("items"), highlights}}));
    evaluate(_bridge->page(), select);
    // The same words now lie in a known highlight, so the event carries its id where it was null
    // before. This is also what makes the remove button meaningful.
    QCOMPARE(_next(QStringLiteral("selection")).value(QLatin1String("highlightId")).toString(),
             QStringLiteral("local-9"));
    evaluate(_bridge->page(),
             QStringLiteral("document.querySelector('#popup [data-action=remove]').click()"));
    QCOMPARE(_next(QStringLiteral("highlightAction")).value(QLatin1String("action")).toString(),
             QStringLiteral("remove"));
    _bridge->send(message(QStringLiteral("hidePopup")));
    // Polled because the message takes effect in the page some time after send() returns.
    QTRY_VERIFY(evaluate(_bridge->page(), QStringLiteral("document.getElementById('popup').hidden"))
                    .toBool());
    _bridge->send(message(QStringLiteral("clearSelection")));
    QVERIFY(!_next(QStringLiteral("selectionCleared")).isEmpty());
}

// A highlight from a heading into the paragraph after it is painted over both, as far as its
// words go: over the heading's line and the paragraph's first line, not the paragraph's last.
void TestEpubReaderPage::aHighlightAcrossBlocksIsPaintedOverEach() {
    _displayChapter(0);
    // Selects from the start of the h2 to offset 9 in the first paragraph: "The " is four
    // characters and "quick" five, so the range ends right after "The quick".
    const QString select =
        QStringLiteral("(() => { const doc = %1; const h = doc.querySelector('h2');"
                       " const p = doc.querySelector('p');"
                       " doc.getSelection().setBaseAndExtent(h.firstChild, 0, p.firstChild, 9);"
                       " return doc.getSelection().toString() })()")
            .arg(bookDocument);
    const QString selected = evaluate(_bridge->page(), select).toString();
    QVERIFY2(selected.startsWith(QLatin1String("First steps")) &&
                 selected.endsWith(QLatin1String("The quick")),
             qPrintable(selected));
    // The range crosses two blocks, and the page must put it into one locator that it can later
    // resolve to both.
    const QString range =
        _next(QStringLiteral("selection")).value(QLatin1String("cfiRange")).toString();
    QVERIFY(range.startsWith(QLatin1String("epubcfi(")));
    _bridge->send(message(QStringLiteral("clearSelection")));
    QVERIFY(!_next(QStringLiteral("selectionCleared")).isEmpty());
    _bridge->send(message(QStringLiteral("hidePopup")));

    _bridge->send(message(
        QStringLiteral("annotations"),
        {{QStringLiteral("items"),
          QJsonArray{QJsonObject{{"id", "hl-across"}, {"locator", range}, {"color", "yellow"}}}}}));
    // Which blocks the painted boxes lie over, by the middle of each box.
    const QString over =
        QStringLiteral(
            "(() => { const doc = %1; const over = [];"
            " for (const box of %2) {"
            "  const y = Number(box.getAttribute('y')) + Number(box.getAttribute('height')) / 2;"
            "  const block = [...doc.querySelectorAll('h2, p')].find(b => {"
            "   const r = b.getBoundingClientRect(); return y >= r.top && y <= r.bottom });"
            "  const name = block ? block.localName : 'elsewhere';"
            "  if (!over.includes(name)) over.push(name) }"
            " return over.join() })()")
            .arg(bookDocument, paintedBoxes);
    // Each box counts for the block that holds its middle, so one with y 100 and height 20 is
    // looked up at 110 and a slight overlap at the edges does no harm. Repeated names are dropped,
    // and a box outside both blocks adds "elsewhere" and fails the comparison.
    QTRY_COMPARE(evaluate(_bridge->page(), over).toString(), QStringLiteral("h2,p"));
    // Of the paragraph, only its first line holds highlighted words.
    const QString firstLineOnly =
        QStringLiteral("(() => { const p = %1.querySelector('p').getBoundingClientRect();"
                       " return %2.every(box => Number(box.getAttribute('y')) < p.top + "
                       "p.height / 2) })()")
            .arg(bookDocument, paintedBoxes);
    // Each box must begin above the middle of the paragraph. The heading's boxes do so anyway, as
    // they lie higher. The check needs a paragraph that wraps onto several lines, and boxes must
    // already be painted, since every() is true for an empty list.
    QVERIFY(evaluate(_bridge->page(), firstLineOnly).toBool());
    // Its mark is named by its words block by block, as a screen reader should hear them: the
    // heading ends before the paragraph begins, not one run of words.
    QTRY_COMPARE(evaluate(_bridge->page(), QStringLiteral("document.querySelector('#marks button')"
                                                          "?.getAttribute('aria-label') ?? ''"))
                     .toString(),
                 QStringLiteral("First steps. The quick"));

    // An empty list removes the highlight. Later slots count marks and step through them with Tab,
    // so none may be left over.
    _bridge->send(
        message(QStringLiteral("annotations"), {{QStringLiteral("items"), QJsonArray()}}));
    QTRY_COMPARE(evaluate(_bridge->page(), paintedBoxes + QStringLiteral(".length")).toInt(), 0);
}

// The window has to be active first, because a widget in an inactive window does not get the
// keyboard. A check that fails in this helper returns from the helper only, and the calling slot
// goes on.
void TestEpubReaderPage::_focusPage() {
    QWidget* view = _bridge->view();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus(Qt::TabFocusReason);
    // The keyboard ends up in a widget that the web view creates inside itself, not in the view,
    // so the test asks for a descendant. A null focus widget counts as not yet there.
    QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
}

void TestEpubReaderPage::_press(Qt::Key key, Qt::KeyboardModifiers modifiers, int times) {
    for (int i = 0; i < times; ++i) {
        // The focus widget is looked up again for each press, since a key may move the focus.
        // _focusPage must have run before, so that there is one.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // Runs the event loop so that the page can handle the key before the next one comes.
        // Without it, a key could reach the page before the effect of the last one, such as a
        // moved focus.
        QTest::qWait(30);
    }
}

QString TestEpubReaderPage::_focusedInPage() const {
    // document.activeElement stops at the host of a shadow tree, so the script goes down through
    // the open shadow roots to the element that really has the keyboard. Its name is the
    // aria-label, or else its text: a swatch gives "button:Green". With nothing focused the result
    // is empty.
    return evaluate(_bridge->page(),
                    QStringLiteral("(e => { while (e?.shadowRoot?.activeElement) e = "
                                   "e.shadowRoot.activeElement; return e ? e.localName + ':' + "
                                   "(e.getAttribute('aria-label') ?? e.textContent ?? '') : '' })"
                                   "(document.activeElement)"))
        .toString();
}

int TestEpubReaderPage::_keysSince(qsizetype from) const {
    int keys = 0;
    // Counts from a position the caller noted before pressing keys and does not touch the cursor.
    // Each comparison adds 0 or 1.
    for (qsizetype i = from; i < _events.size(); ++i)
        keys += _events.at(i).value(QLatin1String("type")) == QLatin1String("key");
    return keys;
}

void TestEpubReaderPage::_displayChapter(int index) {
    // A popup or selection left by the slot before would otherwise take the first keys of the next
    // test or send events in the middle of it.
    _bridge->send(message(QStringLiteral("hidePopup")));
    _bridge->send(message(QStringLiteral("clearSelection")));
    _bridge->send(message(QStringLiteral("display"),
                          {{QStringLiteral("target"), _toc.at(index)[QLatin1String("href")]}}));
    // Expects a "relocated" report even when the chapter is already on screen, as when several
    // slots in a row ask for chapter 0.
    QCOMPARE(_next(QStringLiteral("relocated")).value(QLatin1String("chapter")).toString(),
             _toc.at(index)[QLatin1String("label")].toString());
    // Lets late events come in, such as the answer to clearSelection or a second report as the
    // layout settles. Then they are all dropped, and the caller starts with only its own events
    // ahead.
    QTest::qWait(300);
    _taken = _events.size();
}

// Each row gives a chapter, a key to press `times` times and the text selected afterwards. Three
// presses by letter give "Get", the first three letters of the heading, and two presses by word
// give its first two words.
void TestEpubReaderPage::selectsByKeysFromTheVisiblePage_data() {
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("text");
    QTest::newRow("by letter") << 0 << int(Qt::Key_Right)
                               << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3
                               << QStringLiteral("Get");
    QTest::newRow("by word") << 0 << int(Qt::Key_Right)
                             << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << 2
                             << QStringLiteral("Getting started");
    // In a right-to-left chapter the left arrow reads on.
    QTest::newRow("right to left")
        << 1 << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
        << 2 << QStringLiteral("فصل دوم");
}

void TestEpubReaderPage::selectsByKeysFromTheVisiblePage() {
    QFETCH(int, chapter);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, times);
    QFETCH(QString, text);
    _displayChapter(chapter);
    // Noted after the chapter is shown, so only keys pressed in this test are counted at the end.
    const qsizetype from = _events.size();
    _focusPage();
    _press(Qt::Key(key), modifiers, times);
    // Reported as a selection made with the mouse is.
    const QString first =
        _next(QStringLiteral("selection")).value(QLatin1String("text")).toString();
    // The first report must already hold the result of all presses, so the test relies on the page
    // reporting once the selection has settled. The text is trimmed because selecting by word may
    // take in the space after it.
    QCOMPARE(first.trimmed(), text);
    QCOMPARE(evaluate(_bridge->page(), QStringLiteral("document.getElementById('popup').hidden"))
                 .toBool(),
             false);
    // Extending goes on from where the selection ends.
    _press(Qt::Key(key), modifiers);
    const QString longer =
        _next(QStringLiteral("selection")).value(QLatin1String("text")).toString();
    // Compared with the untrimmed first text: the longer selection must begin with exactly those
    // characters. This shows that it was extended and not started anew.
    QVERIFY2(longer.startsWith(first) && longer.size() > first.size(), qPrintable(longer));
    // No key went to the reader's shortcuts.
    QCOMPARE(_keysSince(from), 0);
}

void TestEpubReaderPage::aKeyboardSelectionBecomesAHighlightThroughThePopup() {
    _displayChapter(0);
    const qsizetype from = _events.size();
    _focusPage();
    _press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    const QJsonObject selection = _next(QStringLiteral("selection"));
    QCOMPARE(selection.value(QLatin1String("text")).toString().trimmed(),
             QStringLiteral("Getting"));
    QCOMPARE(selection.value(QLatin1String("chapter")).toString(), englishLabel);
    QVERIFY(selection.value(QLatin1String("cfiRange"))
                .toString()
                .startsWith(QLatin1String("epubcfi(")));

    // Tab leads into the popup, its colours named, the note after them.
    QStringList stops;
    // The focus is read after each step, so the list checks the order of the stops as well as
    // their names. Five presses cover the four colours and the note.
    for (int i = 0; i < 5; ++i) {
        _press(Qt::Key_Tab);
        stops.append(_focusedInPage());
    }
    QCOMPARE(stops, (QStringList{"button:Yellow", "button:Green", "button:Blue", "button:Pink",
                                 "button:Note"}));
    // Space presses the focused colour, as Enter does; neither turns the page.
    _press(Qt::Key_Backtab, Qt::ShiftModifier, 2);
    // Two steps back from Note pass Pink and end on Blue.
    QCOMPARE(_focusedInPage(), QStringLiteral("button:Blue"));
    _press(Qt::Key_Space);
    const QJsonObject action = _next(QStringLiteral("highlightAction"));
    QCOMPARE(action.value(QLatin1String("action")).toString(), QStringLiteral("color"));
    QCOMPARE(action.value(QLatin1String("color")).toString(), QStringLiteral("blue"));
    // One step on from Blue is Pink, so the Return that follows must report pink. A second action
    // from the same popup also shows that the first did not close it.
    _press(Qt::Key_Tab);
    _press(Qt::Key_Return);
    QCOMPARE(_next(QStringLiteral("highlightAction")).value(QLatin1String("color")).toString(),
             QStringLiteral("pink"));
    // A key passed on to the reader would arrive with some delay, so the count is taken only after
    // a pause.
    QTest::qWait(300);
    QCOMPARE(_keysSince(from), 0);
}

void TestEpubReaderPage::escapeClosesThePopupThenTheSelection() {
    _displayChapter(0);
    const qsizetype from = _events.size();
    _focusPage();
    _press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(!_next(QStringLiteral("selection")).isEmpty());
    _press(Qt::Key_Tab);
    QCOMPARE(_focusedInPage(), QStringLiteral("button:Yellow"));

    // First the popup goes and the keyboard is back in the book, the selection kept.
    _press(Qt::Key_Escape);
    QTRY_VERIFY(evaluate(_bridge->page(), QStringLiteral("document.getElementById('popup').hidden"))
                    .toBool());
    // Only the tag before the colon is compared. What follows it is the element's label or text,
    // which does not matter here.
    QCOMPARE(_focusedInPage().section(QLatin1Char(':'), 0, 0), QStringLiteral("foliate-view"));
    // Extending the kept selection brings the popup back.
    _press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    // The selection had one word and one more key press makes it two. Had Escape dropped it, the
    // text would not start with "Getting".
    QCOMPARE(_next(QStringLiteral("selection")).value(QLatin1String("text")).toString().trimmed(),
             QStringLiteral("Getting started"));
    QTRY_VERIFY(
        !evaluate(_bridge->page(), QStringLiteral("document.getElementById('popup').hidden"))
             .toBool());
    // Then the selection goes; only then is Escape the reader's own.
    _press(Qt::Key_Escape);
    QTRY_VERIFY(evaluate(_bridge->page(), QStringLiteral("document.getElementById('popup').hidden"))
                    .toBool());
    _press(Qt::Key_Escape);
    QVERIFY(!_next(QStringLiteral("selectionCleared")).isEmpty());
    _press(Qt::Key_Escape);
    QCOMPARE(_next(QStringLiteral("key")).value(QLatin1String("key")).toString(),
             QStringLiteral("Escape"));
    // Escape was pressed four times: twice it closed the popup, once it cleared the selection, and
    // the last time it had nothing left to close. Only that one may reach the reader.
    QCOMPARE(_keysSince(from), 1);
}

void TestEpubReaderPage::aHighlightIsReachedByTabAndOpenedByEnter() {
    _displayChapter(0);
    _focusPage();
    // Two words are selected, which is also what the mark is called further down: "Getting
    // started".
    _press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 2);
    const QJsonObject selection = _next(QStringLiteral("selection"));
    const QString range = selection.value(QLatin1String("cfiRange")).toString();
    _bridge->send(message(QStringLiteral("hidePopup")));
    _bridge->send(message(QStringLiteral("clearSelection")));
    // The selection is cleared before the highlight is sent, so the "highlightTapped" event and
    // the popup below come from the mark and not from the selection.
    QVERIFY(!_next(QStringLiteral("selectionCleared")).isEmpty());
    _bridge->send(message(
        QStringLiteral("annotations"),
        {{QStringLiteral("items"),
          QJsonArray{QJsonObject{{"id", "local-12"}, {"locator", range}, {"color", "blue"}}}}}));

    // The mark on the page is a stop of its own, heard by its words; Enter opens its popup, as
    // a tap does, with the way to remove it.
    _focusPage();
    QTRY_COMPARE(evaluate(_bridge->page(),
                          QStringLiteral("document.querySelectorAll('#marks button').length"))
                     .toInt(),
                 1);
    // The mark's button must exist before Tab is pressed, hence the wait above. Otherwise the
    // focus would go past the place where it is about to appear.
    _press(Qt::Key_Tab);
    QCOMPARE(_focusedInPage().trimmed(), QStringLiteral("button:Getting started"));
    _press(Qt::Key_Return);
    QCOMPARE(_next(QStringLiteral("highlightTapped")).value(QLatin1String("id")).toString(),
             QStringLiteral("local-12"));
    // The keyboard starts on the first swatch, although the highlight itself is blue. The Tab
    // count below starts from here.
    QTRY_COMPARE(_focusedInPage(), QStringLiteral("button:Yellow"));
    QCOMPARE(
        evaluate(_bridge->page(),
                 QStringLiteral("document.querySelector('#popup [data-action=remove]').hidden"))
            .toBool(),
        false);
    // From Yellow the five steps are Green, Blue, Pink, Note and Remove. The last stop is there
    // because the popup belongs to an existing highlight.
    _press(Qt::Key_Tab, Qt::NoModifier, 5);
    QCOMPARE(_focusedInPage(), QStringLiteral("button:Remove"));
    _press(Qt::Key_Return);
    QCOMPARE(_next(QStringLiteral("highlightAction")).value(QLatin1String("action")).toString(),
             QStringLiteral("remove"));
    // Closing the popup hands the keyboard back to the mark, and so does Escape.
    _bridge->send(message(QStringLiteral("hidePopup")));
    QTRY_COMPARE(_focusedInPage().trimmed(), QStringLiteral("button:Getting started"));
    // Opens the popup again from the mark, so that closing it by Escape can be checked as well as
    // closing it by message.
    _press(Qt::Key_Return);
    QVERIFY(!_next(QStringLiteral("highlightTapped")).isEmpty());
    _press(Qt::Key_Escape);
    QTRY_COMPARE(_focusedInPage().trimmed(), QStringLiteral("button:Getting started"));
    _bridge->send(
        message(QStringLiteral("annotations"), {{QStringLiteral("items"), QJsonArray()}}));
    QTRY_COMPARE(evaluate(_bridge->page(),
                          QStringLiteral("document.querySelectorAll('#marks button').length"))
                     .toInt(),
                 0);
}

namespace {

// The first node under `node` (itself included) that is named `name`. The web engine's nodes come
// from a library without run-time type information, which the sanitizer's type check cannot tell
// from a wrong object: they are only read here, as the platform's bridge reads them.
__attribute__((no_sanitize("vptr"))) QAccessibleInterface*
nodeNamed(QAccessibleInterface* node, const QString& name, int depth = 0) {
    // Each level of nesting adds one to the depth, and nodes below level 40 are not looked at,
    // which bounds the recursion. A child that comes back as null is simply not a match.
    if (!node || depth > 40)
        return nullptr;
    if (node->text(QAccessible::Name) == name)
        return node;
    // Searches a whole branch before the next sibling, so of several nodes with the same name the
    // first in tree order is returned.
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = nodeNamed(node->child(i), name, depth + 1))
            return found;
    return nullptr;
}

} // namespace

// The page's own controls are heard: the web engine's tree of the page hangs under the view.
void TestEpubReaderPage::aScreenReaderHearsThePopup() {
    QWidget host;
    MivoOverlay::of(&host);
    // Turned on before the popup is made, so that the page's accessibility tree is wanted from the
    // start. It is turned off again at the end because the setting holds for the whole program and
    // the next slots should run without it.
    QAccessible::setActive(true);
    _displayChapter(0);
    _focusPage();
    _press(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(!_next(QStringLiteral("selection")).isEmpty());
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(_bridge->view());
    QVERIFY(view);
    QAccessibleInterface* swatch = nullptr;
    // The web engine builds its tree asynchronously and the button may be missing at first, so the
    // whole search is repeated for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((swatch = nodeNamed(view, QStringLiteral("Green"))), 10000);
    QVERIFY(nodeNamed(view, QStringLiteral("Note")));
    _bridge->send(message(QStringLiteral("hidePopup")));
    _bridge->send(message(QStringLiteral("clearSelection")));
    QVERIFY(!_next(QStringLiteral("selectionCleared")).isEmpty());
    QAccessible::setActive(false);
}

// `init` is the text of a JavaScript object that describes the key, and the other columns are what
// the page must report. A letter comes back in lower case with shift given apart: 'F' with
// shiftKey becomes "f" and true. Both ctrlKey and metaKey are reported as meta.
void TestEpubReaderPage::forwardsShortcutKeysByName_data() {
    QTest::addColumn<QString>("init");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("meta");
    // Whether the page still does what the key usually does there.
    QTest::addColumn<bool>("kept");
    QTest::newRow("letter") << QStringLiteral("{key: 'F', shiftKey: true}") << QStringLiteral("f")
                            << true << false << false;
    QTest::newRow("space") << QStringLiteral("{key: ' '}") << QStringLiteral(" ") << false << false
                           << false;
    QTest::newRow("escape") << QStringLiteral("{key: 'Escape'}") << QStringLiteral("Escape")
                            << false << false << false;
    QTest::newRow("end") << QStringLiteral("{key: 'End'}") << QStringLiteral("End") << false
                         << false << false;
    QTest::newRow("plus") << QStringLiteral("{key: '+'}") << QStringLiteral("+") << false << false
                          << false;
    QTest::newRow("find") << QStringLiteral("{key: 'f', ctrlKey: true}") << QStringLiteral("f")
                          << false << true << false;
    QTest::newRow("copy") << QStringLiteral("{key: 'c', ctrlKey: true}") << QStringLiteral("c")
                          << false << true << true;
    QTest::newRow("select all") << QStringLiteral("{key: 'a', metaKey: true}")
                                << QStringLiteral("a") << false << true << true;
}

void TestEpubReaderPage::forwardsShortcutKeysByName() {
    QFETCH(QString, init);
    QFETCH(QString, name);
    QFETCH(bool, shift);
    QFETCH(bool, meta);
    QFETCH(bool, kept);
    // An arrow key is the application's own and is not forwarded.
    const QVariant notPrevented = evaluate(
        _bridge->page(),
        QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: "
                       "'ArrowLeft'})); document.dispatchEvent(new KeyboardEvent('keydown', "
                       "Object.assign({cancelable: true}, %1)))")
            .arg(init));
    // dispatchEvent returns false when a handler prevented the default action, so the result is
    // true where the browser keeps the key, as for copy. The event must be cancelable, or
    // preventing it would have no effect and each row would read true.
    QCOMPARE(notPrevented.toBool(), kept);
    // The arrow key was sent first. Had it been forwarded, it would be the next "key" event and
    // the name below would not match.
    const QJsonObject key = _next(QStringLiteral("key"));
    QCOMPARE(key.value(QLatin1String("key")).toString(), name);
    QCOMPARE(key.value(QLatin1String("shift")).toBool(), shift);
    QCOMPARE(key.value(QLatin1String("meta")).toBool(), meta);
}

void TestEpubReaderPage::zenShowsItsOwnWayOut() {
    _bridge->send(message(QStringLiteral("zen"), {{QStringLiteral("on"), true},
                                                  {QStringLiteral("label"), "Leave zen (Z)"}}));
    // The expression is empty while the button is hidden, so this one comparison waits for the
    // button to be shown and to carry the label sent.
    QTRY_COMPARE(evaluate(_bridge->page(), QStringLiteral("(b => b.hidden ? '' : b.textContent)"
                                                          "(document.getElementById('zen-exit'))"))
                     .toString(),
                 QStringLiteral("Leave zen (Z)"));
    evaluate(_bridge->page(), QStringLiteral("document.getElementById('zen-exit').click()"));
    // The button reports that the user wants out. The test then answers as the reader would, by
    // sending zen off, and the button has to be hidden after that.
    QVERIFY(!_next(QStringLiteral("zenExit")).isEmpty());
    _bridge->send(message(QStringLiteral("zen"), {{QStringLiteral("on"), false},
                                                  {QStringLiteral("label"), "Leave zen (Z)"}}));
    QTRY_VERIFY(
        evaluate(_bridge->page(), QStringLiteral("document.getElementById('zen-exit').hidden"))
            .toBool());
}

void TestEpubReaderPage::aChapterScriptNeverRunsNorReachesTheBridge() {
    _bridge->send(message(QStringLiteral("display"),
                          {{QStringLiteral("target"), _toc.at(2)[QLatin1String("href")]}}));
    QCOMPARE(_next(QStringLiteral("relocated")).value(QLatin1String("chapter")).toString(),
             scriptLabel);
    // Shows that the chapter's content is really on screen. Without this, the checks below would
    // also pass for a chapter that failed to load.
    QCOMPARE(evaluate(_bridge->page(),
                      QStringLiteral("%1.querySelector('#p').textContent").arg(bookDocument))
                 .toString(),
             QStringLiteral("Nothing to see here."));
    // Time for the script to run, and for the image to fail and call its handler, if either were
    // allowed to.
    QTest::qWait(500);
    QVERIFY(evaluate(_bridge->page(), QStringLiteral("document.body.getAttribute('data-ran')"))
                .isNull());
    // Goes through the events from the beginning of the run, because the chapter was already on
    // screen when an earlier slot went to the end of the book.
    for (const QJsonObject& event : std::as_const(_events))
        QVERIFY(event.value(QLatin1String("type")) != QLatin1String("intruder"));
}

void TestEpubReaderPage::aRightToLeftBookSaysSo() {
    QList<QJsonObject> events;
    const auto bridge =
        openAlone(mivo::test::makeEpub(QStringLiteral("کتاب"),
                                       {{QStringLiteral("آغاز"), QStringLiteral("<p>سلام</p>"),
                                         QStringLiteral("fa"), QStringLiteral("rtl")}},
                                       QStringLiteral("fa"), QStringLiteral("rtl")),
                  events);
    // Three events are needed before the indexes below are valid: the page's first event, then
    // "opened" and "relocated".
    QTRY_VERIFY_WITH_TIMEOUT(events.size() >= 3, 15000);
    QCOMPARE(events.at(1).value(QLatin1String("type")).toString(), QStringLiteral("opened"));
    // The direction comes from the book as a whole, given by the last arguments of makeEpub. The
    // main fixture has a right-to-left chapter too and still reports "ltr".
    QCOMPARE(events.at(1).value(QLatin1String("dir")).toString(), QStringLiteral("rtl"));
    QCOMPARE(events.at(2).value(QLatin1String("chapter")).toString(), QStringLiteral("آغاز"));
}

void TestEpubReaderPage::aBookOfDeflatedPartsOpensWhole_data() {
    QTest::addColumn<bool>("wrongChecksum");
    QTest::newRow("sound") << false;
    // Read as before: the archive's reader never compared the checksums.
    QTest::newRow("a part's checksum is wrong") << true;
}

// Books as they come are deflated, part by part; a part is inflated in pieces, so one of many
// pieces (words that hardly compress) must come out whole: its last heading is found.
void TestEpubReaderPage::aBookOfDeflatedPartsOpensWhole() {
    QFETCH(bool, wrongChecksum);
    // A fixed seed gives the same words, and so the same archive, in each run.
    QRandomGenerator generator(7);
    QString words;
    // Makes 12000 words of six random letters, about 84000 characters with the spaces. Random
    // letters hardly repeat, so the part stays tens of kilobytes long even when deflated.
    for (int i = 0; i < 12000; ++i) {
        for (int letter = 0; letter < 6; ++letter)
            words += QChar(u'a' + generator.bounded(26));
        // Each twelfth word (i = 11, 23 and so on) ends a paragraph and opens the next. The last
        // word does so too, since 11999 % 12 is 11, and the text added after the words closes that
        // paragraph.
        words += i % 12 == 11 ? QStringLiteral("</p><p>") : QStringLiteral(" ");
    }
    QList<mivo::test::ZipEntry> entries = mivo::test::epubEntries(
        QStringLiteral("Packed"),
        {{QStringLiteral("Long"), QStringLiteral("<h1>Long</h1><p>") + words +
                                      QStringLiteral("</p><h2>Last words</h2><p>End.</p>")},
         {QStringLiteral("Short"), QStringLiteral("<h1>Short</h1><p>Done.</p>")}});
    // The mimetype entry stays uncompressed, as the EPUB container format requires. The other
    // entries are deflated.
    for (mivo::test::ZipEntry& entry : entries)
        entry.deflate = entry.name != "mimetype";
    QList<QJsonObject> events;
    const QByteArray book = mivo::test::zip(entries);
    const auto bridge =
        openAlone(wrongChecksum ? withWrongChecksum(book, "OEBPS/c1.xhtml") : book, events);
    // Gives an empty array until the "headings" event has come, so it can be polled. That event is
    // what shows that the chapters have been read through.
    const auto headings = [&events] {
        for (const QJsonObject& event : std::as_const(events))
            if (event.value(QLatin1String("type")) == QLatin1String("headings"))
                return event.value(QLatin1String("items")).toArray();
        return QJsonArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!headings().isEmpty(), 15000);
    QCOMPARE(events.at(1).value(QLatin1String("type")).toString(), QStringLiteral("opened"));
    QCOMPARE(events.at(2).value(QLatin1String("chapter")).toString(), QStringLiteral("Long"));
    QStringList titles;
    for (const QJsonValue& item : headings())
        titles.append(item[QLatin1String("title")].toString());
    // "Last words" stands at the very end of the long part, so it is found only if the part was
    // inflated to its end. "Short" shows that the part after it could be read as well.
    QCOMPARE(titles, (QStringList{QStringLiteral("Long"), QStringLiteral("Last words"),
                                  QStringLiteral("Short")}));
}

void TestEpubReaderPage::aDamagedBookIsAnError() {
    NativeEpubBridge bridge;
    QList<QJsonObject> events;
    connect(&bridge, &EpubBridge::event, this,
            [&events](const QJsonObject& event) { events.append(event); });
    // Besides keeping the message out of the log, this makes the test fail if no debug message
    // with this beginning arrives.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^epub reader")));
    // The data begins like a zip local header but no archive follows, so the failure comes from
    // reading the content and not from a missing signature.
    bridge.send(message(QStringLiteral("open"), {{QStringLiteral("cfi"), QJsonValue()},
                                                 {QStringLiteral("theme"), "light"},
                                                 {QStringLiteral("fontSize"), 100}}),
                QByteArray("PK\x03\x04 this is not a book"));
    QTRY_VERIFY_WITH_TIMEOUT(events.size() >= 2, 15000);
    QCOMPARE(events.at(1).value(QLatin1String("type")).toString(), QStringLiteral("error"));
    QVERIFY(!events.at(1).value(QLatin1String("message")).toString().isEmpty());
    // The book itself is at fault, and the page says so.
    QCOMPARE(events.at(1).value(QLatin1String("reason")).toString(), QStringLiteral("unreadable"));
}

void TestEpubReaderPage::aLocationTheBookLacksOpensItAtTheStart() {
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^epub reader")));
    QList<QJsonObject> events;
    // No chapter of the book has two hundred elements.
    const auto bridge = openAlone(fixtureBook(), events, QStringLiteral("epubcfi(/6/4!/4/400)"));
    // An element's step in an EPUB location is twice its position, so /400 asks for the 200th
    // child. The longest chapter here has 62 blocks. The failed lookup must not stop the opening:
    // "opened" and "relocated" still come.
    QTRY_VERIFY_WITH_TIMEOUT(events.size() >= 3, 15000);
    QCOMPARE(events.at(1).value(QLatin1String("type")).toString(), QStringLiteral("opened"));
    QCOMPARE(events.at(2).value(QLatin1String("type")).toString(), QStringLiteral("relocated"));
    // The location points past the first item of the book, so landing on the first chapter shows
    // that it was given up as a whole and not followed halfway.
    QCOMPARE(events.at(2).value(QLatin1String("chapter")).toString(), englishLabel);
    QCOMPARE(events.at(2).value(QLatin1String("atStart")), QJsonValue(true));
}

// With a screen reader on, the book's view announces its focus through the application's own
// accessibility nodes; the web engine's items must pass through them untouched.
void TestEpubReaderPage::takesTheKeyboardWithAScreenReaderOn() {
    QWidget host;
    MivoOverlay::of(&host);
    QAccessible::setActive(true);
    QWidget* view = _bridge->view();
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view));
    view->setFocus(Qt::TabFocusReason);
    // Either the view or a widget inside it may hold the keyboard. If it is the view, the loop
    // below has nothing to check.
    QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == view);
    // The web engine's own widgets that hold the keyboard are what a screen reader hears when Tab
    // passes through the book: they are named by the book, never unnamed fillers.
    for (QWidget* holder = QApplication::focusWidget(); holder && holder != view;
         holder = holder->parentWidget()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(holder);
        QVERIFY(node);
        // "Fixture" is the title given to the book in fixtureBook. The widgets between the one
        // with the keyboard and the view are checked as well, not just the innermost.
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Fixture"));
    }
    // Runs the event loop for a while with accessibility still on, so that focus announcements
    // still waiting are handled in that state.
    QTest::qWait(200);
    QAccessible::setActive(false);
}

// A screen reader lists the application's windows: the web engine's hidden drawing surface is
// none of them.
void TestEpubReaderPage::aScreenReaderFindsNoHiddenWindow() {
    // Qt's accessible node for the application object has the top-level windows as its children,
    // which is the list a screen reader goes through.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application);
    for (int index = 0; index < application->childCount(); ++index) {
        QAccessibleInterface* window = application->child(index);
        QVERIFY(window);
        // On failure the name of the hidden window is printed, which helps to tell which one it
        // was.
        QVERIFY2(!window->state().invisible, qPrintable(window->text(QAccessible::Name)));
    }
}

void TestEpubReaderPage::cleanupTestCase() {
    // Destroyed here, while the event list still exists. Left to the destructor, the members would
    // go in reverse order, so _events would be gone before the bridge that appends to it.
    _bridge.reset();
}

MIVO_EPUB_PAGE_TEST_MAIN(TestEpubReaderPage)
#include "tst_epub_reader_page.moc"
