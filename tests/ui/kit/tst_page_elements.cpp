/*
 * Checks small page elements from the outside: it paints or grabs them and samples pixels, reads
 * sizes and accessibility nodes, and clicks them to see what they emit or open. A _data function
 * fills a table, and the test of the same name runs once per row and fetches its columns. Elements
 * that need a pointer or a click are shown first, while most colour checks paint straight into an
 * image over a known background. The pointer position, the reduced motion setting and the https
 * handler belong to the whole process, so a test sets what it relies on.
 */
#include "kit_input.h"
#include "kit_rendering.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/home_support.h"
#include "ui/kit/mivo_avatar.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_chevron.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_divider.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_pastel_tile.h"
#include "ui/kit/mivo_upsell.h"
#include "ui/mivo_text.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace Qt::StringLiterals;

namespace {

// Records the addresses the support card asks the system browser to open.
class Browser : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Called by its name, "open", through the meta-object system, so it has to stay a slot that
    // takes one QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

// The horizontal centre of the pixels of the colour within the row.
int centreOf(const QImage& image, int y, const QColor& color) {
    // -1 stands for no match so far, since 0 is a valid column.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (near(image.pixelColor(x, y), color)) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    // The midpoint of the outermost matches, whatever lies between them: 20 and 23 give 21. A row
    // without the colour gives -1, which callers must rule out before they compare positions.
    return first < 0 ? -1 : (first + last) / 2;
}

} // namespace

// Qt Test runs the tests in the order they are declared here and pairs each with its table by the
// _data suffix.
class TestPageElements : public QObject {
    Q_OBJECT

private slots:
    // Runs before each table row, not just once per test. Colours are grabbed right after a hover
    // with no wait, so they must not be caught halfway through an animation.
    void init() { MivoMotion::setReduced(true); }
    // Runs after a failed row too, so the static setting does not leak.
    void cleanup() { MivoMotion::setReduced(false); }

    void cardTintAndRole_data();
    void cardTintAndRole();
    void cardClipsItsChild_data();
    void cardClipsItsChild();
    void avatarInitialsKeepTheirFraction();
    void chevronPointsForward_data();
    void chevronPointsForward();
    void columnPlacesItsChild_data();
    void columnPlacesItsChild();
    void dividerStartsAfterItsInset_data();
    void dividerStartsAfterItsInset();
    void pastelTileText_data();
    void pastelTileText();
    void noticeColours_data();
    void noticeColours();
    void upsellFill();
    void heroButtonWidth();
    void sectionTitleAction();
    void supportOpensTheContactPage_data();
    void supportOpensTheContactPage();
};

void TestPageElements::cardTintAndRole_data() {
    QTest::addColumn<bool>("tappable");
    QTest::newRow("plain") << false;
    QTest::newRow("tappable") << true;
}

void TestPageElements::cardTintAndRole() {
    QFETCH(bool, tappable);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The layout hands the card to the window on the stack, which deletes it at the end of the
    // test.
    auto* card = new MivoCard(new QWidget);
    card->setTappable(tappable);
    card->setLabel(u"Course"_s);
    layout->addWidget(card);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    hoverOver(card);
    const QColor fill = card->grab().toImage().pixelColor(card->width() / 2, 6);
    // The pointer is over the card in both rows, so the plain card also proves that it ignores
    // hovering. The tappable one shows the hover colour blended over its surface.
    QVERIFY(near(fill, tappable ? over(MivoColors::hoveredCard, MivoColors::surface)
                                : QColor(MivoColors::surface)));
    QCOMPARE(card->focusPolicy(), tappable ? Qt::StrongFocus : Qt::NoFocus);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(card);
    QCOMPARE(node->role(), tappable ? QAccessible::Button : QAccessible::Grouping);
    // A card that takes no taps is a group, not a button that has been switched off, so it must
    // not be announced as disabled.
    QVERIFY(!node->state().disabled);
}

void TestPageElements::cardClipsItsChild_data() {
    QTest::addColumn<bool>("border");
    QTest::newRow("plain") << false;
    QTest::newRow("bordered") << true;
}

