// Screen readers and the keyboard through the kit: the gallery walked in both languages, and the
// events that the platform bridges forward.

#include "accessibility_walk.h"
#include "gallery_page.h"
#include "kit_rendering.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_date_picker.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_field_box.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_focus_highlight.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/kit/mivo_overlay.h"
#include "ui/kit/mivo_select.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/kit/mivo_toast.h"
#include "ui/kit/mivo_toggle.h"
#include "ui/kit/mivo_wheel.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/motion.h"

#include <QAccessibleValueInterface>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// Any language but "fa" falls through to plain English; the data rows here pass only "fa" and
// "en".
QLocale localeOf(const QString& language) {
    return language == u"fa"_s ? QLocale(QLocale::Persian, QLocale::Iran)
                               : QLocale(QLocale::English);
}

// A window in the language, hosting an overlay, with a column for the test's widgets.
struct Window {
    // The window is declared before the column because the column's initialiser takes its address,
    // and members are initialised in the order of declaration. The layout belongs to the window,
    // which deletes it.
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);

    explicit Window(const QString& language = u"en"_s) {
        new MivoOverlay(&window); // before the window's node is made
        window.setLocale(localeOf(language));
        // Setting a locale on a widget doesn't turn its layout, so the direction is set
        // separately; the arrow key tests depend on it.
        window.setLayoutDirection(language == u"fa"_s ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(480, 640);
    }

    // The layout makes the widget a child of the window, which then owns it and deletes it when
    // the test ends. The widget comes back with its own type, so a test can create, add and keep
    // it in one expression.
    template <typename W>
    W* add(W* widget) {
        column->addWidget(widget);
        return widget;
    }

    void show() {
        window.show();
        // Keyboard focus needs an active window. A failing QVERIFY marks the test as failed but
        // returns only from this method, so the calling test still runs on.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Qt creates the interface on the first request, then keeps and owns it, so callers must not
// delete it. They dereference the result unchecked: the object has to be alive and have a node.
QAccessibleInterface* nodeOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Ends every open route in the widget's tree at once.
void closeRoutes(QWidget* root) {
    // findChildren() searches the whole subtree and returns a finished list, so a route that
    // leaves the tree during the loop doesn't disturb the iteration. Each route is popped without
    // a result.
    for (MivoModalRoute* route : root->findChildren<MivoModalRoute*>())
        route->pop(std::nullopt);
    // The 50 ms on top of the duration leave room for the closing animation to end; the event loop
    // runs meanwhile.
    QTest::qWait(MivoModalRoute::duration + 50);
    // Carries out the deletions requested with deleteLater() now, so that none is left pending
    // when the caller goes on to walk the tree.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void galleryNodes_data();
    void galleryNodes();
    void galleryKeyboardWalk_data();
    void galleryKeyboardWalk();
    void checkedStateIsAnnounced_data();
    void checkedStateIsAnnounced();
    void chipRowTakesTheArrows_data();
    void chipRowTakesTheArrows();
    void messagesAreAlerts();
    void errorsDescribeTheInput_data();
    void errorsDescribeTheInput();
    void fieldIsNamedByItsLabelOrHint_data();
    void fieldIsNamedByItsLabelOrHint();
    void focusedFieldIsTheNamedNode_data();
    void focusedFieldIsTheNamedNode();
    void dialogIsModalForScreenReaders();
    void focusComesBackToTheOpener_data();
    void focusComesBackToTheOpener();
    void wheelsAreNamedSpinBoxes();
    void readOnlyFields_data();
    void readOnlyFields();
    void otpErrorShowsTheFocusedBox();
    void tappableCardIsNamed();

private:
    // One recorder serves the whole run. Its events are read through static functions, so the
    // tests share one list and must empty it before they count.
    std::unique_ptr<EventRecorder> _recorder;
};

void TestAccessibility::initTestCase() {
    _recorder = std::make_unique<EventRecorder>();
}

// Runs after each test and each data row, a failed one included. Reduced motion and the event list
// are both shared state, so what one test sets or records would otherwise reach the next.
void TestAccessibility::cleanup() {
    MivoMotion::setReduced(false);
    EventRecorder::events().clear();
}

void TestAccessibility::galleryNodes_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Persian") << u"fa"_s;
    QTest::newRow("English") << u"en"_s;
}

void TestAccessibility::galleryNodes() {
    QFETCH(QString, language);
    MivoMotion::setReduced(true);
    auto* page = new GalleryPage(localeOf(language));
    QScrollArea window;
    // The scroll area takes ownership of the page, so the page is deleted with the window at the
    // end of the test.
    window.setWidget(page);
    window.setWidgetResizable(true);
    window.resize(1000, 800);
    window.show();
    // Lets the show and layout events run before the nodes are read.
    QTest::qWait(50);

    // The faults are joined one to a line, so a failing run reports them together instead of
    // stopping at the first.
    const QStringList faults = accessibilityFaults(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // Switches are check boxes and filters (one chosen of a row) radio buttons, with their state;
    // the previews' dialog and sheet are dialogs named with their titles.
    for (MivoToggle* toggle : page->findChildren<MivoToggle*>()) {
        QCOMPARE(nodeOf(toggle)->role(), QAccessible::CheckBox);
        QVERIFY(nodeOf(toggle)->state().checkable);
        // The state is a one-bit field; the cast gives both sides of the comparison the type bool.
        QCOMPARE(bool(nodeOf(toggle)->state().checked), toggle->value());
    }
    const QList<MivoFilterChip*> chips = page->findChildren<MivoFilterChip*>();
    // Checked before the chips are indexed, as a shorter list would be read past its end.
    QCOMPARE(chips.size(), 3);
    QCOMPARE(nodeOf(chips[0])->role(), QAccessible::RadioButton);
    QVERIFY(nodeOf(chips[0])->state().checked);
    QVERIFY(!nodeOf(chips[1])->state().checked);
    QStringList dialogs;
    for (MivoModalRoute* route : page->findChildren<MivoModalRoute*>()) {
        QCOMPARE(nodeOf(route)->role(), QAccessible::Dialog);
        dialogs.append(nodeOf(route)->text(QAccessible::Name));
    }
    // findChildren() follows the object tree, not the alphabet. Sorting makes the comparison
    // independent of where the previews stand: "Language" comes before "Leave course" because a
    // precedes e, and the Persian titles are listed in their sorted order too.
    dialogs.sort();
    const QStringList titles = language == u"fa"_s ? QStringList{u"ترک دوره"_s, u"زبان"_s}
                                                   : QStringList{u"Language"_s, u"Leave course"_s};
    QCOMPARE(dialogs, titles);
    // The select shows its choice as its value.
    const QList<MivoSelect*> selects = page->findChildren<MivoSelect*>();
    // The node to ask is the select's box, not the select around it. The second select in the
    // gallery has a choice and the first has none, so the pair covers a filled and an empty value.
    QCOMPARE(nodeOf(selects[1]->box())->role(), QAccessible::ComboBox);
    QCOMPARE(nodeOf(selects[1]->box())->text(QAccessible::Value),
             language == u"fa"_s ? u"زن"_s : u"Female"_s);
    QCOMPARE(nodeOf(selects[0]->box())->text(QAccessible::Value), QString());
    // The desktop bridge publishes no value for a combo box: the choice is heard through its
    // description.
    QCOMPARE(nodeOf(selects[1]->box())->text(QAccessible::Description),
             language == u"fa"_s ? u"زن"_s : u"Female"_s);
    QCOMPARE(nodeOf(selects[0]->box())->text(QAccessible::Description), QString());
}

void TestAccessibility::galleryKeyboardWalk_data() {
    // Both gallery tests run once in each language, from the same rows.
    galleryNodes_data();
}

void TestAccessibility::galleryKeyboardWalk() {
    QFETCH(QString, language);
    MivoMotion::setReduced(true);
    auto* page = new GalleryPage(localeOf(language));
    QScrollArea window;
    // A scroll area accepts the Tab focus by default. It would then be a stop outside the page,
    // and the walk would no longer match the stops collected from the page.
    window.setFocusPolicy(Qt::NoFocus);
    window.setWidget(page);
    window.setWidgetResizable(true);
    window.resize(1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    closeRoutes(page); // an open dialog keeps the focus, as it should

    QList<QWidget*> stops;
    // The focus chain is a ring through the whole window, so the loop starts after the page and
    // ends on reaching it again. The ancestor test drops widgets outside the page, and
    // isVisibleTo(page) keeps those that are merely scrolled out of view.
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !stops.contains(w))
            stops.append(w);
    }
    // Stops a nearly empty page from passing the comparisons below, and makes first() valid.
    QVERIFY(stops.size() > 30);
    stops.first()->setFocus(Qt::TabFocusReason);

    // Every stop once, then round again: no field keeps the Tab key.
    const QList<QWidget*> forward = walkKeys(int(stops.size()));
    QCOMPARE(forward.size(), stops.size());
    QCOMPARE(forward.last(), stops.first());
    // The set drops repeats, so an equal size means that no stop was visited twice.
    QCOMPARE(QSet<QWidget*>(forward.begin(), forward.end()).size(), stops.size());
    // Shift+Tab goes back the same way.
    QList<QWidget*> backward = walkKeys(int(stops.size()), Qt::ShiftModifier);
    std::reverse(backward.begin(), backward.end());
    // With stops A, B and C the reverse walk gives C, B, A, which reversed is A, B, C. Without its
    // first entry that is B, C, the same as forward (B, C, A) without its last.
    QCOMPARE(backward.mid(1), forward.mid(0, forward.size() - 1));

    // The button grid is read row by row: the four normal buttons, then the four compact ones.
    QList<MivoButton*> grid;
    // Forward ends with the first stop. Moving that entry to the front gives the order as read
    // from the top of the page: B, C, A becomes A, B, C.
    QList<QWidget*> fromTheFirst = forward;
    fromTheFirst.prepend(fromTheFirst.takeLast());
    for (QWidget* stop : fromTheFirst) {
        // Takes the first eight buttons in Tab order and skips other kinds of stop, so a new
        // MivoButton placed ahead of the grid would shift the rows checked below.
        if (auto* button = qobject_cast<MivoButton*>(stop); button && grid.size() < 8)
            grid.append(button);
    }
    // The limit of 50 lies between the two heights, so the comparison is false for indexes 0 to 3
    // and true for 4 to 7.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(grid[i]->height() < 50, i >= 4); // compact buttons are 40 high, others 56

    // The multi-line field lets Tab go, and types no tab character.
    auto* note = page->findChildren<QTextEdit*>().first();
    QVERIFY(forward.contains(note));
    QVERIFY(!note->toPlainText().contains(u'\t'));
}

void TestAccessibility::checkedStateIsAnnounced_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::newRow("toggle") << u"toggle"_s << QAccessible::CheckBox;
    QTest::newRow("filter chip") << u"filter chip"_s << QAccessible::RadioButton;
}

