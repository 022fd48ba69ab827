#include "contrast_ratio.h"
#include "focus_guard.h"
#include "l10n/app_strings.h"
#include "screen_fixture.h"
#include "screens/sign_in_brand.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_lockup.h"
#include "ui/mivo_fonts.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontMetrics>

#include <QSignalSpy>
#include <QTimer>

#include <QTest>

using namespace mivo;
using namespace mivo::signin;
using namespace mivo::test;

class TestSignInBrand : public QObject {
    Q_OBJECT

private slots:
    void orderRunsThroughTheLanguagesPhraseByPhrase();
    void greetingsAreWrittenAsTheirGlossedWords();
    void everyHangulSyllableShownHasAGlyph();
    void select_data();
    void select();
    void selectRestartsTheRotation();
    void longPhraseShrinksToTheFloor_data();
    void longPhraseShrinksToTheFloor();
    void compactChipsMakeRoomForTheSelectedLanguage();
    void phoneHeroFadesInShortSlots_data();
    void phoneHeroFadesInShortSlots();
    void chipsStayInsideTheBlockWhenCountsArrive();
    void chipStatesForScreenReaders();
    void chipTextsReadOnTheBrandField_data();
    void chipTextsReadOnTheBrandField();
};

namespace {

// The label of the first chip the brand field cuts off (not wholly shown, or reaching into the
// hero button); empty when every chip shows whole.
QString firstChipCutOff(BrandField* brand) {
    for (LanguageChip* chip : brand->chips()->chips()) {
        const QRect inBrand(chip->mapTo(brand, QPoint()), chip->size());
        if (chip->visibleRegion().boundingRect() != chip->rect() ||
            inBrand.bottom() >= brand->hero()->y())
            return chip->label();
    }
    return {};
}

} // namespace

void TestSignInBrand::orderRunsThroughTheLanguagesPhraseByPhrase() {
    QCOMPARE(_order().size(), 20);
    QStringList first;
    for (int position = 0; position < 5; ++position)
        first.append(phrase(_order()[position].first, _order()[position].second).text);
    QCOMPARE(first, QStringList({"Lite varje dag.", "Litt hver dag.", "A little every day.",
                                 "Jeden Tag ein bisschen.", "매일 조금씩."}));
    for (int position = 5; position < 10; ++position)
        QCOMPARE(_order()[position].second, 1);
    QCOMPARE(_order().last(), std::make_pair(4, 3));
}

// Phrase 1 is its glossed words joined by spaces, a comma after the first and a full stop.
void TestSignInBrand::greetingsAreWrittenAsTheirGlossedWords() {
    for (int language = 0; language < languageCount; ++language) {
        const Phrase& greeting = phrase(language, 1);
        QStringList words;
        for (const GlossedWord& word : greeting.words)
            words.append(word.word);
        words.first() += u',';
        QCOMPARE(greeting.text, words.join(u' ') + u'.');
        for (const GlossedWord& word : greeting.words)
            QVERIFY(!word.persian.isEmpty());
    }
}

// The Korean face is cut down to the syllables shown: none of them may fall back to a box.
void TestSignInBrand::everyHangulSyllableShownHasAGlyph() {
    MivoFonts::ensureLoaded();
    const QFontMetrics korean(QFont(MivoFonts::notoSerifKorean));
    QVERIFY(QFontDatabase::families().contains(MivoFonts::notoSerifKorean));
    QString shown = *lookOf(4).name();
    for (int index = 0; index < phrasesPerLanguage; ++index) {
        shown += phrase(4, index).text;
        for (const GlossedWord& word : phrase(4, index).words)
            shown += word.word;
    }
    for (const QChar c : shown) {
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
            QVERIFY2(korean.inFont(c), qPrintable(QString(c)));
    }
}

void TestSignInBrand::select_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("to");
    QTest::newRow("same language: its next phrase") << 0 << 0 << 5;
    QTest::newRow("sv while de 0 shows: sv 1") << 3 << 0 << 5;
    QTest::newRow("ko while sv 0 shows: ko 0") << 0 << 4 << 4;
    QTest::newRow("wraps past the end") << 19 << 1 << 1;
    QTest::newRow("same language at the end") << 19 << 4 << 4;
}

