/*
 * Checks the badge medal from its lookups up to its pixels. Palettes, glyph paths and the inputs
 * derived from a badge are compared as plain values. For the drawing, medal() builds the inputs
 * and painted() renders them in a new widget, so that two images can be compared whole or sampled
 * at points from onRing(). The size constant is shared by the rendering and the sampling, which
 * must agree. The last test shows a real widget and counts its paint events.
 */
#include "kit_rendering.h"
#include "services/records/badge_item.h"
#include "ui/kit/mivo_badge_medal.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>

using namespace mivo;

using Inputs = MivoBadgeMedal::Inputs;

namespace {

constexpr int medalSize = 80;

// A point on the ring's centre line, at an angle clockwise from 12 o'clock.
QPoint onRing(qreal degrees) {
    // Must match the ring that the medal paints, or the samples miss it. At size 80 the ring is
    // 2.72 wide and its centre line has a radius of 38.64.
    const qreal ringWidth = 0.034 * medalSize;
    const qreal radius = medalSize / 2.0 - ringWidth / 2;
    // Sine goes with x and cosine is subtracted from y because angles start at the top and image
    // rows count downwards. At 45 degrees the point is about (67.3, 12.7), which gives the pixel
    // (67, 12).
    const qreal radians = qDegreesToRadians(degrees);
    // The pixel whose centre lies nearest the point.
    return {int(std::floor(medalSize / 2.0 + radius * std::sin(radians))),
            int(std::floor(medalSize / 2.0 - radius * std::cos(radians)))};
}

// Each call uses a new widget, so no image depends on an earlier one.
QImage painted(const Inputs& inputs) {
    MivoBadgeMedal medal(inputs, medalSize);
    return paintedIn(medal, Qt::LeftToRight);
}

// Glyph, category and tier are fixed, so that the rows of a test differ only in what they are
// about.
Inputs medal(bool earned, bool secret, std::optional<qreal> progress) {
    return {.glyph = QStringLiteral("trophy"),
            .category = QStringLiteral("learning"),
            .tier = QStringLiteral("gold"),
            .earned = earned,
            .secret = secret,
            .progress = progress};
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a paint event and 0 for others.
        count += event->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints.
        return false;
    }
};

} // namespace

class TestBadgeMedal : public QObject {
    Q_OBJECT

private slots:
    void palettes_data();
    void palettes();
    void inputsOfABadge();
    void everyGlyphIsDrawn();
    void unknownGlyphDrawsTheMedal();
    void progressArc_data();
    void progressArc();
    void secretShowsAQuestionMarkUntilEarned();
    void repaintsOnlyOnChange();
};

void TestBadgeMedal::palettes_data() {
    QTest::addColumn<QString>("tier");
    // The colours stand in the order light, middle, dark, each with full alpha in the first byte.
    QTest::addColumn<QList<QRgb>>("colors");
    QTest::newRow("bronze") << "bronze" << QList<QRgb>{0xFFD9A57A, 0xFFB87F55, 0xFF8A5D3B};
    QTest::newRow("diamond") << "diamond" << QList<QRgb>{0xFFCDEFF0, 0xFF7CCACD, 0xFF4A8FA0};
    QTest::newRow("empty is the default") << "" << QList<QRgb>{0xFFD3DBFA, 0xFF9FB0F5, 0xFF6678D6};
    QTest::newRow("unknown is the default")
        << "platinum" << QList<QRgb>{0xFFD3DBFA, 0xFF9FB0F5, 0xFF6678D6};
    QTest::newRow("case counts") << "Gold" << QList<QRgb>{0xFFD3DBFA, 0xFF9FB0F5, 0xFF6678D6};
}

void TestBadgeMedal::palettes() {
    QFETCH(QString, tier);
    QFETCH(QList<QRgb>, colors);
    const MivoBadgeMedal::Palette palette = MivoBadgeMedal::paletteOf(tier);
    // The extra parentheses keep the macro from splitting the list at its commas.
    QCOMPARE((QList<QRgb>{palette.light.rgba(), palette.middle.rgba(), palette.dark.rgba()}),
             colors);
}

void TestBadgeMedal::inputsOfABadge() {
    // One of four steps gives a progress of 0.25, which a double holds exactly, so plain equality
    // works. Hidden becomes secret, and without earned_at the badge isn't earned.
    const BadgeItem started = BadgeItem::fromJson({{"glyph", "flame"},
                                                   {"category", "streak"},
                                                   {"tier", "silver"},
                                                   {"threshold", 4},
                                                   {"progress", 1},
                                                   {"hidden", true}});
    QCOMPARE(Inputs::of(started), (Inputs{"flame", "streak", "silver", false, true, 0.25}));
    const BadgeItem earned = BadgeItem::fromJson({{"glyph", "flame"},
                                                  {"threshold", 4},
                                                  {"progress", 4},
                                                  {"earned_at", "2025-01-02T10:00:00Z"}});
    QVERIFY(Inputs::of(earned).earned);
}