void TestAccessibility::checkedStateIsAnnounced() {
    QFETCH(QString, element);
    QFETCH(QAccessible::Role, role);
    Window host;
    MivoPressable* pressable = nullptr;
    // Hides the difference between setValue() and setSelected(), so that both kinds of control go
    // through the same checks.
    std::function<void(bool)> set;
    if (element == u"toggle"_s) {
        auto* toggle = host.add(new MivoToggle(false, u"Notifications"_s));
        set = [toggle](bool on) { toggle->setValue(on); };
        pressable = toggle;
    } else {
        auto* chip = host.add(new MivoFilterChip(u"Free"_s, false));
        set = [chip](bool on) { chip->setSelected(on); };
        pressable = chip;
    }
    host.show();
    QCOMPARE(nodeOf(pressable)->role(), role);
    QVERIFY(!nodeOf(pressable)->state().checked);
    // Showing the window records events as well; the count of one below must come from the change
    // alone.
    EventRecorder::events().clear();

    set(true);
    QVERIFY(nodeOf(pressable)->state().checked);
    const QList<RecordedEvent> changes = EventRecorder::of(pressable, QAccessible::StateChanged);
    QCOMPARE(changes.size(), 1);
    QVERIFY(changes[0].changed.checked); // the change the bridges forward
    set(true);                           // no change, no event
    // The list isn't cleared between the two calls, so a size that is still 1 proves that the
    // second call added nothing.
    QCOMPARE(EventRecorder::of(pressable, QAccessible::StateChanged).size(), 1);
}

