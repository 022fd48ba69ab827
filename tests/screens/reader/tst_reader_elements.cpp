/*
 * Drives the reader's keyboard commands, scrubber, zen exit, side panel, contents sheet, search
 * and highlight editor, partly through pure helper functions and partly as live widgets fed with
 * synthetic keys and mouse events. Most widget tests put their subject in a Window, which adopts,
 * lays out and shows it, and then read geometry or state straight from the widget. Owner callbacks
 * are lambdas that write into local lists and counters, so a test checks both what was reported
 * and how often. Tests with many cases take their rows from the function of the same name ending
 * in _data. Animation is reduced around every test.
 */
#include "focus_guard.h"
#include "kit_input.h"
#include "screens/reader/highlight_editor.h"
#include "screens/reader/reader_keys.h"
#include "screens/reader/reader_panel.h"
#include "screens/reader/reader_scrubber.h"
#include "screens/reader/reader_search.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_icon.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;

// QTest columns and QFETCH carry their values through the meta-type system, so the optional must
// be declared at global scope before commandForKey_data uses it as a column type.
Q_DECLARE_METATYPE(std::optional<ReaderCommand>)

using Ranges = QList<QPair<int, int>>;

namespace {

// A window in the language, holding one widget that fills it.
struct Window {
    // As the Qt parent of the widget under test, this deletes it when the Window leaves scope.
    // That is why tests create the widget with a bare new and never delete it.
    QWidget window;

    // The child inherits the locale and direction set here unless it has set its own. Zero margins
    // make it exactly width by 600, which the geometry tests count on.
    Window(QWidget* child, int width, bool persian = false) {
        window.setLocale(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                 : QLocale(QLocale::English));
        window.setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        child->setParent(&window);
        layout->addWidget(child);
        window.resize(width, 600);
        window.show();
        // Lets pending layout and show events run, so geometry can be read as soon as the
        // constructor returns.
        QCoreApplication::processEvents();
    }
};

// Entries keep the order of the given pages and are not sorted, so a test can build a list whose
// pages go back and forth.
QList<ContentsItem> itemsOnPages(const QList<int>& pages) {
    QList<ContentsItem> items;
    for (int page : pages)
        items.append({QStringLiteral("Chapter %1").arg(page), page, 0, page});
    return items;
}

} // namespace

