#include "animation_clock.h"
#include "kit_rendering.h"
#include "ui/kit/mivo_plus_card.h"
#include "ui/kit/plus_road.h"
#include "ui/motion.h"

#include <QTest>
#include <QVBoxLayout>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

using Stops = QList<std::optional<int>>;

namespace {

constexpr int cardWidth = 600;
// The road's box inside the card: 24 in, as wide as the card allows up to 520, at the bottom.
constexpr int roadWidth = 520;
constexpr int roadStart = 24;

MivoPlusCard::Inputs inputs(int count) {
    return {QStringLiteral("Mivo Plus"), QStringLiteral("All lessons are open to you"),
            QStringLiteral("Work through every lesson."), count};
}

// The card's own ground: its fill, or the faint watermark over it.
bool isGround(const QColor& color) {
    QColor watermark = MivoColors::gold;
    watermark.setAlphaF(0.2);
    return near(color, MivoColors::blueDeep) || near(color, over(watermark, MivoColors::blueDeep));
}

struct ShownCard {
    explicit ShownCard(int count, Qt::LayoutDirection direction = Qt::LeftToRight) {
        window.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        card = new MivoPlusCard(inputs(count));
        card->setFixedWidth(cardWidth);
        layout->addWidget(card);
        layout->addStretch();
        window.resize(cardWidth, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // The centre of stop i of m on the road, in the card.
    QPoint stop(qsizetype index, qsizetype count) const {
        const qreal fromStart = roadStart + PlusRoad::stopCentre(index, count, roadWidth);
        const int x =
            int(card->layoutDirection() == Qt::LeftToRight ? fromStart : cardWidth - fromStart);
        return {x, card->height() - 24 - int(PlusRoad::height) + 17};
    }

    QWidget window;
    MivoPlusCard* card = nullptr;
};

} // namespace

class TestPlusCard : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { MivoMotion::setReduced(false); }

    void stops_data();
    void stops();
    void oneStopSitsInTheMiddle();
    void reducedMotionShowsTheEndAtOnce_data();
    void reducedMotionShowsTheEndAtOnce();
    void noRoadWithoutStops();
    void entrancePlaysOnce();
};

void TestPlusCard::stops_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<Stops>("stops");
    QTest::newRow("negative") << -2 << Stops{};
    QTest::newRow("zero") << 0 << Stops{};
    QTest::newRow("one") << 1 << Stops{1};
    QTest::newRow("eight shows all") << 8 << Stops{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("nine hides the middle") << 9 << Stops{1, 2, 3, std::nullopt, 9};
    QTest::newRow("forty") << 40 << Stops{1, 2, 3, std::nullopt, 40};
}

void TestPlusCard::stops() {
    QFETCH(int, count);
    QFETCH(Stops, stops);
    QCOMPARE(PlusRoad::stops(count), stops);
}

void TestPlusCard::oneStopSitsInTheMiddle() {
    QCOMPARE(PlusRoad::stopCentre(0, 1, 300), 150.0);
    QCOMPARE(PlusRoad::stopCentre(0, 5, 300), 15.0);
    QCOMPARE(PlusRoad::stopCentre(4, 5, 300), 285.0);
}

void TestPlusCard::reducedMotionShowsTheEndAtOnce_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("five ltr") << 5 << Qt::LeftToRight;
    QTest::newRow("five rtl") << 5 << Qt::RightToLeft;
    QTest::newRow("nine rtl") << 9 << Qt::RightToLeft;
    QTest::newRow("one") << 1 << Qt::LeftToRight;
}

void TestPlusCard::reducedMotionShowsTheEndAtOnce() {
    QFETCH(int, count);
    QFETCH(Qt::LayoutDirection, direction);
    MivoMotion::setReduced(true);
    ShownCard shown(count, direction);
    QCOMPARE(shown.card->time(), 1.0);
    const QImage image = shown.card->grab().toImage();
    const QColor gold = MivoColors::gold;
    const qsizetype stops = PlusRoad::stops(count).size();
    for (qsizetype i = 0; i < stops; ++i) {
        if (stops == 5 && i == 3 && count > 8)
            continue; // the ellipsis
        const QPoint centre = shown.stop(i, stops);
        // Every stop is an open gold disc (its number in the middle), with no pulse ring around.
        QCOMPARE(image.pixelColor(centre + QPoint(0, 11)), gold);
        QCOMPARE(image.pixelColor(centre + QPoint(-11, 0)), gold);
        QVERIFY(isGround(image.pixelColor(centre + QPoint(0, -17))));
    }
    // The track is gold all the way; stop 1 lies at the start side.
    if (stops > 1) {
        const QPoint first = shown.stop(0, stops);
        const QPoint second = shown.stop(1, stops);
        QCOMPARE(image.pixelColor((first + second) / 2), gold);
        QCOMPARE(first.x() < second.x(), direction == Qt::LeftToRight);
    }
}

void TestPlusCard::noRoadWithoutStops() {
    MivoPlusCard none(inputs(0));
    MivoPlusCard some(inputs(3));
    QCOMPARE(some.heightForWidth(cardWidth) - none.heightForWidth(cardWidth),
             int(PlusRoad::height) + 20);
    MivoPlusCard negative(inputs(-4));
    QCOMPARE(negative.heightForWidth(cardWidth), none.heightForWidth(cardWidth));
}

void TestPlusCard::entrancePlaysOnce() {
    AnimationClock clock;
    ShownCard shown(3);
    QCOMPARE(shown.card->time(), 0.0);
    // Linear over 1500 ms from the first showing.
    clock.advance(750ms);
    QCOMPARE(shown.card->time(), 0.5);
    clock.advance(740ms);
    QVERIFY(shown.card->time() < 1);
    clock.advance(10ms);
    QCOMPARE(shown.card->time(), 1.0);
    // At the end every stop, the last too, is open and its pulse is over.
    const QImage image = shown.card->grab().toImage();
    QCOMPARE(image.pixelColor(shown.stop(2, 3) + QPoint(0, 11)), QColor(MivoColors::gold));
    QVERIFY(isGround(image.pixelColor(shown.stop(2, 3) + QPoint(0, -17))));

    // New texts and a second showing do not play it again.
    shown.card->setInputs(inputs(5));
    shown.window.hide();
    shown.window.show();
    clock.advance(50ms);
    QCOMPARE(shown.card->time(), 1.0);
}

QTEST_MAIN(TestPlusCard)
#include "tst_plus_card.moc"
