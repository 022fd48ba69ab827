/*
 * Tests the round badge that announces an update and the dialog that lists what a release brings.
 * The badge is put into a pointer or disabled state, then judged by the pixels it paints or by the
 * taps it reports. The dialog is opened from a page in a window of a given language, examined
 * through the widgets under its modal route, and closed by its button or by Escape. Motion is
 * reduced during each test.
 */
#include "await.h"
#include "kit/kit_input.h"
#include "kit/kit_rendering.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/motion.h"
#include "ui/update_badge.h"
#include "ui/whats_new_dialog.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

namespace {

enum class Interaction { idle, hovered, pressed, disabled };

// A window with a page on it in the language, as the dialog's opener.
struct Window {
    explicit Window(QLocale::Language language) {
        window.setLocale(QLocale(language));
        // Anything but English is laid out right to left, which fits the two languages used here;
        // another left-to-right language would need its own case.
        window.setLayoutDirection(language == QLocale::English ? Qt::LeftToRight : Qt::RightToLeft);
        window.resize(800, 600);
        page.setGeometry(20, 20, 120, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Must stay declared before page, its child: members are destroyed in reverse order, so page
    // goes first and the window does not delete it a second time.
    QWidget window;
    QWidget page{&window};

    // Null while no dialog is open. texts() and done() use it without a check, so a test verifies
    // the route before calling them.
    MivoModalRoute* route() const { return window.findChild<MivoModalRoute*>(); }
    QStringList texts() const {
        QStringList texts;
        for (const DirectedText* text : route()->findChildren<DirectedText*>())
            texts << text->text();
        return texts;
    }
    // Takes the first button found under the route, so a second button placed before it would be
    // returned instead.
    MivoButton* done() const { return route()->findChild<MivoButton*>(); }
};

} // namespace

Q_DECLARE_METATYPE(Interaction)

class TestUpdateElements : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init and cleanup around every data row, also when a row fails, so this global
    // setting does not stay on after a test.
    void init() { MivoMotion::setReduced(true); }
    void cleanup() { MivoMotion::setReduced(false); }