void TestSignInBrand::select() {
    QFETCH(int, from);
    QFETCH(int, language);
    QFETCH(int, to);
    ScreenFixture fixture;
    PhraseHost host(&fixture.window);
    for (int step = 0; step < from; ++step)
        host._select(_order()[(host.position() + 1) % 20].first); // one step at a time
    QCOMPARE(host.position(), from);
    host._select(language);
    QCOMPARE(host.position(), to);
    QCOMPARE(host.pair().first, language);
}

void TestSignInBrand::selectRestartsTheRotation() {
    ScreenFixture fixture;
    MivoMotion::setReduced(false);
    fixture.show(QSize(400, 400));
    PhraseHost host(&fixture.window);
    auto* rotation = host.findChild<QTimer*>();
    QVERIFY(rotation->isActive());
    QCOMPARE(rotation->interval(), 6000);
    QTest::qWait(700);
    const int before = rotation->remainingTime();
    host._select(2);
    QVERIFY2(
        rotation->remainingTime() > before + 400,
        qPrintable(QString::number(before) + u' ' + QString::number(rotation->remainingTime())));
    // Under reduced motion nothing rotates by itself; chips still move the card.
    MivoMotion::setReduced(true);
    QVERIFY(!rotation->isActive());
    host._select(3);
    QCOMPARE(host.pair(), std::make_pair(3, 0));
    QVERIFY(!rotation->isActive());
}

void TestSignInBrand::longPhraseShrinksToTheFloor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("fitted");
    QTest::newRow("short keeps its size") << "Tack." << 92 << 600.0 << 92;
    QTest::newRow("too long ends at 28")
        << QString("Donaudampfschifffahrtsgesellschaftskapitän ").repeated(3) << 92 << 300.0 << 28;
    QTest::newRow("from 34: 34, 30, 26")
        << QString("Donaudampfschifffahrtsgesellschaft").repeated(2) << 34 << 200.0 << 26;
}

void TestSignInBrand::longPhraseShrinksToTheFloor() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(qreal, width);
    QFETCH(int, fitted);
    QCOMPARE(_fit(text, start, width), fitted);
    // Something in between: a size that fits, below the start, above the floor.
    const int middle = _fit(QStringLiteral("Jeden Tag ein bisschen."), 92, 420);
    QVERIFY(middle < 92 && middle > 28);
    QCOMPARE((92 - middle) % 4, 0);
}

void TestSignInBrand::compactChipsMakeRoomForTheSelectedLanguage() {
    ScreenFixture fixture;
    auto* chips = new LanguageChips(true, &fixture.window);
    fixture.show(QSize(480, 60));
    const auto names = [chips] {
        QStringList shown;
        for (LanguageChip* chip : chips->chips())
            shown.append(*lookOf(chip->inputs().language).name());
        return shown;
    };
    QCOMPARE(names(), QStringList({"Svenska", "Norsk", "English", "Deutsch"}));
    chips->setSelected(4);
    QCOMPARE(names(), QStringList({"Svenska", "Norsk", "English", "한국어"}));
    QVERIFY(chips->chips()[3]->inputs().selected);
    QVERIFY(chips->more()->isVisible());
    QCOMPARE(chips->more()->size(), QSize(52, 40));
    chips->setSelected(1);
    QCOMPARE(names().last(), "Deutsch");
    // The compact chips carry no sub-labels, even with counts.
    chips->setCounts(QHash<QString, int>{{"Svenska", 3}});
    QVERIFY(!chips->chips()[0]->inputs().subLabel);
    QVERIFY(chips->chips()[2]->inputs().soon);
}

void TestSignInBrand::phoneHeroFadesInShortSlots_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<int>("cardHeight");
    QTest::newRow("170: nothing") << 170 << 0.0 << -1;
    QTest::newRow("215: half") << 215 << 0.5 << 163;
    QTest::newRow("260: whole") << 260 << 1.0 << 208;
    QTest::newRow("500: card at most 330") << 500 << 1.0 << 330;
}

void TestSignInBrand::phoneHeroFadesInShortSlots() {
    QFETCH(int, height);
    QFETCH(qreal, opacity);
    QFETCH(int, cardHeight);
    ScreenFixture fixture;
    auto* hero = new PhoneHero(&fixture.window);
    fixture.show(QSize(420, height));
    QCOMPARE(hero->visibility(), opacity);
    if (cardHeight < 0) {
        QVERIFY(!hero->card()->isVisible());
    } else {
        QCOMPARE(hero->card()->height(), cardHeight);
        QCOMPARE(hero->chips()->height(), 40);
    }
    // The caption follows the counts of the card's language.
    QVERIFY(!hero->card()->caption());
    hero->setCounts(QHash<QString, int>{{"Svenska", 7}});
    QCOMPARE(hero->card()->caption(), std::optional<QString>(QStringLiteral("۷ درس")));
}