void TestAccessibility::chipRowTakesTheArrows_data() {
    // The rows hold three chips, so stepping back from 0 lands on 2 and stepping on from 2 lands
    // on 0. Left and right trade meanings in Persian, while up and down go back and on in both
    // languages.
    QTest::addColumn<QString>("language");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // indexes in the row's order
    QTest::newRow("English, right") << u"en"_s << Qt::Key_Right << 0 << 1;
    QTest::newRow("English, left at the start wraps") << u"en"_s << Qt::Key_Left << 0 << 2;
    QTest::newRow("English, down") << u"en"_s << Qt::Key_Down << 1 << 2;
    QTest::newRow("Persian, left goes on") << u"fa"_s << Qt::Key_Left << 0 << 1;
    QTest::newRow("Persian, right goes back") << u"fa"_s << Qt::Key_Right << 1 << 0;
    QTest::newRow("Persian, left at the end wraps") << u"fa"_s << Qt::Key_Left << 2 << 0;
    QTest::newRow("Persian, up") << u"fa"_s << Qt::Key_Up << 2 << 1;
}

// A row of chips of which one is chosen is one group for the keyboard: the arrows move the
// focus along it in the reading direction, choosing nothing (Space chooses).
void TestAccessibility::chipRowTakesTheArrows() {
    QFETCH(QString, language);
    QFETCH(Qt::Key, key);
    QFETCH(int, from);
    QFETCH(int, to);
    Window host(language);
    auto* row = host.add(new QWidget);
    // A horizontal layout is mirrored in a right-to-left window: in Persian the chip at index 1
    // stands to the left of the one at index 0.
    auto* line = new QHBoxLayout(row);
    QList<MivoFilterChip*> chips;
    // The isEmpty() argument is evaluated before the chip is appended, so it is true for the first
    // chip only and "Dark" starts as the chosen one.
    for (const QString& label : {u"Dark"_s, u"Sepia"_s, u"Light"_s})
        line->addWidget(chips.emplace_back(new MivoFilterChip(label, chips.isEmpty(), row)));
    line->addStretch(1);
    host.show();
    chips[from]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chips[from], key);
    QCOMPARE(QApplication::focusWidget(), chips[to]);
    // Chip 0 was chosen at the start and must stay so wherever the focus goes.
    QVERIFY(nodeOf(chips[0])->state().checked);
    // The chip that gained the focus must be unchosen, except in the rows that end on chip 0,
    // which is the chosen one anyway.
    QVERIFY(!nodeOf(chips[to])->state().checked || to == 0);
}