void TestBadgeMedal::everyGlyphIsDrawn() {
    const QStringList keys{"arrow-back-up",   "award",      "bolt",           "book-2",
                           "bookmark",        "books",      "calendar-event", "certificate",
                           "clipboard-check", "compass",    "confetti",       "crown",
                           "flame",           "highlight",  "lock",           "medal",
                           "messages",        "moon-stars", "mountain",       "notes",
                           "route",           "school",     "send",           "shopping-bag",
                           "sparkles",        "star",       "sunrise",        "target",
                           "target-arrow",    "trophy",     "user-circle",    "world"};
    // An unknown key gives these same paths. A key that differs from them therefore has a drawing
    // of its own; "medal" is left out of that comparison, as it is the fallback.
    const QList<QPainterPath> fallback = MivoBadgeMedal::pathsOf(QStringLiteral("medal"));
    for (const QString& key : keys) {
        const QList<QPainterPath> paths = MivoBadgeMedal::pathsOf(key);
        QVERIFY2(!paths.isEmpty(), qPrintable(key));
        if (key != u"medal")
            QVERIFY2(paths != fallback, qPrintable(key));
        // Inside the 24 unit box; a straight stroke has an empty bounding box.
        const QRectF box(-0.01, -0.01, 24.02, 24.02);
        for (const QPainterPath& path : paths) {
            const QRectF bounds = path.boundingRect();
            // QRectF::contains() refuses a rectangle of zero width or height, so the two corners
            // are tested instead. The box is 0.01 larger on each side to allow for rounding.
            QVERIFY2(box.contains(bounds.topLeft()) && box.contains(bounds.bottomRight()),
                     qPrintable(key));
        }
    }
}

void TestBadgeMedal::unknownGlyphDrawsTheMedal() {
    // This list stays alive for the whole test, so its data address can't be reused by another
    // list before the comparison.
    const QList<QPainterPath> unknown = MivoBadgeMedal::pathsOf(QStringLiteral("no-such-glyph"));
    QCOMPARE(unknown, MivoBadgeMedal::pathsOf(QStringLiteral("medal")));
    // Asked again: the cached list itself.
    QCOMPARE(MivoBadgeMedal::pathsOf(QStringLiteral("no-such-glyph")).constData(),
             unknown.constData());
    Inputs inputs = medal(true, false, std::nullopt);
    inputs.glyph = QStringLiteral("no-such-glyph");
    Inputs drawn = inputs;
    drawn.glyph = QStringLiteral("medal");
    QCOMPARE(painted(inputs), painted(drawn));
}

void TestBadgeMedal::progressArc_data() {
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<bool>("at45");
    QTest::addColumn<bool>("at300");
    // A third is 118.8 degrees: past 45, but short of 300. It is the only row with one colour at
    // each point, so the extra check at 200 degrees runs for it alone.
    QTest::newRow("unearned, a third") << medal(false, false, 0.33) << true << false;
    // Progress above one is cut to one and doesn't start a second round.
    QTest::newRow("above one is a full circle") << medal(false, false, 1.7) << true << true;
    QTest::newRow("zero") << medal(false, false, 0.0) << false << false;
    QTest::newRow("none") << medal(false, false, std::nullopt) << false << false;
    QTest::newRow("earned never shows it") << medal(true, false, 0.5) << false << false;
    // Here 0.9 gives 324 degrees, so both points are covered.
    QTest::newRow("secret and unearned shows it") << medal(false, true, 0.9) << true << true;
}

void TestBadgeMedal::progressArc() {
    QFETCH(Inputs, inputs);
    QFETCH(bool, at45);
    QFETCH(bool, at300);
    const QImage image = painted(inputs);
    const QColor arc = MivoColors::blueLight;
    // Compared with near() rather than for equality, as smoothed edges can shift a sampled colour
    // slightly.
    QCOMPARE(near(image.pixelColor(onRing(45)), arc), at45);
    QCOMPARE(near(image.pixelColor(onRing(300)), arc), at300);
    // Clockwise from the top: never at 9 o'clock before three quarters.
    if (at45 && !at300)
        QVERIFY(near(image.pixelColor(onRing(200)), MivoColors::divider));
}

void TestBadgeMedal::secretShowsAQuestionMarkUntilEarned() {
    // Once the badge is earned, the secret flag makes no difference to any pixel.
    QCOMPARE(painted(medal(true, true, std::nullopt)), painted(medal(true, false, std::nullopt)));
    const QImage secret = painted(medal(false, true, std::nullopt));
    const QImage open = painted(medal(false, false, std::nullopt));
    QVERIFY(secret != open);
    // The ring is the same; only the middle differs.
    QCOMPARE(secret.pixelColor(onRing(90)), open.pixelColor(onRing(90)));
}

void TestBadgeMedal::repaintsOnlyOnChange() {
    MivoBadgeMedal medalWidget(medal(true, false, std::nullopt), medalSize);
    PaintCounter counter;
    medalWidget.installEventFilter(&counter);
    medalWidget.show();
    // A window that isn't exposed gets no paint events, and a count of zero would then prove
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&medalWidget));
    // Grabbing paints the widget too and so raises the count; the reset comes after it and after
    // the pending events.
    const QImage before = medalWidget.grab().toImage();
    QCoreApplication::processEvents();
    counter.count = 0;

    // A repaint asked for would be delivered by the events handled here.
    medalWidget.setInputs(medal(true, false, std::nullopt));
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 0);

    // A changed category must repaint although the picture stays the same: the inputs are
    // compared, not the result.
    Inputs recategorised = medal(true, false, std::nullopt);
    recategorised.category = QStringLiteral("reading");
    medalWidget.setInputs(recategorised);
    // The paint event arrives through the event loop, so the check is repeated until it does. The
    // grab comes afterwards, or it would raise the count itself.
    QTRY_VERIFY(counter.count > 0);
    QCOMPARE(medalWidget.grab().toImage(), before);
}

QTEST_MAIN(TestBadgeMedal)
#include "tst_badge_medal.moc"
