/*
 * Tests a date picker at two levels. The first two tests drive its state object alone, with no
 * widget, through rows that set dates in the Gregorian or the Jalali calendar and compare the cut
 * day, the range ends and the confirmed date. The others build the widget, then move its wheels by
 * key presses, confirm or close it, or read what it exposes to a screen reader. All share one
 * haptics counter, installed and zeroed before each run and taken out after it, so a count belongs
 * to a single run.
 */
#include "accessibility_walk.h"
#include "await.h"
#include "language_tables.h"
#include "ui/kit/mivo_date_picker.h"
#include "ui/kit/mivo_modal_route.h"
#include "ui/kit/mivo_wheel.h"
#include "ui/mivo_haptics.h"
#include "ui/motion.h"

#include <QTest>

using namespace mivo;
using namespace mivo::test;
using namespace Qt::StringLiterals;

namespace {

// Counts the feedback the picker asks for.
class CountingHaptics : public MivoHaptics {
public:
    int clicks = 0;
    int impacts = 0;

    void selectionClick() override { ++clicks; }
    void lightImpact() override { ++impacts; }
};

QStringList months() {
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names.append(QString::number(i));
    return names;
}

// QString::number writes the digits 0 to 9 whatever the locale, so the labels do not depend on the
// machine.
QString plain(int number) {
    return QString::number(number);
}

} // namespace

// Lets MivoYmd travel through QTest columns. The macro specialises a Qt template, so it stands at
// global scope, before the first addColumn<MivoYmd>.
Q_DECLARE_METATYPE(MivoYmd)

class TestDatePicker : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The tests compare wheels and values straight after a key press, with no wait in between,
        // so they run with motion reduced.
        MivoMotion::setReduced(true);
        MivoHaptics::install(&_haptics);
        // Assigns zeros into the same object, so the pointer installed just above stays valid.
        _haptics = {};
    }
    void cleanup() {
        MivoMotion::setReduced(false);
        MivoHaptics::install(nullptr);
    }

    void dayIsCutToTheMonth_data();
    void dayIsCutToTheMonth();
    void rangeAndConversion_data();
    void rangeAndConversion();
    void wheelsMoveTheValue();
    void confirmReturnsTheDate();
    void closedWithoutConfirmingGivesNothing();
    void monthIsHeardByItsName_data();
    void monthIsHeardByItsName();

private:
    CountingHaptics _haptics;
};

// The initial date places the state on a long month; "set" is then asked for and "value" is what
// must remain. "cut" is the expected return of set(): true when the day had to be lowered.
void TestDatePicker::dayIsCutToTheMonth_data() {
    QTest::addColumn<bool>("jalali");
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<MivoYmd>("set");
    QTest::addColumn<MivoYmd>("value");
    QTest::addColumn<bool>("cut");
    QTest::newRow("gregorian 31 march to february")
        << false << QDate(2023, 3, 31) << MivoYmd{2023, 2, 31} << MivoYmd{2023, 2, 28} << true;
    QTest::newRow("gregorian leap february")
        << false << QDate(2024, 3, 31) << MivoYmd{2024, 2, 31} << MivoYmd{2024, 2, 29} << true;
    // 1900 divides by 100 but not by 400, so its February has 28 days and the 29th is lowered.
    QTest::newRow("gregorian century not leap")
        << false << QDate(1900, 3, 31) << MivoYmd{1900, 2, 29} << MivoYmd{1900, 2, 28} << true;
    QTest::newRow("gregorian day that fits")
        << false << QDate(2023, 3, 31) << MivoYmd{2023, 4, 30} << MivoYmd{2023, 4, 30} << false;
    // 22 September 2023 is 31 Shahrivar 1402, the last day of a 31-day month; month 7 has 30 days.
    QTest::newRow("jalali month 6 to 7")
        << true << QDate(2023, 9, 22) << MivoYmd{1402, 7, 31} << MivoYmd{1402, 7, 30} << true;
    // 20 March 2025 is 30 Esfand 1403, a day that exists in leap years alone. Moving to 1404
    // leaves 29, while the next row stays in 1403 and keeps 30.
    QTest::newRow("jalali leap esfand to a common year")
        << true << QDate(2025, 3, 20) << MivoYmd{1404, 12, 30} << MivoYmd{1404, 12, 29} << true;
    QTest::newRow("jalali leap esfand keeps 30")
        << true << QDate(2025, 3, 20) << MivoYmd{1403, 12, 30} << MivoYmd{1403, 12, 30} << false;
}