void TestAccessibility::messagesAreAlerts() {
    Window host;
    auto* info = host.add(new MivoNotice(MivoIcon::cloudOff, u"Saved offline"_s, false));
    // Created now but added only after the window is up, so that its appearance is an event of its
    // own and not part of showing the window.
    auto* error = new MivoNotice(MivoIcon::alertCircle, u"No connection"_s, true);
    host.show();
    QVERIFY(nodeOf(info)->role() != QAccessible::AlertMessage);

    host.add(error);
    // A child added to a visible window may be shown only when the event loop next runs; the
    // explicit call shows it before the record is searched.
    error->show();
    showMivoToast(&host.window, u"Bookmark saved."_s);
    // Searches the whole record, which isn't cleared during this test. Each message therefore
    // needs a text of its own, or an earlier event could satisfy a later check.
    const auto shown = [](QAccessible::Role role, const QString& name) {
        for (const RecordedEvent& event : EventRecorder::events()) {
            if (event.type == QAccessible::ObjectShow && event.role == role && event.name == name)
                return true;
        }
        return false;
    };
    QVERIFY(shown(QAccessible::AlertMessage, u"No connection"_s));
    QVERIFY(shown(QAccessible::AlertMessage, u"Bookmark saved."_s));
    // A new message in a shown error notice is announced again.
    error->setText(u"Still no connection"_s);
    QVERIFY(shown(QAccessible::AlertMessage, u"Still no connection"_s));
    // Never the Alert event, which no bridge forwards.
    QCOMPARE(EventRecorder::count(QAccessible::Alert), 0);
}

void TestAccessibility::errorsDescribeTheInput_data() {
    QTest::addColumn<QString>("input");
    QTest::newRow("text field") << u"text field"_s;
    QTest::newRow("select") << u"select"_s;
    QTest::newRow("one-time code") << u"one-time code"_s;
}