// The counts arrive after the first layout and widen the chips onto a second line: the block
// grows with them, so no chip is cut off (and none that cannot be seen takes the focus).
void TestSignInBrand::chipsStayInsideTheBlockWhenCountsArrive() {
    ScreenFixture fixture;
    auto* brand = new BrandField(new MivoLockup(QStringLiteral("Mivo"), 40), &fixture.window);
    fixture.show(QSize(700, 900));
    brand->setGeometry(0, 0, 700, 900);
    QCoreApplication::processEvents();
    brand->setCounts(QHash<QString, int>{
        {"Svenska", 120}, {"Norsk", 80}, {"English", 95}, {"Deutsch", 64}, {"한국어", 30}});
    const QList<LanguageChip*> chips = brand->chips()->chips();
    // The new layout settles over a few event-loop turns.
    QTRY_VERIFY(chips.first()->y() != chips.last()->y()); // two lines
    QTRY_COMPARE(firstChipCutOff(brand), QString());
}

// Screen readers hear a chip as selected only once the learner picked it, not as the card
// rotates; a language that is coming soon is unavailable and takes no focus.
void TestSignInBrand::chipStatesForScreenReaders() {
    ScreenFixture fixture;
    auto* chips = new LanguageChips(false, &fixture.window);
    fixture.show(QSize(900, 120));
    chips->setCounts(QHash<QString, int>{{"Svenska", 3}, {"English", 5}});
    const auto state = [chips](int index) {
        return QAccessible::queryAccessibleInterface(chips->chips()[index])->state();
    };
    QVERIFY(!state(0).disabled);
    QVERIFY(state(1).disabled);
    QCOMPARE(chips->chips()[1]->focusPolicy(), Qt::NoFocus);
    QVERIFY(!chips->chips()[1]->activate());

    chips->setSelected(2); // the card moved by itself
    for (int index = 0; index < languageCount; ++index)
        QVERIFY(!state(index).selected);
    QSignalSpy picked(chips, &LanguageChips::selected);
    QVERIFY(chips->chips()[0]->activate());
    QCOMPARE(picked.size(), 1);
    QVERIFY(state(0).selected);
    chips->setSelected(2);
    QVERIFY(state(0).selected);
    QVERIFY(!state(2).selected);
}

void TestSignInBrand::chipTextsReadOnTheBrandField_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("coming soon (dimmest)") << 4;
    QTest::newRow("not selected") << 2;
}

// The darkest pixel of the chip's text against its fill, as painted on the brand field.
void TestSignInBrand::chipTextsReadOnTheBrandField() {
    QFETCH(int, language);
    MivoMotion::setReduced(true);
    ScreenFixture fixture;
    auto* brand = new BrandField(new MivoLockup(QStringLiteral("Mivo"), 40), &fixture.window);
    fixture.show(QSize(1000, 900));
    brand->setGeometry(0, 0, 1000, 900);
    brand->setCounts(QHash<QString, int>{{"English", 5}}); // every other language is soon
    // The block grows to the chips over a few event-loop turns.
    QTRY_COMPARE(firstChipCutOff(brand), QString());
    LanguageChip* chip = brand->chips()->chips()[language];
    QVERIFY(!chip->inputs().selected);
    const QImage image = brand->grab(QRect(chip->mapTo(brand, QPoint()), chip->size())).toImage();
    const qreal scale = image.devicePixelRatio();
    const QColor fill = image.pixelColor(int(chip->height() / 2 * scale), 2 * int(scale));
    QColor darkest = fill;
    for (int y = 0; y < image.height(); ++y)
        for (int x = int(chip->height() / 2 * scale);
             x < image.width() - chip->height() / 2 * scale; ++x)
            if (image.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = image.pixelColor(x, y);
    const qreal ratio = contrastRatio(darkest, fill);
    MivoMotion::setReduced(false);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio, 'f', 2)));
}

MIVO_GUARDED_TEST_MAIN(TestSignInBrand)
#include "tst_sign_in_brand.moc"
