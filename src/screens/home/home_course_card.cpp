/*
 * Builds a catalogue card from a CourseSummary: a painted band on top, then the title and a lesson
 * caption. Name and colour of the band both come from one LanguageLook, found from the course's
 * code, skill name and title. The column is built by content() before the MivoCard base exists,
 * which is why the texts and the colour come from static functions that need no card.
 */
#include "screens/home/home_course_card.h"

#include "l10n/app_strings.h"
#include "l10n/course_code.h"
#include "l10n/direction_of.h"
#include "ui/kit/directed_text.h"
#include "ui/language_look.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr qreal nameSize = 30;

LanguageLook lookOf(const CourseSummary& course) {
    return LanguageLook::of({course.code(), course.skillName(), course.title()});
}

// The coloured top of the card with the language's name in the middle.
class CourseHeader : public QWidget {
public:
    CourseHeader(QString text, QColor color)
        : _text(std::move(text))
        , _color(std::move(color)) {
        setFixedHeight(HomeCourseCard::headerHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), _color);
        MivoTextPainter name =
            MivoTextPainter::directed(_text, mivoTarget(nameSize, MivoColors::onPastel));
        name.setMaxLines(1);
        name.setEllipsis(true);
        // Leaves 12 clear on either side, and gives the measured size that centres the name: in a
        // 240 wide band a name 100 wide starts at (240 - 100) / 2 = 70.
        const QSizeF size = name.layout(width() - 24);
        name.paint(painter, QPointF((width() - size.width()) / 2, (height() - size.height()) / 2));
    }

private:
    QString _text;
    QColor _color;
};

QWidget* content(const CourseSummary& course, const AppStrings& strings) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // No margins or spacing here, so the band meets the edges; the texts get their own margins
    // from the nested layout.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new CourseHeader(HomeCourseCard::headerText(course), HomeCourseCard::headerColor(course)));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(16, 14, 16, 16);
    texts->setSpacing(4);
    auto* title = new DirectedText(displayTitle(course.title(), strings), MivoText::bodyStrong());
    title->setMaxLines(1);
    title->setEllipsis(true);
    texts->addWidget(title);
    texts->addWidget(
        new DirectedText(HomeCourseCard::caption(strings, course), MivoText::caption()));
    layout->addLayout(texts);
    // Lets a press anywhere on the band or the texts reach the card, which is the tappable widget.
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    return column;
}

} // namespace

HomeCourseCard::HomeCourseCard(const CourseSummary& course, const AppStrings& strings,
                               QWidget* parent)
    : MivoCard(content(course, strings), parent)
    , _course(course) {
    // Any padding of the card would show as a frame around the coloured band.
    setPadding(QMargins(0, 0, 0, 0));
    setCornerRadius(18);
    // The label takes the title as it is stored, while the visible line passes it through
    // displayTitle() first.
    setLabel(course.title());
    setTappable(true);
}

QString HomeCourseCard::headerText(const CourseSummary& course) {
    // value_or() takes a ready value, so the code's text is worked out even when the name is
    // known.
    return lookOf(course).name().value_or(courseCodeText(course.code()));
}

QColor HomeCourseCard::headerColor(const CourseSummary& course) {
    return lookOf(course).color();
}

QString HomeCourseCard::caption(const AppStrings& strings, const CourseSummary& course) {
    // Zero and negative counts both read as not started; a count of 1 already uses the lessons
    // text.
    if (course.lessonCount() < 1)
        return strings.text(QStringLiteral("homeCourseNotStarted"));
    return strings.text(QStringLiteral("coursePreviewLessons"), {{"n", course.lessonCount()}});
}

} // namespace mivo