void TestAccessibility::errorsDescribeTheInput() {
    QFETCH(QString, input);
    Window host;
    const QString message = u"Please check this."_s;
    // Each branch sets the object whose node must carry the error: the inner editor or the
    // select's box, not the widget that was added to the window.
    QWidget* node = nullptr;
    // Called after the branch has ended, so the closures copy the pointer and the message instead
    // of referring to the branch's locals.
    std::function<void()> fail;
    if (input == u"text field"_s) {
        auto* field = host.add(new MivoTextField);
        field->setLabel(u"National ID"_s);
        field->setHint(u"10 digits"_s);
        node = field->editor();
        fail = [field, message] { field->setError(message); };
    } else if (input == u"select"_s) {
        auto* select = host.add(new MivoSelect(u"Gender"_s, u"Choose"_s));
        node = select->box();
        fail = [select, message] { select->setError(message); };
    } else {
        auto* code = host.add(new MivoOtpField(u"One-time code"_s));
        node = code->editor();
        fail = [code, message] { code->setError(true, message); };
    }
    host.show();
    // Shows that the message isn't there yet, so that finding it afterwards is the work of fail().
    QVERIFY(!nodeOf(node)->text(QAccessible::Description).contains(message));
    EventRecorder::events().clear();

    fail();
    QVERIFY(nodeOf(node)->text(QAccessible::Description).contains(message));
    // The new description alone isn't enough: a reader already on the input learns of it through
    // this event.
    QVERIFY(!EventRecorder::of(node, QAccessible::DescriptionChanged).isEmpty());
    // For the text field and the select, the message must also appear as an alert node of its own,
    // named with the message text.
    if (input != u"one-time code"_s) { // the owner of a code shows the message itself
        bool announced = false;
        for (const RecordedEvent& event : EventRecorder::events())
            announced |= event.type == QAccessible::ObjectShow &&
                         event.role == QAccessible::AlertMessage && event.name == message;
        QVERIFY(announced);
    }
    // The error is added to the description rather than replacing it, which is why the checks use
    // contains() and not equality.
    if (input == u"text field"_s) // the hint stays part of it
        QVERIFY(nodeOf(node)->text(QAccessible::Description).contains(u"10 digits"_s));
}

void TestAccessibility::fieldIsNamedByItsLabelOrHint_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("label and hint")
        << u"National ID"_s << u"10 digits"_s << u"National ID"_s << u"10 digits"_s;
    // A field without a label shown (a coupon box under its section's heading) is named by what
    // it asks for (the editor's placeholder stays its description).
    QTest::newRow("hint only") << QString() << u"Enter a coupon code"_s << u"Enter a coupon code"_s
                               << u"Enter a coupon code"_s;
}

void TestAccessibility::fieldIsNamedByItsLabelOrHint() {
    QFETCH(QString, label);
    QFETCH(QString, hint);
    QFETCH(QString, name);
    QFETCH(QString, description);
    Window host;
    auto* field = host.add(new MivoTextField);
    // An empty label isn't passed on, so the second row tests a field on which setLabel() was
    // never called.
    if (!label.isEmpty())
        field->setLabel(label);
    field->setHint(hint);
    host.show();
    QCOMPARE(nodeOf(field->editor())->text(QAccessible::Name), name);
    QCOMPARE(nodeOf(field->editor())->text(QAccessible::Description), description);
}

void TestAccessibility::focusedFieldIsTheNamedNode_data() {
    QTest::addColumn<int>("maxLines");
    // The two rows cover two kinds of editor: the multi-line one may be a scroll area, whose text
    // lies on an inner viewport.
    QTest::newRow("single line") << 1;
    QTest::newRow("multi-line") << 4;
}

