/*
 * Builds the preview of a course as a single column, filled from top to bottom in the constructor.
 * Texts, figures and cards with nothing to show are left out altogether, so they leave no empty
 * gaps, while the banner, the title and the start button are present in each case. Two small local
 * widgets paint the banner and the figures. The link and the button only emit signals; opening the
 * plans or starting the course is left to whoever is connected.
 */
#include "screens/course/course_preview.h"

#include "l10n/app_strings.h"
#include "l10n/course_code.h"
#include "l10n/direction_of.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_plus_card.h"
#include "ui/language_look.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/mivo_wrap_layout.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// The language's colour with its native name (or the course code) large in the middle.
class PreviewBanner : public QWidget {
public:
    PreviewBanner(QColor color, QString name, QWidget* parent)
        : QWidget(parent)
        , _color(std::move(color))
        , _name(std::move(name)) {
        setFixedHeight(CoursePreview::bannerHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The name is painted, not held by a child label, so assistive tools need it set here. It
        // is read from the member because the parameter has been moved from by now.
        setAccessibleName(_name);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        painter.drawRoundedRect(QRectF(rect()), 20, 20);
        MivoTextPainter name =
            MivoTextPainter::directed(_name, mivoTarget(64, MivoColors::onPastel));
        // One line with an ellipsis: the banner's height is fixed, so a long name cannot wrap onto
        // a second line.
        name.setMaxLines(1);
        name.setEllipsis(true);
        const QRectF box = QRectF(rect()).adjusted(24, 0, -24, 0);
        const QSizeF size = name.layout(box.width());
        // Centred by the measured size, inside margins of 24. In a banner 400 wide the box is 352,
        // so a name 152 wide starts at 24 + 100 = 124.
        name.paint(painter, QPointF(box.left() + (box.width() - size.width()) / 2,
                                    box.top() + (box.height() - size.height()) / 2));
    }

private:
    QColor _color;
    QString _name;
};

// A figure of the course as a pill-shaped label.
class FactPill : public QWidget {
public:
    FactPill(QString text, QWidget* parent)
        : QWidget(parent)
        , _text(std::move(text)) {
        setAccessibleName(_text);
        // Fixed both ways, so that a layout gives the pill the size of its hint and does not
        // stretch it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const qreal width = _row().naturalWidth();
        // The text width is rounded up before the padding is added, so the row never gets less
        // than its natural width: 61.2 becomes 62, and the pill is 90 by 34.
        return {int(std::ceil(width)) + 2 * padding, height};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::surface);
        // Half the height as radius makes the ends full half circles.
        painter.drawRoundedRect(QRectF(rect()), height / 2.0, height / 2.0);
        _row().paint(painter, QRectF(rect()).adjusted(padding, 0, -padding, 0), Qt::AlignHCenter);
    }

private:
    static constexpr int padding = 14;
    static constexpr int height = 34;

    // Measuring and painting both go through here, so the pill is sized with the very style it is
    // drawn in. Building the row on each call also picks up a change of layout direction.
    MivoLabelRow _row() const {
        return MivoLabelRow(_text, MivoText::caption().withColor(MivoColors::text),
                            layoutDirection());
    }

    QString _text;
};

} // namespace