void TestDatePicker::dayIsCutToTheMonth() {
    QFETCH(bool, jalali);
    QFETCH(QDate, initial);
    QFETCH(MivoYmd, set);
    QFETCH(MivoYmd, value);
    QFETCH(bool, cut);
    MivoDatePickerState state(QDate(1900, 1, 1), QDate(2030, 12, 31), initial, jalali);
    QCOMPARE(state.set(set.year, set.month, set.day), cut);
    QCOMPARE(state.value(), value);
}

void TestDatePicker::rangeAndConversion_data() {
    QTest::addColumn<bool>("jalali");
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<MivoYmd>("first");
    QTest::addColumn<MivoYmd>("last");
    QTest::addColumn<MivoYmd>("value");
    QTest::newRow("gregorian") << false << QDate(1996, 9, 2) << MivoYmd{1900, 1, 1}
                               << MivoYmd{2026, 3, 21} << MivoYmd{1996, 9, 2};
    // The same two range ends as in the Gregorian row, written in the other calendar: 1 January
    // 1900 is 11 Dey 1278 and 21 March 2026 is 1 Farvardin 1405.
    QTest::newRow("jalali") << true << QDate(1996, 9, 2) << MivoYmd{1278, 10, 11}
                            << MivoYmd{1405, 1, 1} << MivoYmd{1375, 6, 12};
    QTest::newRow("initial before the range") << false << QDate(1850, 5, 5) << MivoYmd{1900, 1, 1}
                                              << MivoYmd{2026, 3, 21} << MivoYmd{1900, 1, 1};
    QTest::newRow("initial after the range") << true << QDate(2030, 1, 1) << MivoYmd{1278, 10, 11}
                                             << MivoYmd{1405, 1, 1} << MivoYmd{1405, 1, 1};
}

void TestDatePicker::rangeAndConversion() {
    QFETCH(bool, jalali);
    QFETCH(QDate, initial);
    QFETCH(MivoYmd, first);
    QFETCH(MivoYmd, last);
    QFETCH(MivoYmd, value);
    const QDate firstDate(1900, 1, 1);
    const QDate lastDate(2026, 3, 21);
    MivoDatePickerState state(firstDate, lastDate, initial, jalali);
    QCOMPARE(state.first(), first);
    QCOMPARE(state.last(), last);
    QCOMPARE(state.value(), value);
    // Converting back must give the initial date held to the range: 5 May 1850 comes back as 1
    // January 1900, 1 January 2030 as 21 March 2026.
    QCOMPARE(state.toDate(state.value()), std::clamp(initial, firstDate, lastDate));
    // Wheel positions outside the range are allowed but confirmed as its ends.
    state.set(first.year, 1, 1);
    // In the Jalali rows 1 Farvardin 1278 lies before 11 Dey 1278, so this tests the lower end; in
    // the Gregorian rows the date is the lower end itself.
    QCOMPARE(state.confirmed(), firstDate);
    // Day 29 exists in month 12 of both calendars, leap year or not, so nothing is cut here and
    // the date lies past the range's end in each row.
    state.set(last.year, 12, 29);
    QCOMPARE(state.confirmed(), lastDate);
}

void TestDatePicker::wheelsMoveTheValue() {
    MivoDatePicker picker(u"Date of birth"_s, u"Confirm"_s, QDate(1900, 1, 1), QDate(2030, 1, 1),
                          QDate(2023, 3, 31), false, months(), plain);
    picker.resize(400, 320);
    picker.show();
    // Items count from zero: day 31 is item 30, March is item 2, and 2023 is item 123 because the
    // year wheel starts at 1900.
    QCOMPARE(picker.dayWheel()->selectedItem(), 30);
    QCOMPARE(picker.monthWheel()->selectedItem(), 2);
    QCOMPARE(picker.yearWheel()->selectedItem(), 123);
    QCOMPARE(_haptics.clicks, 0); // opening plays nothing

    // To February: the day is cut to 28 and the day wheel follows without a click of its own.
    QTest::keyClick(picker.monthWheel(), Qt::Key_Up);
    QCOMPARE(picker.state().value(), (MivoYmd{2023, 2, 28}));
    QCOMPARE(picker.dayWheel()->count(), 28);
    QCOMPARE(picker.dayWheel()->selectedItem(), 27);
    QCOMPARE(_haptics.clicks, 1);

    // A leap year gives February its 29th day back on the wheel.
    QTest::keyClick(picker.yearWheel(), Qt::Key_Down);
    // The day stays 28: a day once cut is not restored when the month grows, and the 29th has to
    // be chosen by hand.
    QCOMPARE(picker.state().value(), (MivoYmd{2024, 2, 28}));
    QCOMPARE(picker.dayWheel()->count(), 29);
    QTest::keyClick(picker.dayWheel(), Qt::Key_Down);
    QCOMPARE(picker.state().value(), (MivoYmd{2024, 2, 29}));
    // One click for each key press, month, year and day; the cut of the day added none.
    QCOMPARE(_haptics.clicks, 3);
    QCOMPARE(_haptics.impacts, 0);
}