// A screen reader follows the focused state down the tree: the node it ends on with the field
// focused is the named editor, not an unnamed inner part of it. A press on the text still gives
// the editor the keyboard.
void TestAccessibility::focusedFieldIsTheNamedNode() {
    QFETCH(int, maxLines);
    Window host;
    auto* field = host.add(new MivoTextField(1, maxLines));
    field->setLabel(u"Tell us what happened"_s);
    auto* other = host.add(new MivoButton(u"Send"_s));
    host.show();
    // The same field is focused twice, first by code and then by a click, and the tree must look
    // the same to a reader both times.
    for (const bool byMouse : {false, true}) {
        // Takes the focus away from the field first; without this the second round would begin
        // with the editor already focused and prove nothing.
        other->setFocus(Qt::TabFocusReason);
        if (byMouse) {
            // A scroll area receives mouse presses on its viewport, so the click has to go there.
            // For an editor that isn't one, the cast gives null and the editor itself is clicked.
            auto* area = qobject_cast<QAbstractScrollArea*>(field->editor());
            QWidget* pressed = area ? area->viewport() : field->editor();
            QTest::mouseClick(pressed, Qt::LeftButton, {}, QPoint(4, 4));
        } else {
            // The focus is given to the outer field, and the check below requires it to arrive at
            // the editor.
            field->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(field->editor()->hasFocus());
        QList<QAccessibleInterface*> focused;
        for (QAccessibleInterface* node : nodesUnder(&host.window)) {
            if (node->state().focused)
                focused.append(node);
        }
        QStringList deepest; // the focused nodes without a focused node under them
        for (QAccessibleInterface* node : focused) {
            // Climbs from each focused node through its parents; a node met on the way has a
            // focused node below it and isn't the last one. If the editor had a focused, unnamed
            // inner part, the editor would be dropped and the list would hold an empty name,
            // failing the comparison.
            const bool above = std::ranges::any_of(focused, [node](QAccessibleInterface* other) {
                for (QAccessibleInterface* up = other->parent(); up; up = up->parent()) {
                    if (up == node)
                        return true;
                }
                return false;
            });
            if (!above)
                deepest.append(node->text(QAccessible::Name));
        }
        QCOMPARE(deepest, QStringList{u"Tell us what happened"_s});
    }
}

void TestAccessibility::dialogIsModalForScreenReaders() {
    MivoMotion::setReduced(true);
    Window host;
    auto* behind = host.add(new MivoButton(u"Behind"_s));
    host.show();
    // Puts the focus on the page first, so that finding it on Cancel shows that the dialog took it
    // over.
    behind->setFocus(Qt::TabFocusReason);

    auto* body = new MivoDialogBody(u"Leave course"_s, u"Your progress is kept."_s,
                                    mivoDialogActions(
                                        u"Cancel"_s, u"Leave"_s, [] {}, [] {}));
    showMivoDialog<bool>(&host.window, body);
    auto* route = MivoModalRoute::of(body);
    QCOMPARE(nodeOf(route)->role(), QAccessible::Dialog);
    QCOMPARE(nodeOf(route)->text(QAccessible::Name), u"Leave course"_s);
    // The first control has the focus, not the barrier.
    QCOMPARE(qobject_cast<MivoButton*>(QApplication::focusWidget())->label(), u"Cancel"_s);
    // The page behind is out of the tree; the dialog is in it.
    const QList<QAccessibleInterface*> nodes = nodesUnder(&host.window);
    // Compares the objects behind the nodes. The node list is a snapshot of the tree with the
    // dialog open and doesn't follow later changes.
    const auto contains = [&nodes](QObject* object) {
        for (QAccessibleInterface* node : nodes) {
            if (node->object() == object)
                return true;
        }
        return false;
    };
    QVERIFY(contains(route));
    QVERIFY(!contains(behind));

    // Once it closes, the page is read again.
    route->pop(std::nullopt);
    // The tree has to be walked again, as the first list is out of date. This function doesn't
    // wait after the pop, so the page must be back as soon as the route starts to close.
    const QList<QAccessibleInterface*> after = nodesUnder(&host.window);
    bool back = false;
    for (QAccessibleInterface* node : after)
        back |= node->object() == behind;
    QVERIFY(back);
}

void TestAccessibility::focusComesBackToTheOpener_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("closed with Escape") << true;
    QTest::newRow("closed with the mouse") << false;
}

void TestAccessibility::focusComesBackToTheOpener() {
    QFETCH(bool, byKeyboard);
    MivoMotion::setReduced(true);
    Window host;
    auto* opener = host.add(new MivoButton(u"Leave"_s));
    auto* other = host.add(new MivoButton(u"Other"_s));
    QObject::connect(opener, &MivoPressable::tapped, opener, [opener] {
        auto* body = new MivoDialogBody(u"Leave course"_s, std::nullopt,
                                        mivoDialogActions(
                                            u"Cancel"_s, u"Leave"_s, [] {}, [] {}));
        showMivoDialog<bool>(opener, body);
    });
    host.show();
    // The opener is reached with a real Shift+Tab from the button after it, so that the test
    // begins in keyboard use.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(opener->hasFocus());
    QTest::keyClick(opener, Qt::Key_Return);
    MivoModalRoute* route = host.window.findChild<MivoModalRoute*>();
    QVERIFY(route);
    // Confirms that the dialog took the focus; otherwise the check for its return would pass
    // without it ever having left.
    QVERIFY(route->isAncestorOf(QApplication::focusWidget()));

    if (byKeyboard) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        // A point two pixels from the corner of the route lies outside the dialog's body.
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(2, 2)); // the barrier
    }
    // Both checks come straight after the input: the focus must return when closing begins, not
    // when the route is gone.
    QVERIFY(route->isClosing());
    QVERIFY(opener->hasFocus());
    // The ring depends on how the dialog was closed: shown after Escape, hidden after the click,
    // although the opener was reached by keyboard in both rows.
    QCOMPARE(opener->isFocusRingShown(), byKeyboard);

    // After the mouse, a page that moves the focus shows no ring either.
    if (!byKeyboard) {
        // Even a Tab reason given by code shows no ring here, so the last real input decides and
        // not the focus reason.
        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!other->isFocusRingShown());
    }
}

