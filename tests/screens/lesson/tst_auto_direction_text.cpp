/*
 * Checks that a lesson text takes its direction from its own letters and falls back to the
 * surrounding direction when it has none. The table rows go through paintedIn, and sideOf reads
 * from the pixels where the text landed, so the reported direction and the painted place are
 * tested separately. The remaining tests cover wrapped lines and changes of text or surroundings
 * after construction.
 */
#include "focus_guard.h"
#include "kit_rendering.h"
#include "screens/lesson/auto_direction_text.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_text.h"

#include <QTest>

#include <optional>

using namespace mivo;

namespace {

// Physical sides of the image, not start and end: a row states where its text stands once
// direction and alignment are both resolved.
enum class Side { left, centre, right };

// Where the painted text stands across the widget.
Side sideOf(const QImage& image) {
    // If no text pixel is found, both margins come out as the full width (for 400: before 400,
    // after 400 - 1 + 1), so an empty image reads as centre.
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != QColor(MivoColors::ink)) {
                first = std::min(first, x);
                last = x;
                break;
            }
    const int before = first, after = image.width() - 1 - last;
    // Text in columns 2 to 101 of 400 gives margins 2 and 298, hence left. A text that nearly
    // fills the width would read as centre, so the rows need texts much shorter than the widget.
    if (std::abs(before - after) <= 4)
        return Side::centre;
    return before < after ? Side::left : Side::right;
}

} // namespace

// QTest columns need a declared metatype, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Side)
Q_DECLARE_METATYPE(std::optional<Qt::Alignment>)

class TestAutoDirectionText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(mivo_assets); }

    void followsItsOwnScript_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("surrounding");
        QTest::addColumn<std::optional<Qt::Alignment>>("align");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<Side>("side");
        const std::optional<Qt::Alignment> start;
        const auto rtl = Qt::RightToLeft, ltr = Qt::LeftToRight;

        QTest::newRow("Swedish in Persian")
            << "Jag heter Anna." << rtl << start << ltr << Side::left;
        QTest::newRow("Persian in English")
            << "اسم من آناست." << ltr << start << rtl << Side::right;
        QTest::newRow("digits in Persian") << "12:30 - 45" << rtl << start << rtl << Side::right;
        QTest::newRow("digits in English") << "12:30 - 45" << ltr << start << ltr << Side::left;
        // Two of five letters are right to left here (40 %), two of six in the next row (33 %);
        // the space does not count. The surroundings run against the expected direction in both
        // rows, so they cannot produce the result.
        QTest::newRow("40 % right to left") << "abc سل" << ltr << start << rtl << Side::right;
        QTest::newRow("33 % right to left") << "abcd سل" << rtl << start << ltr << Side::left;
        QTest::newRow("centred") << "Hej" << rtl << std::optional<Qt::Alignment>(Qt::AlignHCenter)
                                 << ltr << Side::centre;
        // Trailing is resolved against the text's own direction: right for this row, left for the
        // next, although both stand in right-to-left surroundings.
        QTest::newRow("end of a Swedish text")
            << "Hej då" << rtl << std::optional<Qt::Alignment>(Qt::AlignTrailing) << ltr
            << Side::right;
        QTest::newRow("end of a Persian text")
            << "خداحافظ" << rtl << std::optional<Qt::Alignment>(Qt::AlignTrailing) << rtl
            << Side::left;
    }

    void followsItsOwnScript() {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, surrounding);
        QFETCH(std::optional<Qt::Alignment>, align);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(Side, side);
        AutoDirectionText widget(text, MivoText::body(), align);
        const QImage image = paintedIn(widget, surrounding, QSize(400, 40));
        QCOMPARE(widget.direction(), direction);
        QCOMPARE(widget.label()->textDirection(), direction);
        QCOMPARE(sideOf(image), side);
    }

    // A long text breaks into lines that all start on its own start side.
    void breaksInItsOwnDirection() {
        const QString swedish = QStringLiteral(
            "Jag bor i en liten stad vid havet och arbetar som lärare på en skola i centrum.");
        AutoDirectionText widget(swedish, MivoText::body());
        const QImage image =
            paintedIn(widget, Qt::RightToLeft, QSize(200, widget.heightForWidth(200)));
        // Proves that the text really wraps at 200 px; on a single line the check below would say
        // nothing about later lines.
        QVERIFY(widget.heightForWidth(200) > widget.heightForWidth(2000));
        // The last, shortest line starts at the left edge too.
        const QImage last = image.copy(0, image.height() - 22, 200, 22);
        // The width doubles as "nothing found yet" and keeps the outer loop going; a strip without
        // text leaves it at 200 and fails the check.
        int first = last.width();
        for (int x = 0; x < last.width() && first == last.width(); ++x)
            for (int y = 0; y < last.height(); ++y)
                if (last.pixelColor(x, y) != QColor(MivoColors::ink)) {
                    first = x;
                    break;
                }
        QVERIFY2(first <= 3, qPrintable(QString::number(first)));
    }

    void newTextFindsItsDirectionAgain() {
        AutoDirectionText widget("Hej", MivoText::body());
        widget.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(widget.direction(), Qt::LeftToRight);
        widget.setText(QStringLiteral("سلام"));
        QCOMPARE(widget.direction(), Qt::RightToLeft);
        QCOMPARE(widget.text(), QStringLiteral("سلام"));
        widget.setText(QStringLiteral("42"));
        QCOMPARE(widget.direction(), Qt::LeftToRight); // no letters: the surrounding direction
        // The text stays the same here, so the change of surroundings alone has to turn it.
        widget.setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(widget.direction(), Qt::RightToLeft);
    }
};

MIVO_GUARDED_TEST_MAIN(TestAutoDirectionText)
#include "tst_auto_direction_text.moc"