void TestDatePicker::confirmReturnsTheDate() {
    QWidget window;
    window.resize(500, 700);
    window.show();
    Started<std::optional<QDate>> picked(
        showMivoDatePicker(&window, u"Date of birth"_s, u"Confirm"_s, QDate(1900, 1, 1),
                           QDate(2026, 3, 21), QDate(1996, 9, 2), true, months(), months(), plain));
    // The picker is looked up right after the call, so it must already stand among the window's
    // descendants by then.
    auto* picker = window.findChild<MivoDatePicker*>();
    QVERIFY(picker);
    QCOMPARE(picker->state().value(), (MivoYmd{1375, 6, 12}));
    picker->confirm();
    QCOMPARE(picked.result(), std::optional<QDate>(QDate(1996, 9, 2)));
    // Confirming plays one light impact; closing without it, in the next test, plays none.
    QCOMPARE(_haptics.impacts, 1);
}

void TestDatePicker::closedWithoutConfirmingGivesNothing() {
    QWidget window;
    window.resize(500, 700);
    window.show();
    Started<std::optional<QDate>> picked(
        showMivoDatePicker(&window, u"Date"_s, u"OK"_s, QDate(1900, 1, 1), QDate(2026, 3, 21),
                           QDate(1996, 9, 2), false, months(), months(), plain));
    // Closes the route from the picker inside it, without confirm(), and the waiting result must
    // still finish, as an empty optional.
    MivoModalRoute::close(window.findChild<MivoDatePicker*>());
    QCOMPARE(picked.result(), std::nullopt);
    QCOMPARE(_haptics.impacts, 0);
}

void TestDatePicker::monthIsHeardByItsName_data() {
    QTest::addColumn<bool>("persianInterface");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("day");
    // 2 September 1996 is 12 Shahrivar 1375.
    QTest::newRow("Gregorian") << false << u"September"_s << u"October"_s << u"2"_s;
    QTest::newRow("Solar Hijri") << true << u"شهریور"_s << u"مهر"_s << u"۱۲"_s;
}

// A screen reader hears the month wheel say the month's name as it shows, not its number; the
// day and the year stay numbers.
void TestDatePicker::monthIsHeardByItsName() {
    QFETCH(bool, persianInterface);
    QFETCH(QString, month);
    QFETCH(QString, next);
    QFETCH(QString, day);
    // Declared before the window, so it outlives the picker the window owns, whose number
    // formatter keeps a reference to it.
    const AppStrings& strings = persianInterface ? persian() : english();
    QWidget window;
    window.setLocale(strings.locale());
    auto* picker = new MivoDatePicker(
        u"Date of birth"_s, u"Confirm"_s, QDate(1900, 1, 1), QDate(2026, 3, 21), QDate(1996, 9, 2),
        persianInterface, strings.list(persianInterface ? u"jalaliMonths"_s : u"gregorianMonths"_s),
        [&strings](int value) { return strings.number(value); }, &window);
    window.resize(400, 320);
    window.show();
    // Made after the window is shown and before the key press, so the counts below concern that
    // one step.
    EventRecorder recorder;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(picker->monthWheel());
    QCOMPARE(node->text(QAccessible::Name), strings.text(u"datePickerMonth"_s));
    QCOMPARE(node->text(QAccessible::Description), month);
    QVERIFY(!node->valueInterface()); // no number to read out in its place
    QTest::keyClick(picker->monthWheel(), Qt::Key_Down);
    QCOMPARE(node->text(QAccessible::Description), next);
    // One step must be announced once, as a changed description; a value event besides would have
    // the reader speak twice.
    QCOMPARE(EventRecorder::of(picker->monthWheel(), QAccessible::DescriptionChanged).size(), 1);
    QCOMPARE(EventRecorder::of(picker->monthWheel(), QAccessible::ValueChanged).size(), 0);

    // The day is 2 or 12, which fits both months, so the month step above left it alone. It is
    // read in the interface's own digits.
    QAccessibleInterface* dayNode = QAccessible::queryAccessibleInterface(picker->dayWheel());
    QVERIFY(dayNode->valueInterface());
    QCOMPARE(dayNode->text(QAccessible::Value), day);
}

// The test class is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestDatePicker)
#include "tst_date_picker.moc"