void TestPageElements::cardClipsItsChild() {
    QFETCH(bool, border);
    const QColor red(Qt::red);
    auto* child = new QWidget;
    // A plain child widget paints no background of its own. Without this the red would never
    // appear and the clipping would go untested.
    child->setAutoFillBackground(true);
    child->setPalette(QPalette(red));
    MivoCard card(child);
    // With no padding the child fills the card up to its edge, so its square corners would cover
    // the rounded ones if they were not clipped.
    card.setPadding(QMargins());
    card.setCornerRadius(20);
    if (border)
        card.setBorder(MivoColors::gold);
    card.resize(160, 120);
    card.show(); // lays the child out
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QImage image = paintedIn(card, Qt::LeftToRight, card.size());
    // Outside the rounded corners lies what is under the card; inside, the child.
    QCOMPARE(image.pixelColor(1, 1), QColor(MivoColors::ink));
    // Corner arcs of radius 20 have their centres 20 in from both edges. One or two pixels from
    // the corner is about 26 from that centre, so outside the arc, while (20, 20) lies well
    // inside.
    QCOMPARE(image.pixelColor(158, 118), QColor(MivoColors::ink));
    QCOMPARE(image.pixelColor(80, 60), red);
    QCOMPARE(image.pixelColor(20, 20), red);
    // A border stays whole over a child that reaches the edge.
    QCOMPARE(image.pixelColor(80, 0), border ? QColor(MivoColors::gold) : red);
}

void TestPageElements::avatarInitialsKeepTheirFraction() {
    QWidget context;
    // 18.48 is 0.42 of 44. A size cut to a whole number would be 18 and fail.
    QCOMPARE(MivoAvatar::initialsStyle(&context, 44).size(), 18.48);
}

void TestPageElements::chevronPointsForward_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestPageElements::chevronPointsForward() {
    QFETCH(Qt::LayoutDirection, direction);
    MivoChevron chevron(MivoColors::text, 44);
    const QImage image = paintedIn(chevron, direction);
    // The tip stands on the centre row; the arms reach further back at the top.
    const int middle = centreOf(image, 22, MivoColors::text);
    const int upper = centreOf(image, 14, MivoColors::text);
    // Without this check a missing arm would give -1 for the upper row, and the left-to-right
    // comparison would pass on a half-drawn chevron.
    QVERIFY(middle >= 0 && upper >= 0);
    if (direction == Qt::LeftToRight)
        QVERIFY(middle > upper);
    else
        QVERIFY(middle < upper);
}

void TestPageElements::columnPlacesItsChild_data() {
    QTest::addColumn<std::optional<int>>("inner");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QRect>("child");
    // The column is 1400 wide with 110 free at each side, which leaves 1180. An inner width of 560
    // sits at the start edge: x is 110 from the left, or 110 + 1180 - 560 = 730 from the right.
    QTest::newRow("full column") << std::optional<int>() << Qt::LeftToRight
                                 << QRect(110, 0, 1180, 50);
    QTest::newRow("inner width, left to right")
        << std::optional<int>(560) << Qt::LeftToRight << QRect(110, 0, 560, 50);
    QTest::newRow("inner width, right to left")
        << std::optional<int>(560) << Qt::RightToLeft << QRect(730, 0, 560, 50);
}

void TestPageElements::columnPlacesItsChild() {
    QFETCH(std::optional<int>, inner);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QRect, child);
    auto* content = new QWidget;
    content->setFixedHeight(50);
    MivoColumn column(content, inner);
    column.setLayoutDirection(direction);
    column.resize(1400, 300);
    // Showing the column applies its layout, so the geometry can be read at once without waiting
    // for exposure.
    column.show();
    QCOMPARE(content->geometry(), child);
}

void TestPageElements::dividerStartsAfterItsInset_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("firstLine"); // the first and last x of the line
    QTest::addColumn<int>("lastLine");
    QTest::newRow("English") << Qt::LeftToRight << 48 << 199;
    // The mirror image of the row above: on a width of 200, x becomes 199 - x, so 48 to 199 turns
    // into 151 to 0.
    QTest::newRow("Persian") << Qt::RightToLeft << 0 << 151;
}

void TestPageElements::dividerStartsAfterItsInset() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, firstLine);
    QFETCH(int, lastLine);
    MivoDivider divider(48);
    const QImage image = paintedIn(divider, direction, QSize(200, 1));
    const QColor line = mivoArgb(0xFF34312D);
    for (int x = 0; x < 200; ++x) {
        const bool onLine = x >= firstLine && x <= lastLine;
        // Compared exactly, so a line that is one pixel off or has a softened end fails, and the
        // message names the column.
        QVERIFY2(image.pixelColor(x, 0) == (onLine ? line : QColor(MivoColors::ink)),
                 qPrintable(QStringLiteral("x = %1").arg(x)));
    }
}

void TestPageElements::pastelTileText_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shrunk");
    // The hint is recognised here, so the native name wins and the fallback "?" stays unused. The
    // other rows show their fallback.
    QTest::newRow("native name") << u"sv"_s << u"?"_s << u"Svenska"_s << true;
    QTest::newRow("persian fallback") << u"esperanto"_s << u"اسپرانتو"_s << u"اسپرانتو"_s << true;
    QTest::newRow("long latin fallback")
        << u"xx"_s << u"Esperantolingvo"_s << u"Esperantolingvo"_s << true;
    QTest::newRow("short fallback keeps its size") << u"xx"_s << u"Eo"_s << u"Eo"_s << false;
}