void TestAccessibility::wheelsAreNamedSpinBoxes() {
    MivoMotion::setReduced(true);
    Window host(u"fa"_s);
    const AppStrings strings = AppStrings::of(&host.window);
    // The start date is the 31st of March, so that turning to a shorter month has to cut the day.
    // Numbers are formatted with QString::number, which is why plain digits are expected in a
    // Persian window.
    auto* picker = host.add(new MivoDatePicker(
        u"تاریخ تولد"_s, u"تأیید"_s, QDate(1990, 1, 1), QDate(2020, 12, 31), QDate(2000, 3, 31),
        false, strings.list(u"gregorianMonths"_s), [](int n) { return QString::number(n); }));
    host.show();
    const QList<std::pair<MivoWheel*, QString>> wheels{{picker->dayWheel(), u"روز"_s},
                                                       {picker->monthWheel(), u"ماه"_s},
                                                       {picker->yearWheel(), u"سال"_s}};
    for (const auto& [wheel, name] : wheels) {
        QCOMPARE(nodeOf(wheel)->role(), QAccessible::SpinBox);
        QCOMPARE(nodeOf(wheel)->text(QAccessible::Name), name);
    }
    QCOMPARE(nodeOf(picker->dayWheel())->text(QAccessible::Value), u"31"_s);
    // The year is also read as a number through the value interface, not just as text.
    QCOMPARE(nodeOf(picker->yearWheel())->valueInterface()->currentValue().toInt(), 2000);

    // Tab reaches the wheels in reading order and shows which one has the focus.
    picker->dayWheel()->setFocus();
    QTest::keyClick(picker->dayWheel(), Qt::Key_Tab);
    QVERIFY(picker->monthWheel()->hasFocus());
    QVERIFY(picker->monthWheel()->isFocusRingShown());
    QVERIFY(!picker->dayWheel()->isFocusRingShown());

    // Turning the month to February announces the month and, as the day is cut, the day.
    EventRecorder::events().clear();
    QTest::keyClick(picker->monthWheel(), Qt::Key_Down);
    // The list counts from zero: March is index 2, so one step down gives index 3, April.
    QCOMPARE(nodeOf(picker->monthWheel())->text(QAccessible::Value),
             strings.list(u"gregorianMonths"_s)[3]);
    // A month has no number to read: its name comes with the description.
    QCOMPARE(nodeOf(picker->monthWheel())->text(QAccessible::Description),
             strings.list(u"gregorianMonths"_s)[3]);
    // One turn of the wheel must give one announcement, not one for each step of an update.
    QCOMPARE(EventRecorder::of(picker->monthWheel(), QAccessible::DescriptionChanged).size(), 1);
    // Two steps up lead from April through March to February, index 1.
    QTest::keyClick(picker->monthWheel(), Qt::Key_Up);
    QTest::keyClick(picker->monthWheel(), Qt::Key_Up);
    QCOMPARE(picker->state().value().day, 29); // 2000 is a leap year
    // April has 30 days, so the day may already have been cut on the first turn; the check asks
    // for at least one event, not an exact count.
    QVERIFY(!EventRecorder::of(picker->dayWheel(), QAccessible::ValueChanged).isEmpty());
    QCOMPARE(nodeOf(picker->dayWheel())->text(QAccessible::Value), u"29"_s);
}

void TestAccessibility::readOnlyFields_data() {
    QTest::addColumn<bool>("tappable");
    QTest::addColumn<int>("maxLines");
    QTest::newRow("with a tap action") << true << 1;
    QTest::newRow("without") << false << 1;
    QTest::newRow("multi-line, without") << false << 4;
}

