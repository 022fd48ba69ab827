/*
 * Paints a rounded blue card and fills it with texts, a progress bar and, depending on the inputs,
 * a button or a closing line. The constructor makes the child widgets once; the arranging step
 * then puts them in a layout and is run again when compact mode changes. Only the layouts are
 * rebuilt, so the widgets handed out by the getters survive the switch. A tap on the button is
 * passed on as a signal, and nothing is started here.
 */
#include "screens/course/course_hero.h"

#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QBoxLayout>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 28;
constexpr int barHeight = 8;
constexpr int barWidth = 190;

QColor softText() {
    return mivoFaded(MivoColors::text, 0.78);
}

} // namespace

CourseHero::CourseHero(Inputs inputs, const QWidget* context, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _context(context) {
    const AppStrings strings = AppStrings::of(context);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // Without a section line _section stays null, and _arrange leaves it out.
    if (_inputs.sectionLine) {
        _section = new DirectedText(
            *_inputs.sectionLine, MivoText::caption().withWeight(QFont::Bold).withColor(softText()),
            this);
        _section->setMaxLines(2);
        _section->setEllipsis(true);
    }
    // The first case that holds wins: lesson, exam, finished, waiting. An exam title is therefore
    // ignored while there is a lesson title, in step with isExam(). An exam title that does not
    // start with the "sectionExam" text is put into the "courseHeroExam" phrase; one that does
    // stands alone.
    QString headline;
    if (_inputs.nodeTitle)
        headline = displayTitle(*_inputs.nodeTitle, strings);
    else if (_inputs.examTitle)
        headline = _namesAnExam(*_inputs.examTitle, strings)
                       ? displayTitle(*_inputs.examTitle, strings)
                       : strings.text(QStringLiteral("courseHeroExam"),
                                      {{QStringLiteral("title"),
                                        displayTitle(*_inputs.examTitle, strings)}});
    else if (_inputs.finished)
        headline = strings.text(QStringLiteral("courseHeroDone"));
    else
        headline = strings.text(QStringLiteral("courseHeroWait"));
    _headline = new DirectedText(headline, mivoDisplay(context, 38), this);
    _headline->setMaxLines(3);
    _headline->setEllipsis(true);
    _headline->setHeading(true);

    // Clamped before rounding, so the figure stays within 0 to 100: 0.874 gives 87, 1.2 gives 100.
    // Rounding goes to the nearest, so 0.996 already reads 100.
    const long percent = std::lround(std::clamp<qreal>(_inputs.progress, 0, 1) * 100);
    _percent = new DirectedText(
        strings.text(QStringLiteral("percent"), {{QStringLiteral("percent"), qlonglong(percent)}}),
        mivoDisplay(context, 56), this);
    _lessons = new DirectedText(strings.text(QStringLiteral("lessonsComplete"),
                                             {{QStringLiteral("completed"), _inputs.completed},
                                              {QStringLiteral("total"), _inputs.total}}),
                                MivoText::caption().withColor(softText()), this);
    _bar = new MivoProgressBar(_inputs.progress, barHeight, this);
    _bar->setFillColor(MivoColors::text);
    _bar->setTrackColor(mivoFaded(MivoColors::text, 0.22));
    // The bar borrows the wording of the lessons line, so _lessons has to be made before it.
    _bar->setLabel(_lessons->text());

    if (_inputs.hasAction) {
        // An exam comes before the plan, and the plan before the learner's progress: an exam keeps
        // its own label even if plus is set. Otherwise 0 lessons completed gives "start" and 3
        // gives "continueLearning".
        const QString label = isExam()       ? strings.text(QStringLiteral("pathExamStart"))
                              : _inputs.plus ? strings.text(QStringLiteral("plusBanner"))
                              : _inputs.completed != 0
                                  ? strings.text(QStringLiteral("continueLearning"))
                                  : strings.text(QStringLiteral("start"));
        _button = new HeroButton(label, MivoIcon::playerPlay, this);
        connect(_button, &HeroButton::tapped, this, &CourseHero::tapped);
        // The course page's entry: the learner's next step in the course.
        mivoSetEntry(_button);
    } else if (_inputs.finished) {
        // Made only when there is no action, so the button and this line never exist together.
        // With neither an action nor a finished course both stay null.
        _done = new DirectedText(strings.text(QStringLiteral("pathAllDone")),
                                 MivoText::bodyStrong().withColor(MivoColors::text), this);
    }
    // Runs last because it uses the headline, the figures and the bar without checking them for
    // null.
    _arrange();
}

// The title is trimmed first, so leading spaces do not hide the match. The prefix is the term in
// the language of the strings passed in, so a title in another language usually gets the full
// phrase.
bool CourseHero::_namesAnExam(const QString& title, const AppStrings& strings) {
    // An exam titled "Section exam 1: ..." is not called a section exam a second time.
    return title.trimmed().startsWith(strings.text(QStringLiteral("sectionExam")),
                                      Qt::CaseInsensitive);
}

bool CourseHero::isExam() const {
    return !_inputs.nodeTitle && _inputs.examTitle.has_value();
}

void CourseHero::setCompact(bool compact) {
    // Repeated calls with the same value keep the present layout.
    if (compact == _compact)
        return;
    _compact = compact;
    _arrange();
}

void CourseHero::_arrange() {
    // A widget holds one layout at a time, and a new one is not installed while the old one is
    // there. Deleting it also removes its nested layouts and spacers but leaves the widgets, which
    // are added again below. On the first call there is none, and deleting null does nothing.
    delete layout();
    // The context is read again at each switch, not just during construction, so it must still
    // exist whenever setCompact() is called.
    _headline->setStyle(mivoDisplay(_context, _compact ? 28 : 38));
    _percent->setStyle(mivoDisplay(_context, _compact ? 40 : 56));
    _bar->setBarWidth(_compact ? std::nullopt : std::optional<int>(barWidth));
    if (_button)
        _button->setExpand(_compact);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    if (_section)
        texts->addWidget(_section);
    texts->addWidget(_headline);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(4);
    figures->addWidget(_percent);
    figures->addWidget(_lessons);
    figures->addSpacing(6);
    figures->addWidget(_bar);

    // The cast gives both branches one pointer type. The result is null when there is neither a
    // button nor a closing line, hence the checks below.
    QWidget* action = _button ? static_cast<QWidget*>(_button) : _done;
    if (_compact) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(22, 22, 22, 22);
        column->setSpacing(18);
        column->addLayout(texts);
        column->addLayout(figures);
        if (action)
            column->addWidget(action);
        return;
    }
    if (action) {
        // In the wide form the action belongs to the texts and keeps its own width at the leading
        // side; in the compact form it comes after the figures.
        texts->addSpacing(10);
        texts->addWidget(action, 0, Qt::AlignLeading);
    }
    texts->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(32, 30, 32, 30);
    row->setSpacing(28);
    row->addLayout(texts, 1);
    auto* end = new QVBoxLayout;
    // The stretch pushes the figures to the bottom of the row, while the one after the texts holds
    // those at the top.
    end->addStretch(1);
    end->addLayout(figures);
    row->addLayout(end);
}

void CourseHero::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::blue);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace mivo