void TestPageElements::pastelTileText() {
    QFETCH(QString, hint);
    QFETCH(QString, fallback);
    QFETCH(QString, text);
    QFETCH(bool, shrunk);
    MivoPastelTile tile(LanguageLook::of({hint}), fallback);
    QCOMPARE(tile.text(), text);
    QCOMPARE(tile.textScale() < 1, shrunk);
    // Text may shrink but not grow. With the check above, a row that is not shrunk must have a
    // scale of exactly 1.
    QVERIFY(tile.textScale() <= 1);
}

void TestPageElements::noticeColours_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("information") << false << QColor(MivoColors::surface);
    QTest::newRow("error") << true << QColor(MivoColors::dangerFill);
}

void TestPageElements::noticeColours() {
    QFETCH(bool, error);
    QFETCH(QColor, fill);
    // Icon and text are the same in both rows, so the error flag alone decides the fill.
    MivoNotice notice(MivoIcon::infoCircle, u"Saved"_s, error);
    const QImage image = paintedIn(notice, Qt::LeftToRight, QSize(300, 60));
    QVERIFY(near(image.pixelColor(150, 4), fill));
}

void TestPageElements::upsellFill() {
    QWidget window;
    auto* upsell = new MivoUpsell(u"Go plus"_s, &window);
    upsell->setGeometry(0, 0, 300, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    hoverOver(upsell, false); // wherever the pointer was left
    QVERIFY(near(upsell->grab().toImage().pixelColor(150, 3), MivoColors::blue));
    hoverOver(upsell);
    QVERIFY(near(upsell->grab().toImage().pixelColor(150, 3), MivoColors::blueHover));
}

void TestPageElements::heroButtonWidth() {
    HeroButton shortLabel(u"Go"_s);
    // The short label needs less than 200, so this is the least width. The long one is held to a
    // lower bound, because its exact width depends on the font.
    QCOMPARE(shortLabel.sizeHint(), QSize(200, 52));
    HeroButton longLabel(u"Continue learning Swedish with the next lesson"_s);
    QVERIFY(longLabel.sizeHint().width() > 300);
}

void TestPageElements::sectionTitleAction() {
    HomeSectionTitle plain(u"Progress"_s);
    QVERIFY(!plain.action());
    // Without an action nothing inside the title may be a stop for the Tab key.
    for (QWidget* child : plain.findChildren<QWidget*>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);

    // The title is read as a heading.
    auto* heading = plain.findChild<DirectedText*>();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(heading);
    QCOMPARE(node->role(), QAccessible::Heading);
    QCOMPARE(node->text(QAccessible::Name), u"Progress"_s);

    HomeSectionTitle withAction(u"Courses"_s, u"See all"_s);
    QSignalSpy tapped(&withAction, &HomeSectionTitle::actionTapped);
    // A click without a position lands on the centre of the widget, so the action needs its laid
    // out geometry first.
    withAction.show();
    QTest::mouseClick(withAction.action(), Qt::LeftButton);
    QCOMPARE(tapped.count(), 1);
    // Heard alone, the action says which section it shows all of.
    QAccessibleInterface* action = QAccessible::queryAccessibleInterface(withAction.action());
    QCOMPARE(action->text(QAccessible::Name), u"See all"_s);
    QCOMPARE(action->text(QAccessible::Description), u"Courses"_s);
}

void TestPageElements::supportOpensTheContactPage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("path");
    QTest::newRow("persian") << QLocale(QLocale::Persian, QLocale::Iran) << u"/fa/contact"_s;
    QTest::newRow("english") << QLocale(QLocale::English) << u"/en/contact"_s;
}

void TestPageElements::supportOpensTheContactPage() {
    QFETCH(QLocale, locale);
    QFETCH(QString, path);
    Browser browser;
    // Replaces the system browser for https in the whole process, so the click is recorded and no
    // page opens.
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "open");
    HomeSupport support(AppStrings::load(locale));
    support.show();
    QTest::mouseClick(&support, Qt::LeftButton);
    // Removed before the checks, because a failing check returns from the test at once and would
    // leave the handler pointing at a destroyed Browser.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QCOMPARE(browser.opened.size(), 1);
    QVERIFY(browser.opened.first().toString().endsWith(path));
    // mid(1, 2) takes the language out of the path, "fa" from "/fa/contact". The check above tests
    // the ending on its own, so the two sides cannot merely agree on a wrong path.
    QCOMPARE(browser.opened.first(), HomeSupport::contactPage(path.mid(1, 2)));
}

QTEST_MAIN(TestPageElements)
#include "tst_page_elements.moc"