CoursePreview::CoursePreview(const Inputs& inputs, const QWidget* context, QWidget* parent)
    : QWidget(parent) {
    const AppStrings strings = AppStrings::of(context);
    const CourseSummary& course = inputs.course;
    const LanguageLook look = LanguageLook::of({course.code(), course.skillName(), course.title()});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The course code stands in when the look has no name for the language.
    column->addWidget(
        new PreviewBanner(look.color(), look.name().value_or(courseCodeText(course.code())), this));

    // Joining a list puts the separator only between two parts: skill and code give "skill ·
    // code", one alone stands without a dot, and with neither there is no line.
    QStringList meta;
    if (!course.skillName().isEmpty())
        meta << course.skillName();
    if (!course.code().isEmpty())
        meta << courseCodeText(course.code());
    if (!meta.isEmpty())
        column->addWidget(new DirectedText(meta.join(QStringLiteral(" · ")),
                                           MivoText::caption().withWeight(QFont::Bold), this));

    auto* title =
        new DirectedText(displayTitle(course.title(), strings), mivoDisplay(context, 34), this);
    title->setHeading(true);
    column->addWidget(title);
    if (!course.description().isEmpty())
        column->addWidget(new DirectedText(course.description(),
                                           MivoText::body().withColor(MivoColors::muted), this));

    // A figure of zero gets no pill: 12 lessons, 0 sections and 2 bonus tasks make two pills, in
    // that order. Without any, the wrapping row is not made either.
    if (course.lessonCount() > 0)
        _pills << strings.text(QStringLiteral("coursePreviewLessons"),
                               {{QStringLiteral("n"), course.lessonCount()}});
    if (course.sectionCount() > 0)
        _pills << strings.text(QStringLiteral("coursePreviewSections"),
                               {{QStringLiteral("n"), course.sectionCount()}});
    if (course.bonusCount() > 0)
        _pills << strings.text(QStringLiteral("coursePreviewBonus"),
                               {{QStringLiteral("n"), course.bonusCount()}});
    if (!_pills.isEmpty()) {
        auto* pills = new QWidget(this);
        auto* wrap = new MivoWrapLayout(pills, 8, 8, Qt::AlignLeading);
        for (const QString& text : std::as_const(_pills))
            wrap->addWidget(new FactPill(text, pills));
        column->addWidget(pills);
    }

    // An active plan comes first, so its card replaces the free lessons' card even if the course
    // has some. Without a plan and without free lessons there is no card at all.
    if (inputs.plusActive) {
        // The named fields have to follow the order in which the struct declares them. Below one
        // lesson the title is the wording without a number, while the count is passed on as it is.
        _plusCard = new MivoPlusCard(
            {.label = strings.text(QStringLiteral("mivoPlus")),
             .title = course.lessonCount() < 1
                          ? strings.text(QStringLiteral("coursePreviewPlusActive"))
                          : strings.text(QStringLiteral("coursePreviewPlusActiveN"),
                                         {{QStringLiteral("n"), course.lessonCount()}}),
             .body = strings.text(QStringLiteral("coursePreviewPlusBody")),
             .count = course.lessonCount()},
            this);
        column->addWidget(_plusCard);
    } else if (course.freeNodeCount() > 0) {
        // Made without a parent, then handed to the MivoCard below once its lines are in place.
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        lines->addWidget(
            new DirectedText(strings.text(QStringLiteral("coursePreviewFree"),
                                          {{QStringLiteral("n"), course.freeNodeCount()}}),
                             MivoText::bodyStrong().withColor(MivoColors::gold), content));
        lines->addWidget(new DirectedText(strings.text(QStringLiteral("coursePreviewPlus")),
                                          MivoText::body().withColor(MivoColors::muted), content));
        _plans = new MivoLink(strings.text(QStringLiteral("coursePreviewPlans")));
        _plans->setParent(content);
        connect(_plans, &MivoPressable::tapped, this, &CoursePreview::plansRequested);
        // The alignment keeps the link at its own width, so the rest of the line is not part of
        // what can be tapped.
        lines->addWidget(_plans, 0, Qt::AlignLeading);
        auto* card = new MivoCard(content, this);
        _freeCard = card;
        column->addWidget(card);
    }

    _start = new MivoButton(strings.text(QStringLiteral("coursePreviewStart")),
                            MivoButtonKind::primary, this);
    _start->setExpand(true);
    // The busy state is taken from the inputs once, here. The button is made and connected the
    // same way whether or not it is loading.
    _start->setLoading(inputs.busy);
    connect(_start, &MivoPressable::tapped, this, &CoursePreview::startRequested);
    // A course not started yet: the page's entry starts it.
    mivoSetEntry(_start);
    // Adds to the column's own spacing of 16, which sets the button a little further from what
    // stands above it.
    column->addSpacing(4);
    column->addWidget(_start);
}

} // namespace mivo