    void badgeFill_data();
    void badgeFill();
    void badgeGlyphInTheMiddle();
    void dimmedBadgeTakesNoTaps();
    void whatsNewListsTheNotes_data();
    void whatsNewListsTheNotes();
    void whatsNewClosesByEscape();
};

void TestUpdateElements::badgeFill_data() {
    QTest::addColumn<Interaction>("interaction");
    QTest::addColumn<QColor>("fill");
    const QColor ink = MivoColors::ink;
    QTest::newRow("idle") << Interaction::idle << QColor(MivoColors::blue);
    QTest::newRow("hovered") << Interaction::hovered << QColor(MivoColors::blueHover);
    // Pressing alone changes nothing, and the badge does not shrink.
    QTest::newRow("pressed") << Interaction::pressed << QColor(MivoColors::blue);
    // The page shows through a dimmed badge, so the expected colour is the faded blue laid over
    // the ink behind it.
    QTest::newRow("dimmed") << Interaction::disabled
                            << over(mivoFaded(MivoColors::blue, UpdateBadge::dimmedOpacity), ink);
}

void TestUpdateElements::badgeFill() {
    QFETCH(Interaction, interaction);
    QFETCH(QColor, fill);
    QWidget window;
    auto* badge = new UpdateBadge(QStringLiteral("Version 2.0.0 is ready to install"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Whatever the pointer did before, it starts outside.
    hoverOver(badge, false);
    switch (interaction) {
    case Interaction::hovered:
        hoverOver(badge);
        break;
    case Interaction::pressed:
        QTest::mousePress(badge, Qt::LeftButton, {}, QPoint(18, 18));
        break;
    case Interaction::disabled:
        badge->setEnabled(false);
        break;
    case Interaction::idle:
        break;
    }
    QCOMPARE(badge->size(), QSize(36, 36));
    // The sampled points mirror each other in a width of 36 (35 - 4 = 31), so both directions
    // expect the same colours.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const QImage image = paintedIn(*badge, direction, badge->size());
        // Inside the circle near its edge, clear of the glyph; the corners stay the page's.
        QVERIFY2(near(image.pixelColor(4, 18), fill), qPrintable(image.pixelColor(4, 18).name()));
        QVERIFY(near(image.pixelColor(31, 18), fill));
        QVERIFY(near(image.pixelColor(1, 1), MivoColors::ink));
    }
    // Ends the press before the window is destroyed, so that the next row does not begin with the
    // button held.
    if (interaction == Interaction::pressed)
        QTest::mouseRelease(badge, Qt::LeftButton, {}, QPoint(18, 18));
}

void TestUpdateElements::badgeGlyphInTheMiddle() {
    UpdateBadge badge(QStringLiteral("Update"));
    const QImage image = paintedIn(badge, Qt::LeftToRight, badge.size());
    // A box of 20 centred in 36 covers 8 to 27. Asking for more than 20 white pixels there proves
    // that a glyph was drawn, without fixing its shape.
    int white = 0;
    for (int x = 8; x < 28; ++x) {
        for (int y = 8; y < 28; ++y)
            white += near(image.pixelColor(x, y), MivoColors::white);
    }
    QVERIFY2(white > 20, qPrintable(QString::number(white)));
    // Nothing of the glyph outside its 20 px box.
    for (int y = 0; y < 36; ++y)
        QVERIFY(!near(image.pixelColor(3, y), MivoColors::white));
}

void TestUpdateElements::dimmedBadgeTakesNoTaps() {
    QWidget window;
    auto* badge = new UpdateBadge(QStringLiteral("Update"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy taps(badge, &MivoPressable::tapped);
    badge->setEnabled(false);
    QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(18, 18));
    QTest::keyClick(badge, Qt::Key_Space);
    QTest::keyClick(badge, Qt::Key_Return);
    QVERIFY(!badge->activate());
    QVERIFY(taps.isEmpty());

    // The same click now counts once, which shows that the silence above came from the disabled
    // state and not from a click that missed.
    badge->setEnabled(true);
    QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(18, 18));
    QCOMPARE(taps.size(), 1);
}

void TestUpdateElements::whatsNewListsTheNotes_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("done");
    QTest::newRow("English") << QLocale::English << "What's new in 1.10.0"
                             << "Got it";
    // The version is written in Persian digits too, so the title cannot just insert the string it
    // was given.
    QTest::newRow("Persian") << QLocale::Persian << "تازه‌های نسخهٔ ۱.۱۰.۰"
                             << "متوجه شدم";
}

void TestUpdateElements::whatsNewListsTheNotes() {
    QFETCH(QLocale::Language, language);
    QFETCH(QString, title);
    QFETCH(QString, done);
    // Registers the asset resources by hand, which Qt needs when they are linked in from a static
    // library.
    Q_INIT_RESOURCE(mivo_assets);
    Window w(language);
    // The second note wraps on purpose: only a line of several rows can show whether its dot is
    // level with the first one.
    const QStringList notes{QStringLiteral("Faster start"),
                            QStringLiteral("A longer line that has to wrap inside the dialog "
                                           "because it does not fit on one row of the card")};
    // Covers the whole time the dialog is open: it must not be done until the button is activated,
    // and its result is taken after that.
    Started<void> shown(showWhatsNewDialog(&w.page, ReleaseEntry(QStringLiteral("1.10.0"), notes)));
    QVERIFY(w.route());
    // The title must lead the list and the notes must end it, since the next comparison runs to
    // the last text; a DirectedText added after the notes would fail it.
    QCOMPARE(w.texts().first(), title);
    // The lines in order, each after its dot.
    QCOMPARE(w.texts().mid(w.texts().indexOf(notes.first())), notes);
    QCOMPARE(w.done()->label(), done);

    // Each line has its dot at the start side, level with its first row.
    QApplication::processEvents();
    for (const DirectedText* text : w.route()->findChildren<DirectedText*>()) {
        if (!notes.contains(text->text()))
            continue;
        QList<QWidget*> dots;
        for (QWidget* sibling :
             text->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A dot is a sibling that is not text and crosses the top pixel row of the note. For a
            // note at y = 40 the strip covers only y = 40 across the parent, whose coordinates
            // both widgets share.
            if (!qobject_cast<DirectedText*>(sibling) &&
                sibling->geometry().intersects(QRect(0, text->y(), 10000, 1)))
                dots << sibling;
        }
        QCOMPARE(dots.size(), 1);
        // The start side is left of the text in English and right of it in Persian.
        if (language == QLocale::English)
            QVERIFY(dots.first()->geometry().right() < text->x());
        else
            QVERIFY(dots.first()->x() > text->geometry().right());
    }

    QVERIFY(!shown.isDone());
    QVERIFY(w.done()->activate());
    shown.result();
}

void TestUpdateElements::whatsNewClosesByEscape() {
    Q_INIT_RESOURCE(mivo_assets);
    Window w(QLocale::English);
    Started<void> shown(
        showWhatsNewDialog(&w.page, ReleaseEntry(QStringLiteral("1.0.1"), {QStringLiteral("x")})));
    QVERIFY(w.route());
    // Keys go to the widget with the focus, as they would from the window; the route receives them
    // when nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.route(),
                    Qt::Key_Escape);
    shown.result();
}

QTEST_MAIN(TestUpdateElements)
#include "tst_update_elements.moc"