// Qt Test finds the private slots by name and feeds each test the rows of its _data twin, so
// renaming one of the pair without the other breaks the link.
class TestReaderElements : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, with cleanup after each one even when it
    // failed, so the reduced setting does not outlast a test.
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void commandForKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("meta");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<std::optional<ReaderCommand>>("command");
        // An empty optional means the key is no command of the reader's.
        const std::optional<ReaderCommand> none;
        QTest::newRow("z") << "z" << false << false << false << std::optional(ReaderCommand::zen);
        QTest::newRow("shift z") << "z" << false << false << true
                                 << std::optional(ReaderCommand::zen);
        // Alt rules a command out even for a key that has one alone, and also together with meta,
        // as the third of these rows shows.
        QTest::newRow("option z") << "z" << true << false << false << none;
        QTest::newRow("option space") << " " << true << false << false << none;
        QTest::newRow("option cmd f") << "f" << true << true << false << none;
        QTest::newRow("cmd f") << "f" << false << true << false
                               << std::optional(ReaderCommand::search);
        // Shift matters by key: it is ignored for z, turns Space round from next to previous, and
        // stops meta+F from searching.
        QTest::newRow("cmd shift f") << "f" << false << true << true << none;
        QTest::newRow("cmd =") << "=" << false << true << false
                               << std::optional(ReaderCommand::zoomIn);
        // On many keyboards plus is typed as Shift with the equals key, so zooming in has to
        // accept both names, the plus with Shift held.
        QTest::newRow("cmd shift +")
            << "+" << false << true << true << std::optional(ReaderCommand::zoomIn);
        QTest::newRow("cmd -") << "-" << false << true << false
                               << std::optional(ReaderCommand::zoomOut);
        QTest::newRow("cmd escape") << "Escape" << false << true << false << none;
        QTest::newRow("cmd c") << "c" << false << true << false << none;
        QTest::newRow("slash") << "/" << false << false << false
                               << std::optional(ReaderCommand::search);
        // The letter f is a command only with meta, while a slash opens the search alone.
        QTest::newRow("f alone") << "f" << false << false << false << none;
        QTest::newRow("space") << " " << false << false << false
                               << std::optional(ReaderCommand::next);
        QTest::newRow("shift space")
            << " " << false << false << true << std::optional(ReaderCommand::previous);
        QTest::newRow("home") << "Home" << false << false << false
                              << std::optional(ReaderCommand::first);
        QTest::newRow("end") << "End" << false << false << false
                             << std::optional(ReaderCommand::last);
        QTest::newRow("escape") << "Escape" << false << false << false
                                << std::optional(ReaderCommand::escape);
        // The empty name is what readerKeyName returns for keys it does not name, such as the
        // arrows, so it has to lead to no command.
        QTest::newRow("empty") << "" << false << false << false << none;
    }

    void commandForKey() {
        QFETCH(QString, key);
        QFETCH(bool, alt);
        QFETCH(bool, meta);
        QFETCH(bool, shift);
        QFETCH(std::optional<ReaderCommand>, command);
        QCOMPARE(readerCommandFor(key, alt, meta, shift), command);
    }

    void commandOrderAndLabels() {
        // Pins the enumerator's number: adding, removing or moving a command ahead of previous
        // shifts it and fails here.
        QCOMPARE(int(ReaderCommand::previous), 12);
        QCOMPARE(readerCommandText(ReaderCommand::textSettings),
                 QStringLiteral("ReaderCommand.textSettings"));
        // Next does have a key, Space, yet its label stays bare, whereas Contents gets its letter
        // in brackets.
        QCOMPARE(readerLabelWithShortcut(QStringLiteral("Next"), ReaderCommand::next),
                 QStringLiteral("Next"));
        QCOMPARE(readerLabelWithShortcut(QStringLiteral("Contents"), ReaderCommand::contents),
                 QStringLiteral("Contents (C)"));
        // Only the two ends are checked, which leaves the modifier's wording between them open.
        // The label closes with the minus sign U+2212, not the ASCII hyphen that readerCommandFor
        // takes as the key.
        const QString zoomOut =
            readerLabelWithShortcut(QStringLiteral("Zoom out"), ReaderCommand::zoomOut);
        QVERIFY(zoomOut.startsWith(QStringLiteral("Zoom out (")));
        QVERIFY(zoomOut.endsWith(QStringLiteral("\u2212)")));
    }

    // The keys act once per press, only while enabled, leave text fields their letters, and let
    // a key the reader declines go on to the focused widget.
    void keysFilterTheApplication() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        // Gives the window time to become active, but goes on whether or not it does.
        QVERIFY(QTest::qWaitForWindowActive(&window) || true);

        // Both flags are captured by reference, so changing them later alters what the attached
        // keys do without building them again.
        bool enabled = true;
        bool answer = true;
        QList<ReaderCommand> commands;
        // The first callback says whether the reader takes keys at all. The second receives the
        // command and returns true when the reader used it, or false to let the key travel on.
        ReaderKeys keys([&] { return enabled; },
                        [&](ReaderCommand command) {
                            commands.append(command);
                            return answer;
                        });
        keys.attach();

        other->setFocus();
        QTest::keyClick(other, Qt::Key_Z);
        QCOMPARE(commands, QList{ReaderCommand::zen});

        // A held key repeats: only the first press counts.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"), true);
        QApplication::sendEvent(other, &repeat);
        QCOMPARE(commands.size(), 1);

        // While typing, letters go to the field; Ctrl+F and Escape still reach the reader.
        field->setFocus();
        QVERIFY(ReaderKeys::typing());
        // C and Space are both reader commands elsewhere, for the contents and the next page. Here
        // they must end up as text in the field and leave the command count at one.
        QTest::keyClick(field, Qt::Key_C);
        QTest::keyClick(field, Qt::Key_Space);
        QCOMPARE(field->text(), QStringLiteral("c "));
        QCOMPARE(commands.size(), 1);
        // Qt reports the Command key on macOS as ControlModifier, so this is the same chord as the
        // meta+F row of commandForKey.
        QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Escape);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(commands,
                 (QList{ReaderCommand::zen, ReaderCommand::search, ReaderCommand::escape}));

        // A command the reader declines goes on, and is asked about once only though the key
        // climbs the parents.
        commands.clear();
        answer = false;
        // The field has the window as its parent, so an unused Escape can be delivered twice, and
        // each delivery passes the application's filters. The list must still hold one entry.
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(commands, QList{ReaderCommand::escape});

        // Disabled (a dialog over the reader): nothing.
        commands.clear();
        enabled = false;
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Z);
        QVERIFY(commands.isEmpty());

        // The keys are detached before enabled is set back to true, so the empty list can only
        // come from detaching and not from the flag.
        keys.detach();
        enabled = true;
        QTest::keyClick(other, Qt::Key_Z);
        QVERIFY(commands.isEmpty());
    }

    // Space presses a focused button, as it does everywhere else; elsewhere it turns the page.
    void spaceBelongsToAFocusedButton() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Created without a parent; addWidget gives it to the window, which then owns it.
        auto* button = new MivoIconButton(MivoIcon::bookmark, QStringLiteral("Add bookmark"));
        auto* book = new QWidget(&window);
        book->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(button);
        layout->addWidget(book);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window) || true);
        QList<ReaderCommand> commands;
        ReaderKeys keys([] { return true; },
                        [&](ReaderCommand command) {
                            commands.append(command);
                            return true;
                        });
        keys.attach();
        QSignalSpy tapped(button, &MivoPressable::tapped);
        // The reader's keys see Space before the button does, so they must let it pass: one tap,
        // and no command.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(tapped.size(), 1);
        QVERIFY(commands.isEmpty());
        // Other keys still reach the reader from the button.
        QTest::keyClick(button, Qt::Key_Z);
        QCOMPARE(commands, QList{ReaderCommand::zen});
        book->setFocus();
        // The same key on a plain widget belongs to the reader, and Shift reverses the direction
        // of the page turn.
        QTest::keyClick(book, Qt::Key_Space);
        QTest::keyClick(book, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(commands,
                 (QList{ReaderCommand::zen, ReaderCommand::next, ReaderCommand::previous}));
    }

    void keyNames_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        // Letters come out in lower case, the form that readerCommandFor expects.
        QTest::newRow("letter") << int(Qt::Key_F) << "f";
        QTest::newRow("equals") << int(Qt::Key_Equal) << "=";
        QTest::newRow("slash") << int(Qt::Key_Slash) << "/";
        QTest::newRow("space") << int(Qt::Key_Space) << " ";
        QTest::newRow("escape") << int(Qt::Key_Escape) << "Escape";
        // Keys without a name here give an empty string, which then maps to no command.
        QTest::newRow("arrow") << int(Qt::Key_Left) << "";
        QTest::newRow("page down") << int(Qt::Key_PageDown) << "";
        QTest::newRow("shift") << int(Qt::Key_Shift) << "";
    }

    void keyNames() {
        QFETCH(int, key);
        QFETCH(QString, name);
        // The event holds Ctrl and no text, so the name has to come from the key code. With Ctrl
        // held, the text of a real event may be a control character or empty.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QCOMPARE(readerKeyName(event), name);
    }

    void scrubberGeometry_data() {
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<qreal>("x");
        QTest::addColumn<qreal>("value");
        // The value is x over the width, counted from the right when rtl is set: at width 200, x =
        // 198 gives (200 - 198) / 200 = 0.01. Positions outside the bar are clamped, so 260 gives
        // 1, and so does -30 from the right.
        QTest::newRow("middle") << false << 100.0 << 0.5;
        QTest::newRow("middle rtl") << true << 100.0 << 0.5;
        QTest::newRow("near right rtl") << true << 198.0 << 0.01;
        QTest::newRow("past the end") << false << 260.0 << 1.0;
        QTest::newRow("past the start rtl") << true << -30.0 << 1.0;
    }

    void scrubberGeometry() {
        QFETCH(bool, rtl);
        QFETCH(qreal, x);
        QFETCH(qreal, value);
        // The direction of the value is an input of its own and is not read from the window. The
        // window is Persian for every row, so the rows without rtl show that the two do not mix.
        // The empty callbacks are allowed.
        auto* scrubber = new ReaderScrubber({0.2, {}, {}, {}, QStringLiteral("Seek"), rtl});
        Window window(scrubber, 200, true);
        QCOMPARE(scrubber->width(), 200);
        // A tolerance is needed because fractions such as 0.01 are not exact in floating point.
        QVERIFY(qAbs(scrubber->valueAt(x) - value) < 1e-9);
        // Laid out left to right in a Persian window too.
        QCOMPARE(scrubber->layoutDirection(), Qt::LeftToRight);
    }

    void scrubberDragPreviewsAndCommits() {
        QList<qreal> previews;
        QList<qreal> commits;
        ReaderScrubber::Inputs inputs{0.3,
                                      [&](qreal v) { previews.append(v); },
                                      [&](qreal v) { commits.append(v); },
                                      [](qreal v) { return QString::number(v); },
                                      QStringLiteral("Seek"),
                                      false};
        auto* scrubber = new ReaderScrubber(inputs);
        Window window(scrubber, 400);
        // On a bar 400 wide, the press at 100 previews 0.25 and the move to 200 previews 0.5.
        // Releasing commits 0.5 once and adds no further preview.
        QTest::mousePress(scrubber, Qt::LeftButton, {}, QPoint(100, 20));
        QTest::mouseMove(scrubber, QPoint(200, 20));
        // The owner's new value does not move the thumb while dragging.
        inputs.value = 0.9;
        scrubber->setInputs(inputs);
        QCOMPARE(scrubber->shownValue(), 0.5);
        QTest::mouseRelease(scrubber, Qt::LeftButton, {}, QPoint(200, 20));
        QCOMPARE(previews, (QList<qreal>{0.25, 0.5}));
        QCOMPARE(commits, QList<qreal>{0.5});
        // With the drag over there is no drag value left, so the thumb falls back to the 0.9 that
        // the owner set while the drag was going on.
        QVERIFY(!scrubber->dragValue());
        QCOMPARE(scrubber->shownValue(), 0.9);

        // The owner's value beyond the ends draws the thumb at the ends.
        inputs.value = 1.3;
        scrubber->setInputs(inputs);
        // The thumb is 18 wide, so its left edge can go no further than 400 - 18 = 382. A value of
        // 1.3 is drawn there, and one of -0.2 at 0.
        QCOMPARE(scrubber->thumbLeft(), 400.0 - 18);
        inputs.value = -0.2;
        scrubber->setInputs(inputs);
        QCOMPARE(scrubber->thumbLeft(), 0.0);
    }

    void scrubberBubbleStaysOverTheBar_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("value");
        QTest::addColumn<qreal>("left");
        // The bubble is centred on the thumb's middle: 9 for half the thumb, plus 0.5 * 382 = 191,
        // minus half the bubble's width of 140, gives 130. At the start, 9 - 70 = -61 is held at
        // 0. At the end, 321 is held at 400 - 140 = 260. A bar of 120 is narrower than the bubble,
        // so it stays at 0.
        QTest::newRow("middle") << 400 << 0.5 << 9 + 191.0 - 70;
        QTest::newRow("start") << 400 << 0.0 << 0.0;
        QTest::newRow("end") << 400 << 1.0 << 260.0;
        QTest::newRow("narrow") << 120 << 0.7 << 0.0;
    }

    void scrubberBubbleStaysOverTheBar() {
        QFETCH(int, width);
        QFETCH(qreal, value);
        QFETCH(qreal, left);
        auto* scrubber = new ReaderScrubber({value, {}, {}, {}, QStringLiteral("Seek"), false});
        Window window(scrubber, width);
        QCOMPARE(scrubber->bubbleLeft(), left);
    }

    void scrubberAccessibleValue_data() {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<qreal>("value");
        QTest::addColumn<QString>("text");
        // The percentage is rounded to the nearest whole number, so 0.996 reads as 100%, and 1.4
        // is clamped before it is spoken. The Persian row needs both Persian digits and the
        // Persian percent sign.
        QTest::newRow("37") << QLocale::English << 0.374 << "37%";
        QTest::newRow("100") << QLocale::English << 0.996 << "100%";
        QTest::newRow("clamped") << QLocale::English << 1.4 << "100%";
        QTest::newRow("Persian") << QLocale::Persian << 0.374 << "۳۷٪";
    }

    void scrubberAccessibleValue() {
        QFETCH(QLocale::Language, language);
        QFETCH(qreal, value);
        QFETCH(QString, text);
        auto* scrubber = new ReaderScrubber({value, {}, {}, {}, QStringLiteral("Seek"), true});
        // A locale set on the widget itself is not replaced by its parent's, so this one survives
        // the move into the English window.
        scrubber->setLocale(QLocale(language));
        Window window(scrubber, 300);
        // Asks for the value the way a screen reader does. The interface belongs to Qt's
        // accessibility cache and must not be deleted here.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(scrubber);
        QVERIFY(node);
        QCOMPARE(node->role(), QAccessible::Slider);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Seek"));
        QCOMPARE(node->text(QAccessible::Value), text);
    }

    void zenExitStaysTopRight() {
        QWidget host;
        // The host runs right to left, where a layout would mirror the button to the left. It has
        // to stay on the right all the same.
        host.setLayoutDirection(Qt::RightToLeft);
        host.resize(500, 300);
        auto* exit = readerZenExit(
            QStringLiteral("Leave"), [] {}, &host);
        placeZenExit(exit);
        host.show();
        // A 40 px square kept 8 px from the top and right edges: its left is 500 - 40 - 8 = 452.
        QCOMPARE(exit->geometry(), QRect(500 - 40 - 8, 8, 40, 40));
        // placeZenExit is not called again, so the button has to follow the host's new width by
        // itself.
        host.resize(700, 300);
        QCoreApplication::processEvents();
        // QRect::topRight gives the last pixel inside the rectangle, hence the extra 1: 700 - 8 -
        // 1 = 691.
        QCOMPARE(exit->geometry().topRight(), QPoint(700 - 8 - 1, 8));
        // Without a callback the button has nothing to do and comes out disabled.
        auto* disabled = readerZenButton(QStringLiteral("Zen"), {}, &host);
        QVERIFY(!disabled->isEnabled());
    }

    // From 760 px the panel stands beside the book on the end side; below it covers the book;
    // the reading view keeps its parent throughout.
    void panelLayout_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QRect>("reader");
        QTest::addColumn<QRect>("panel");
        // The panel is 360 wide when it stands beside the book, which at 760 leaves the book 400.
        // One pixel less and both get the full 759. Right to left, the panel moves to the left and
        // the book starts at 360.
        QTest::newRow("759") << 759 << false << QRect(0, 0, 759, 600) << QRect(0, 0, 759, 600);
        QTest::newRow("760") << 760 << false << QRect(0, 0, 400, 600) << QRect(400, 0, 360, 600);
        QTest::newRow("760 rtl") << 760 << true << QRect(360, 0, 400, 600) << QRect(0, 0, 360, 600);
    }

    void panelLayout() {
        QFETCH(int, width);
        QFETCH(bool, persian);
        QFETCH(QRect, reader);
        QFETCH(QRect, panel);
        auto* book = new QWidget;
        auto* layout = new ReaderPanelLayout(book);
        Window window(layout, width, persian);
        // With no panel set, the book has the whole area.
        QCOMPARE(book->geometry(), QRect(0, 0, width, 600));
        auto* body = new QWidget;
        layout->setPanel(new ReaderPanel(
            QStringLiteral("Search"), [] {}, body));
        QCOMPARE(book->parentWidget(), layout);
        // No events are processed after setPanel, so both geometries must already be right when
        // that call returns.
        QCOMPARE(book->geometry(), reader);
        QCOMPARE(layout->panel()->geometry(), panel);
        // Each row crosses the 760 limit: 759 grows to 1000 and gets the panel beside the book,
        // while 760 shrinks to 700 and gets it on top.
        window.window.resize(width == 759 ? 1000 : 700, 600);
        QCoreApplication::processEvents();
        QCOMPARE(book->parentWidget(), layout);
        // A null panel takes the present one away and gives the book the full area back.
        layout->setPanel(nullptr);
        QCOMPARE(book->geometry(), layout->rect());
    }

    void contentsCurrentEntry_data() {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("offset");
        // Before the first entry there is no current one, so the index is -1, and the list still
        // opens at offset 0.
        QTest::newRow("before the first") << QList<int>{3, 5} << 1 << -1 << 0;
        QTest::newRow("on an entry") << QList<int>{1, 3, 5} << 3 << 1 << 0;
        // On page 6 the entry for page 9 is not reached yet, but the later one for page 4 is. The
        // search must therefore look past the 9 to find index 2, instead of stopping at index 0.
        QTest::newRow("pages not rising") << QList<int>{1, 9, 4} << 6 << 2 << 0;
        QList<int> many;
        for (int i = 1; i <= 20; ++i)
            many << i * 2;
        // The pages are 2, 4 up to 40, so page 22 is index 10. The list opens with two entries
        // above the current one, at (10 - 2) * 46 = 368. For small indexes, and for -1, the offset
        // is held at 0.
        QTest::newRow("tenth") << many << 22 << 10 << 8 * 46;
    }

    void contentsCurrentEntry() {
        QFETCH(QList<int>, pages);
        QFETCH(int, page);
        QFETCH(int, current);
        QFETCH(int, offset);
        const int index = ContentsModel::currentIndex(itemsOnPages(pages), page);
        QCOMPARE(index, current);
        QCOMPARE(ContentsModel::initialOffset(index), offset);
    }

    void contentsSheetTabsAndGoToPage() {
        ContentsModel model;
        QList<int> pages;
        int closed = 0;
        QList<int> wentTo;
        // The 300 is the highest page the field accepts, which is why 301 is refused further down.
        auto* sheet = new ReaderContentsSheet(
            {&model, 4, 300, {}, [&](int page) { wentTo << page; }, [&] { ++closed; }});
        Window window(sheet, 420);
        // No outline: the headings list, no tabs, nothing said while the scan runs.
        QVERIFY(sheet->showsHeadings());
        QVERIFY(!sheet->tabRow());
        // The first list is the outline and the second the headings, as the row counts below show:
        // one row for the headings {3}, two for the outline {1, 2}.
        model.update(std::nullopt, std::nullopt, true, 0.5);
        QVERIFY(sheet->rows().isEmpty());
        model.update(itemsOnPages({1, 2}), itemsOnPages({3}), false, 1.0);
        // A later outline does not change the chosen list, but brings the tabs.
        QVERIFY(sheet->showsHeadings());
        QVERIFY(sheet->tabRow());
        QCOMPARE(sheet->rows().size(), 1);
        sheet->showHeadings(false);
        QCOMPARE(sheet->rows().size(), 2);

        // An empty field, a page below 1 and a page past the end are all refused without running
        // either callback, so the sheet stays open.
        for (const QString& text : {QString(), QStringLiteral("0"), QStringLiteral("301")}) {
            sheet->pageField()->setText(text);
            sheet->goToPage();
        }
        QCOMPARE(closed, 0);
        QVERIFY(wentTo.isEmpty());
        // Only ASCII digits can be typed.
        sheet->pageField()->setText(QString());
        // Typed key by key into the inner editor, so that the field's filter sees each character.
        // The letter and the Persian two are dropped, which leaves 12.
        typeText(sheet->pageField()->editor(), QStringLiteral("1a۲2"));
        QCOMPARE(sheet->pageField()->text(), QStringLiteral("12"));
        sheet->goToPage();
        // An accepted page both closes the sheet and reports the page, once each.
        QCOMPARE(closed, 1);
        QCOMPARE(wentTo, QList<int>{12});
    }

    // The scan reports every few pages and the sheet is made again each time: a tab that has the
    // keyboard keeps it, and Tab still goes tabs, page field, entries.
    void contentsSheetKeepsTheKeyboardThroughARebuild() {
        ContentsModel model;
        auto* sheet = new ReaderContentsSheet({&model, 1, 30, {}, {}, {}});
        Window window(sheet, 420);
        window.window.activateWindow();
        // Activation is required here, because QApplication::focusWidget is null as long as no
        // window of the application is active.
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        model.update(itemsOnPages({1, 2}), itemsOnPages({3}), true, 0.2);
        QList<MivoPressable*> tabs = sheet->tabRow()->findChildren<MivoPressable*>();
        QCOMPARE(tabs.size(), 2);
        tabs.at(1)->setFocus(Qt::TabFocusReason);
        // New progress alone is enough to make the sheet again while the second tab has the focus.
        model.setScanProgress(0.4);
        QCoreApplication::processEvents();
        // The tabs are looked up afresh, since the pointers from before the rebuild may no longer
        // be valid.
        tabs = sheet->tabRow()->findChildren<MivoPressable*>();
        QCOMPARE(QApplication::focusWidget(), tabs.at(1));
        const QList<QWidget*> stops = mivoTabStops(sheet);
        // value() gives null past the end of the list, so a missing stop fails the comparison
        // instead of crashing the run.
        QCOMPARE(stops.value(0), tabs.at(0));
        QCOMPARE(stops.value(1), tabs.at(1));
        QVERIFY(sheet->pageField()->isAncestorOf(stops.value(2)));
        QCOMPARE(stops.last(), sheet->rows().last());
    }

    void excerptClean_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        // An ellipsis keeps to the word before it: a line never starts with one.
        QTest::newRow("leader") << "Introduction . . . . . . 12"
                                << "Introduction\u00A0\u2026 12";
        QTest::newRow("cut excerpt") << "\u2026 the end of it \u2026"
                                     << "\u2026 the end of it\u00A0\u2026";
        // Three dots without spaces between them are punctuation, not a leader, and stay as typed.
        QTest::newRow("short dots stay") << "Wait... what"
                                         << "Wait... what";
        QTest::newRow("spaces") << "  a \n\t b  "
                                << "a b";
        // Underscores, middle dots and bullets in one run count as one leader, and the spacing is
        // added although the source had none.
        QTest::newRow("mixed leader") << "Title____··••12"
                                      << "Title\u00A0\u2026 12";
    }

    void excerptClean() {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(SearchExcerpt::clean(text), clean);
    }

    void excerptEmphasis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Ranges>("ranges");
        // Ranges are pairs of start and length in the original text. The query is trimmed before
        // it is matched, so its outer spaces do not count.
        QTest::newRow("any case") << "Fox and fox and FOX"
                                  << " FOX " << Ranges{{0, 3}, {8, 3}, {16, 3}};
        // The search goes on after the end of a match, so the occurrence at 1 is skipped and the
        // next range starts at 2.
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << Ranges{{0, 2}, {2, 2}};
        QTest::newRow("blank query") << "fox"
                                     << "  " << Ranges{};
        QTest::newRow("length changes")
            << QString::fromUtf8("\u0130stanbul fox") << "fox" << Ranges{};
        // A match may be the beginning of a longer word: the second range covers the first four
        // letters of the word starting at 7.
        QTest::newRow("persian") << "کتاب و کتابخانه"
                                 << "کتاب" << Ranges{{0, 4}, {7, 4}};
    }

    void excerptEmphasis() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(Ranges, ranges);
        QCOMPARE(SearchExcerpt::emphasis(text, query), ranges);
    }

    void recentSearches() {
        // Declared ahead of the settings so that it is destroyed after them: QSettings may still
        // write its file on destruction, and the directory is removed with this object.
        QTemporaryDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        RecentSearches mine(preferences, QStringLiteral("learner-1"));
        QVERIFY(mine.load().isEmpty());
        for (int i = 1; i <= 9; ++i)
            mine.add(QStringLiteral("query %1").arg(i));
        QStringList list = mine.load();
        // At most eight searches are kept, newest first, so the ninth pushes out "query 1".
        QCOMPARE(list.size(), 8);
        QCOMPARE(list.first(), QStringLiteral("query 9"));
        QCOMPARE(list.last(), QStringLiteral("query 2"));
        // The latest spelling wins over one that differs only in case.
        list = mine.add(QStringLiteral("QUERY 5"));
        QCOMPARE(list.first(), QStringLiteral("QUERY 5"));
        // QStringList::count is case sensitive by default, so zero shows that the old spelling was
        // replaced, not kept beside the new one.
        QCOMPARE(list.count(QStringLiteral("query 5")), 0);
        QCOMPARE(list.size(), 8);
        // Another learner on the machine sees none of it.
        QVERIFY(RecentSearches(preferences, QStringLiteral("learner-2")).load().isEmpty());
        mine.clear();
        QVERIFY(mine.load().isEmpty());
        // Clearing leaves the learner's key in the settings and only empties what it holds.
        QVERIFY(preferences.contains(RecentSearches::keyFor(QStringLiteral("learner-1"))));
        // Something unreadable under the key reads as no searches.
        preferences.setValue(RecentSearches::keyFor(QStringLiteral("learner-1")), 42);
        QVERIFY(mine.load().isEmpty());
    }

    void searchPanelSubmitsAndRecords() {
        QTemporaryDir dir;
        QSettings preferences(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        QStringList submitted;
        int cleared = 0;
        // Declared before the inputs because onSubmit captures it by reference. It is still null
        // at that point and is first read when submit runs, after the panel has been assigned.
        ReaderSearchPanel* panel = nullptr;
        ReaderSearchPanel::Inputs inputs;
        // The callback gets no text and fetches it from the panel, trimming it here.
        inputs.onSubmit = [&] { submitted << panel->text().trimmed(); };
        inputs.onClear = [&] { ++cleared; };
        panel = new ReaderSearchPanel(inputs, RecentSearches(preferences, QStringLiteral("a")));
        Window window(panel, 420);
        QVERIFY(panel->recent().isEmpty());

        panel->setText(QStringLiteral("  word  "));
        panel->submit();
        panel->setText(QStringLiteral("x"));
        panel->submit();
        QCOMPARE(submitted, (QStringList{QStringLiteral("word"), QStringLiteral("x")}));
        // One character is searched but never recorded.
        QCOMPARE(panel->recent(), QStringList{QStringLiteral("word")});

        // A query of nothing but spaces counts as empty, so submitting it runs onClear.
        panel->setText(QStringLiteral("   "));
        panel->submit();
        QCOMPARE(cleared, 1);

        // Results shown: rows from the owner's builder.
        inputs.query = QStringLiteral("word");
        inputs.status = QStringLiteral("2 results");
        inputs.resultCount = 2;
        // Called with the index of a result. It returns a row without a parent, which the panel
        // takes over.
        inputs.itemBuilder = [](int i) {
            return new SearchResultRow(QStringLiteral("a word here %1").arg(i),
                                       QStringLiteral("word"), QString(), std::nullopt);
        };
        panel->setInputs(inputs);
        QCOMPARE(panel->rows().size(), 2);
        // The cast holds because the rows are the very widgets the builder made. No direction was
        // given, so it comes from the Latin text.
        QCOMPARE(static_cast<SearchResultRow*>(panel->rows().first())->rowDirection(),
                 Qt::LeftToRight);

        panel->clearRecent();
        QVERIFY(panel->recent().isEmpty());
    }

    void resultRowDirection() {
        // With no direction given, the row takes it from its own text; a given direction wins even
        // over Persian text.
        SearchResultRow persian(QStringLiteral("متن کتاب"), QString(), QString(), std::nullopt);
        QCOMPARE(persian.rowDirection(), Qt::RightToLeft);
        SearchResultRow given(QStringLiteral("متن"), QString(), QString(), Qt::LeftToRight);
        QCOMPARE(given.rowDirection(), Qt::LeftToRight);
    }

    void highlightColors_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("argb");
        // Names match exactly, case included. Any other name, the empty one or "PINK" among them,
        // gets the same fallback colour, so the lookup never fails. The values are compared as
        // alpha, red, green, blue.
        QTest::newRow("pink") << "pink" << 0xFFE86A60u;
        QTest::newRow("green") << "green" << 0xFF4CC4C4u;
        QTest::newRow("blue") << "blue" << 0xFF7489DAu;
        QTest::newRow("other") << "purple" << 0xFFF6C873u;
        QTest::newRow("empty") << "" << 0xFFF6C873u;
        QTest::newRow("capitals") << "PINK" << 0xFFF6C873u;
    }

    void highlightColors() {
        QFETCH(QString, name);
        QFETCH(quint32, argb);
        QCOMPARE(highlightColor(name).rgba(), argb);
    }

    void highlightEditorChoice() {
        auto* editor = new HighlightEditorBody(QStringLiteral("green"),
                                               QStringLiteral(" \n first\nsecond \n "),
                                               QStringLiteral("Some text"), Qt::LeftToRight);
        Window window(editor, 420);
        // The note is trimmed at both ends but keeps the line break inside it, and the colour
        // passed in remains the choice until a swatch is pressed.
        QCOMPARE(editor->choice(),
                 (HighlightChoice{QStringLiteral("green"), QStringLiteral("first\nsecond")}));
        QCOMPARE(editor->swatches().size(), 4);
        // Green is the swatch at index 1 and pink the one at index 3, so these checks also fix the
        // order of the swatches.
        QVERIFY(editor->swatches().at(1)->isSelected());
        editor->swatches().at(3)->activate();
        QCOMPARE(editor->color(), QStringLiteral("pink"));
        // Choosing one swatch must release the one before it, so that the two are not shown as
        // selected together.
        QVERIFY(!editor->swatches().at(1)->isSelected());
        QVERIFY(editor->swatches().at(3)->isSelected());
    }
};

// Takes the place of a handwritten main. The moc file included after it is needed because a class
// with Q_OBJECT is defined in this source file and not in a header.
MIVO_GUARDED_TEST_MAIN(TestReaderElements)
#include "tst_reader_elements.moc"