void TestAccessibility::readOnlyFields() {
    QFETCH(bool, tappable);
    QFETCH(int, maxLines);
    Window host;
    auto* before = host.add(new MivoButton(u"Before"_s));
    auto* field = host.add(new MivoTextField(1, maxLines));
    field->setLabel(u"Date of birth"_s);
    field->setText(u"1996-09-02"_s);
    field->setReadOnly(true);
    field->setTapAction(tappable);
    auto* after = host.add(new MivoButton(u"After"_s));
    // The spy is connected before the first click and counts through to the end of the test.
    QSignalSpy tapped(field, &MivoTextField::tapped);
    host.show();

    // A tap: the action, or nothing at all; never the focus.
    auto* box = field->findChild<MivoFieldBox*>();
    // Twenty pixels in and at half height, the click goes directly to the box, past the window's
    // own choice of the widget under the pointer.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, box->height() / 2));
    // Also on the text itself, through the window as a real click goes.
    QTest::mouseClick(host.window.windowHandle(), Qt::LeftButton, {},
                      field->editor()->mapTo(&host.window, QPoint(10, 10)));
    // One tap from each of the two clicks, or none without the action.
    QCOMPARE(tapped.count(), tappable ? 2 : 0);
    // isAncestorOf() is false for a null focus widget, so the check also holds when nothing has
    // the focus.
    QVERIFY(!field->isAncestorOf(QApplication::focusWidget()));

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    // Without an action there is nothing to do in the field, so Tab passes from the first button
    // straight to the last. The checks after this concern the tappable row only.
    if (!tappable) {
        QVERIFY(after->hasFocus());
        return;
    }
    QVERIFY(box->hasFocus());
    QVERIFY(box->isFocusRingShown());
    // With an action the box itself is the node and acts as a button: the label is its name, and
    // the text is both value and description.
    QCOMPARE(nodeOf(box)->role(), QAccessible::Button);
    QCOMPARE(nodeOf(box)->text(QAccessible::Name), u"Date of birth"_s);
    QCOMPARE(nodeOf(box)->text(QAccessible::Value), u"1996-09-02"_s);
    QCOMPARE(nodeOf(box)->text(QAccessible::Description), u"1996-09-02"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Space);
    // Return and Space add one tap each to the two from the mouse.
    QCOMPARE(tapped.count(), 4);
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
}

void TestAccessibility::otpErrorShowsTheFocusedBox() {
    Window host;
    auto* code = host.add(new MivoOtpField(u"One-time code"_s));
    code->setText(u"123456"_s);
    code->setError(true);
    MivoMotion::setReduced(true);
    host.show();
    code->editor()->clearFocus(); // the window gave it the focus
    // Boxes count from zero, so 5 is the last of the six filled by the text. The pixel sampled is
    // two in from its left edge, at half height.
    const QRectF last = code->boxRect(5);
    const QPoint inside(int(last.left() + 2), int(last.center().y()));
    // Without the focus the last box must not be blue; only then does the blue found after
    // setFocus() come from the focus.
    QVERIFY(!near(code->grab().toImage().pixelColor(inside), MivoColors::blueLight));
    code->editor()->setFocus();
    QVERIFY(near(code->grab().toImage().pixelColor(inside), MivoColors::blueLight));
    // The other boxes stay red.
    const QRectF first = code->boxRect(0);
    QVERIFY(!near(
        code->grab().toImage().pixelColor(QPoint(int(first.left() + 2), int(first.center().y()))),
        MivoColors::blueLight));
}

void TestAccessibility::tappableCardIsNamed() {
    Window host;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // The name of the card is built from the texts inside it, joined with a comma in their order.
    column->addWidget(new DirectedText(u"Grammar"_s, MivoText::body()));
    column->addWidget(new DirectedText(u"12 lessons"_s, MivoText::small()));
    auto* card = host.add(new MivoCard(content));
    card->setTappable(true);
    host.show();
    QCOMPARE(nodeOf(card)->role(), QAccessible::Button);
    QCOMPARE(nodeOf(card)->text(QAccessible::Name), u"Grammar, 12 lessons"_s);
    // A label set on the card takes the place of the name gathered from its content.
    card->setLabel(u"Open grammar"_s);
    QCOMPARE(nodeOf(card)->text(QAccessible::Name), u"Open grammar"_s);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
