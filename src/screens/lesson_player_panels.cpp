/*
 * Holds the rules and the widgets around a lesson's steps: the instruction and hint boxes, the
 * empty and completion pages, and the bottom bar with its check result. The free functions turn
 * plain state into string keys, colours and actions, and the widgets only show what these return.
 * The bottom bar is driven through setInputs, which recomputes its look from the whole state and
 * then settles keyboard focus and announcements. Taps are handed to callbacks given by the owner,
 * and an empty callback makes a tap do nothing.
 */
#include "screens/lesson_player_panels.h"

#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "models/text_direction.h"
#include "screens/lesson/auto_direction_text.h"
#include "ui/kit/accessible_node.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/live_region.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_progress_ring.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

// The amber-brown box of an open hint.
constexpr QColor hintBox = mivoArgb(0xFF3A2D16);

// Returns a string key, not a text. The order counts: a view-only lesson is "finishReview" even
// when it is also server graded.
QString finalLabel(const LessonBarState& state) {
    if (state.viewOnly)
        return QStringLiteral("finishReview");
    if (state.serverGraded)
        return QStringLiteral("submitLesson");
    return QStringLiteral("finishLesson");
}

QString goOnLabel(const LessonBarState& state) {
    return state.lastStep ? finalLabel(state) : QStringLiteral("continue");
}

MivoIcon backIcon(Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? MivoIcon::arrowRight : MivoIcon::arrowLeft;
}

// Installs the layout on the owner, which can have only one, so call it once per widget. Callers
// that want margins set them afterwards.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

DirectedText* centred(const QString& text, const MivoTextStyle& style) {
    auto* label = new DirectedText(text, style);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The result row is an alert message named with all it says, so its texts are left out (they
// would be read a second time); the offer to show the answer stays.
class ResultRowAccessible : public MivoAlertAccessible {
public:
    // The three overrides below must agree on one numbering, so they go through the same filtered
    // list instead of the base class's indexes.
    explicit ResultRowAccessible(LessonResultRow* row)
        : MivoAlertAccessible(row) {}

    int childCount() const override { return int(_children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> children = _children();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The cast only matches the list's element type; nothing is changed through it. A child
        // that was filtered out gives -1.
        return int(_children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    // Built anew at each call, so it follows the base class's present children. If those are a
    // glyph, a text block and a button, the button has index 2 there and index 0 here.
    QList<QAccessibleInterface*> _children() const {
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < MivoAlertAccessible::childCount(); ++i) {
            QAccessibleInterface* child = MivoAlertAccessible::child(i);
            if (child && qobject_cast<MivoPressable*>(child->object()))
                children.append(child);
        }
        return children;
    }
};

} // namespace

// --- Rules --------------------------------------------------------------------------------------

LessonPrimaryButton lessonPrimaryButton(const LessonBarState& state) {
    // The braces fill label key, action, enabled and loading. An exercise step moves from check,
    // which is off until there is an answer, either to advance when right or revealed, or to
    // resetCheck when wrong. A step without an exercise goes straight to advance.
    LessonPrimaryButton button;
    if (!state.hasExercise) {
        button = {goOnLabel(state), LessonPrimaryAction::advance, true, false};
    } else if (!state.checked) {
        button = {QStringLiteral("checkAnswer"), LessonPrimaryAction::check, state.answered, false};
    } else if (state.right || state.revealed) {
        button = {goOnLabel(state), LessonPrimaryAction::advance, true, false};
    } else {
        button = {QStringLiteral("tryAgain"), LessonPrimaryAction::resetCheck, true, false};
    }
    // Laid over whichever case was chosen above: the action and label stay, but the button cannot
    // be pressed while work is under way.
    if (state.busy()) {
        button.enabled = false;
        button.loading = true;
    }
    // Comes last so that it replaces the label of any case, "submitLesson" for example.
    if (state.submitting)
        button.labelKey = QStringLiteral("savingProgress");
    return button;
}

// The same condition as the "tryAgain" case of lessonPrimaryButton, so the offer stands exactly
// beside that button. Change the two together.
bool lessonOffersReveal(const LessonBarState& state) {
    return state.hasExercise && state.checked && !state.right && !state.revealed;
}

LessonCheckState lessonCheckState(const LessonBarState& state) {
    if (!state.hasExercise || !state.checked)
        return LessonCheckState::unchecked;
    // Right is tested before revealed, so a right answer keeps its look even if the answer was
    // also shown.
    if (state.right)
        return LessonCheckState::right;
    return state.revealed ? LessonCheckState::revealed : LessonCheckState::wrong;
}

// Glyph and accent are either both set or both missing. LessonBottomBar::setInputs tests only the
// glyph before it reads the accent, so a new look must keep them paired.
LessonCheckLook lessonCheckLook(LessonCheckState state) {
    switch (state) {
    case LessonCheckState::right:
        return {MivoColors::blueDeep, MivoColors::blueLight, MivoIcon::circleCheck,
                QStringLiteral("thatsRight")};
    case LessonCheckState::revealed:
        return {MivoColors::surface, MivoColors::text, MivoIcon::infoCircle,
                QStringLiteral("hereIsTheAnswer")};
    case LessonCheckState::wrong:
        return {MivoColors::dangerFill, MivoColors::danger, MivoIcon::infoCircle,
                QStringLiteral("notQuite")};
    case LessonCheckState::unchecked:
        break;
    }
    // Reached for unchecked: the bar's resting colour, with no glyph, accent or title key.
    return {MivoColors::ink, std::nullopt, std::nullopt, QString()};
}

// The fields are the keys for title, subtitle, stat label and footnote. The first match wins: a
// review ignores the result, and a missing result means that nothing was graded. An empty stat
// label tells CompletionPanel to leave the stats card out.
LessonCompletionTexts lessonCompletionTexts(bool viewOnly,
                                            const std::optional<NodeGradeResult>& result) {
    if (viewOnly)
        return {QStringLiteral("reviewComplete"), QStringLiteral("youReviewed"), std::nullopt,
                QStringLiteral("passedLessonsReview")};
    if (!result)
        return {QStringLiteral("niceWork"), QStringLiteral("youFinished"),
                QStringLiteral("statPoints"), QStringLiteral("sampleProgressNotSaved")};
    if (result->completed())
        return {QStringLiteral("lessonSaved"), QStringLiteral("scoreSaved"),
                QStringLiteral("statCorrect"), QStringLiteral("canRetakeLesson")};
    return {QStringLiteral("keepPracticing"), QStringLiteral("reviewAndRetry"),
            QStringLiteral("statCorrect"), QStringLiteral("canRetakeLesson")};
}

// The ring's share from 0 to 1, or nothing when a check mark should stand in its place. A score of
// 85 gives 0.85 whatever the points say; without a result, 3 points of 4 give 0.75. Values outside
// the range are clamped, so a score of 120 gives a full ring.
std::optional<qreal> lessonCompletionValue(bool viewOnly,
                                           const std::optional<NodeGradeResult>& result, int points,
                                           int total) {
    if (viewOnly)
        return std::nullopt;
    if (result)
        return std::clamp(result->score() / 100.0, 0.0, 1.0);
    // Keeps a lesson without points from dividing by zero; it gets the check mark instead.
    if (total < 1)
        return std::nullopt;
    return std::clamp(qreal(points) / total, 0.0, 1.0);
}

// The pair is done and total. With a result it comes from the graded exercises alone: five grades
// with three correct give 3 and 5, and the points and total passed in are ignored.
std::pair<int, int> lessonCompletionCount(const std::optional<NodeGradeResult>& result, int points,
                                          int total) {
    if (!result)
        return {points, total};
    const QList<ExerciseGrade>& grades = result->results();
    const auto right = std::count_if(grades.begin(), grades.end(),
                                     [](const ExerciseGrade& grade) { return grade.correct(); });
    return {int(right), int(grades.size())};
}

// --- LessonGlyph --------------------------------------------------------------------------------

LessonGlyph::LessonGlyph(MivoIcon icon, int glyphSize, QColor color, QWidget* parent)
    : QWidget(parent)
    , _icon(icon)
    , _glyphSize(glyphSize)
    , _color(color) {
    // Fixed both ways, so a layout gives the widget exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LessonGlyph::setIcon(MivoIcon icon) {
    _icon = icon;
    update();
}

void LessonGlyph::setColor(const QColor& color) {
    _color = color;
    update();
}

// No fill takes the circle away, and the diameter then counts for nothing. The size hint depends
// on both, so the layout has to be told as well as the painter.
void LessonGlyph::setCircle(std::optional<QColor> fill, int diameter) {
    _circle = fill;
    _diameter = diameter;
    updateGeometry();
    update();
}

QSize LessonGlyph::sizeHint() const {
    // The larger of the two: a 44 px glyph on a 112 px circle asks for 112 by 112, without the
    // circle for 44 by 44.
    const int side = std::max(_glyphSize, _circle ? _diameter : 0);
    return {side, side};
}

void LessonGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (_circle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*_circle);
        // A widget made smaller than the diameter gets a smaller circle rather than a clipped one.
        const qreal side = std::min<qreal>(_diameter, std::min(box.width(), box.height()));
        QRectF circle(0, 0, side, side);
        circle.moveCenter(box.center());
        painter.drawEllipse(circle);
    }
    // Painted after the circle, which would otherwise cover it.
    MivoIconPainter::paint(painter, box, _icon, _glyphSize, _color, layoutDirection());
}

// --- InstructionCard ----------------------------------------------------------------------------

InstructionCard::InstructionCard(const QString& text, QWidget* parent)
    : QWidget(parent)
    , _text(text) {
    // The card takes the direction of its text, so the bulb stands where the text begins; the
    // parent's direction is passed along as the fallback. Once set on the widget itself, the
    // direction no longer follows later changes of the parent's.
    setLayoutDirection(textDirectionOf(text, parentWidget() ? parentWidget()->layoutDirection()
                                                            : layoutDirection()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new LessonGlyph(MivoIcon::bulb, 18, MivoColors::gold), 0, Qt::AlignTop);
    row->addWidget(new AutoDirectionText(text, MivoText::small()), 1);
}

void InstructionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MivoColors::surface);
    painter.drawRoundedRect(QRectF(rect()), 14, 14);
}

// --- HintPanel ----------------------------------------------------------------------------------

namespace {

// The open hint's amber-brown box.
class HintBox : public QWidget {
public:
    explicit HintBox(const QString& hint) {
        auto* layout = column(this, 0);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->addWidget(new AutoDirectionText(hint, MivoText::body()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hintBox);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

} // namespace

// A tap does not open or close anything here: it only calls onToggle, and the owner answers with
// setOpen. That keeps the open state with the owner.
HintPanel::HintPanel(const QString& hint, bool open, std::function<void()> onToggle,
                     QWidget* parent)
    : QWidget(parent)
    , _open(open)
    , _toggle(new MivoButton(QString(), MivoButtonKind::ghost))
    , _box(new HintBox(hint)) {
    auto* layout = column(this, 8);
    _toggle->setCompact(true);
    _toggle->setIcon(MivoIcon::bulb);
    layout->addWidget(_toggle, 0, Qt::AlignLeading);
    layout->addWidget(_box);
    connect(_toggle, &MivoButton::tapped, this, [onToggle = std::move(onToggle)] {
        if (onToggle)
            onToggle();
    });
    // The button was made without a label; this gives it one and sets the box's visibility to
    // match.
    setOpen(open);
}

void HintPanel::setOpen(bool open) {
    _open = open;
    // A hidden box takes no room in the column, so the closed panel is as high as its button.
    _box->setVisible(open);
    _retranslate();
}

void HintPanel::_retranslate() {
    _toggle->setLabel(
        AppStrings::of(this).text(_open ? QStringLiteral("hideHint") : QStringLiteral("showHint")));
}

// --- EmptyLesson --------------------------------------------------------------------------------

EmptyLesson::EmptyLesson(std::function<void()> onExit, QWidget* parent)
    : QWidget(parent)
    , _button(new MivoButton(QString(), MivoButtonKind::ghost)) {
    auto* layout = column(this, 16);
    layout->setContentsMargins(0, 80, 0, 40);
    layout->addWidget(new LessonGlyph(MivoIcon::book, 44, MivoColors::muted), 0, Qt::AlignHCenter);
    const AppStrings strings = AppStrings::of(parent);
    layout->addWidget(
        centred(strings.text(QStringLiteral("noLessonContent")), MivoText::bodyStrong()));
    _button->setLabel(strings.text(QStringLiteral("returnToPath")));
    layout->addWidget(_button, 0, Qt::AlignHCenter);
    // Takes the height left over, so the message stays near the top instead of spreading down the
    // page.
    layout->addStretch(1);
    connect(_button, &MivoButton::tapped, this, [onExit = std::move(onExit)] {
        if (onExit)
            onExit();
    });
}

// --- CompletionPanel ----------------------------------------------------------------------------

namespace {

// The stats card's one cell.
QWidget* statCell(DirectedText* value, DirectedText* label) {
    auto* cell = new QWidget;
    auto* layout = column(cell, 4);
    layout->addWidget(value);
    layout->addWidget(label);
    auto* card = new MivoCard(cell);
    card->setFill(MivoColors::surface);
    card->setCornerRadius(18);
    card->setPadding(QMargins(18, 14, 18, 14));
    return card;
}

// The button is the connection's context, so the stored action goes away with the button. An empty
// action is accepted and does nothing.
void connectAction(MivoButton* button, std::function<void()> action) {
    QObject::connect(button, &MivoButton::tapped, button, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace

// Lays out three parts from top to bottom: the back row, a scrolling middle and the ways on. Which
// widgets exist depends on the inputs, and the ones left out are never created, so code that reads
// them later must allow for that.
CompletionPanel::CompletionPanel(Inputs inputs, QWidget* parent)
    : QWidget(parent) {
    const AppStrings strings = AppStrings::of(parent);
    const Qt::LayoutDirection direction = parent ? parent->layoutDirection() : layoutDirection();
    // The sides' margin belongs to each part, so that the scroll view's thumb runs in it, clear
    // of the stats card.
    constexpr int side = 20;
    auto* layout = column(this, 0);
    layout->setContentsMargins(0, 12, 0, 20);

    _back = new MivoIconButton(backIcon(direction), strings.text(QStringLiteral("back")));
    auto* backRow = new QHBoxLayout;
    backRow->setContentsMargins(side, 0, side, 0);
    backRow->addWidget(_back, 0, Qt::AlignLeading);
    backRow->addStretch(1);
    layout->addLayout(backRow);
    QObject::connect(_back, &MivoIconButton::tapped, this, [action = inputs.onBack] {
        if (action)
            action();
    });

    // The middle: the score, what it means, the stats.
    auto* middle = new QWidget;
    auto* body = column(middle, 12);
    body->setContentsMargins(0, 12, 0, 12);
    // No value means a review or a lesson without points, and a check mark is shown; otherwise the
    // ring is.
    const std::optional<qreal> value =
        lessonCompletionValue(inputs.viewOnly, inputs.result, inputs.points, inputs.total);
    if (!value) {
        _checkMark = new LessonGlyph(MivoIcon::check, 44, MivoColors::white);
        _checkMark->setCircle(MivoColors::blue, 112);
        body->addWidget(_checkMark, 0, Qt::AlignHCenter);
    } else {
        _ring = new MivoProgressRing(*value, 168, 10);
        // Ring and text need not show the same figure. A graded 85 fills 0.85 and reads as a
        // percentage, while 3 ungraded points of 4 fill 0.75 and read as the number 3.
        const QString centre =
            inputs.result ? strings.text(QStringLiteral("percent"),
                                         {{QStringLiteral("percent"), inputs.result->score()}})
                          : strings.number(inputs.points);
        _ringText = centred(centre, mivoDisplay(parent, 48));
        _ring->setChild(_ringText);
        body->addWidget(_ring, 0, Qt::AlignHCenter);
    }
    const LessonCompletionTexts texts = lessonCompletionTexts(inputs.viewOnly, inputs.result);
    _title = centred(strings.text(texts.titleKey), mivoDisplay(parent, 34));
    _title->setHeading(true);
    body->addWidget(_title);
    _subtitle = new AutoDirectionText(
        strings.text(texts.subtitleKey,
                     {{QStringLiteral("title"), displayTitle(inputs.lessonTitle, strings)}}),
        MivoText::body().withColor(MivoColors::muted), Qt::AlignHCenter);
    body->addWidget(_subtitle);
    // Missing only for a view-only review, which therefore has no stats card.
    if (texts.statLabelKey) {
        const auto [done, total] =
            lessonCompletionCount(inputs.result, inputs.points, inputs.total);
        _statValue = new DirectedText(
            strings.text(QStringLiteral("countOf"),
                         {{QStringLiteral("done"), done}, {QStringLiteral("total"), total}}),
            mivoDisplay(parent, 26));
        _statLabel = new DirectedText(strings.text(*texts.statLabelKey), MivoText::caption());
        body->addSpacing(4);
        body->addWidget(statCell(_statValue, _statLabel));
    }
    _footnote = centred(strings.text(texts.footnoteKey), MivoText::caption());
    body->addWidget(_footnote);
    body->addStretch(1);
    auto* scroll = new MivoScrollView(middle);
    scroll->setPadding(QMargins(side, 0, side, 0));
    // The stretch gives the scroll view the height that the back row and the buttons leave, so
    // long contents scroll instead of pushing the buttons away.
    layout->addWidget(scroll, 1);

    // The ways on, fixed at the bottom.
    auto* buttons = new QWidget;
    auto* stack = column(buttons, 10);
    stack->setContentsMargins(side, 0, side, 0);
    // The callback, not the title, decides whether there is a next lesson. Either way there is one
    // primary button and it is also the keyboard's entry: the next lesson when there is one, the
    // way back to the path when not.
    if (inputs.onNext) {
        if (inputs.nextTitle && !inputs.nextTitle->isEmpty()) {
            _nextTitle = centred(displayTitle(*inputs.nextTitle, strings), MivoText::caption());
            // One line with an ellipsis, so that a long title cannot make the fixed part grow.
            _nextTitle->setMaxLines(1);
            _nextTitle->setEllipsis(true);
            stack->addWidget(_nextTitle);
        }
        _next =
            new MivoButton(strings.text(QStringLiteral("pathNextLesson")), MivoButtonKind::primary);
        _next->setIcon(MivoIcon::playerPlay);
        _next->setExpand(true);
        // The title above the button is out of a screen reader's hearing while the button has
        // the keyboard: the button names the lesson it leads to.
        if (inputs.nextTitle && !inputs.nextTitle->isEmpty())
            _next->setAccessibleName(strings.text(
                QStringLiteral("pathNextLessonTo"),
                {{QStringLiteral("title"), displayTitle(*inputs.nextTitle, strings)}}));
        connectAction(_next, inputs.onNext);
        stack->addWidget(_next);
        // What the learner goes on to: the keyboard starts here, not on the page's Back.
        mivoSetEntry(_next);
        _return =
            new MivoButton(strings.text(QStringLiteral("returnToPath")), MivoButtonKind::secondary);
    } else {
        _return =
            new MivoButton(strings.text(QStringLiteral("returnToPath")), MivoButtonKind::primary);
        mivoSetEntry(_return);
    }
    _return->setExpand(true);
    connectAction(_return, inputs.onReturn);
    stack->addWidget(_return);
    _review = new MivoButton(strings.text(QStringLiteral("reviewLesson")), MivoButtonKind::ghost);
    _review->setExpand(true);
    connectAction(_review, inputs.onReview);
    stack->addWidget(_review);
    layout->addWidget(buttons);
}

// Empty when the check mark stands in place of the ring. The stat and next-title getters below
// guard against left-out widgets in the same way.
QString CompletionPanel::ringText() const {
    return _ringText ? _ringText->text() : QString();
}

QString CompletionPanel::title() const {
    return _title->text();
}

QString CompletionPanel::subtitle() const {
    return _subtitle->text();
}

QString CompletionPanel::statValue() const {
    return _statValue ? _statValue->text() : QString();
}

QString CompletionPanel::statLabel() const {
    return _statLabel ? _statLabel->text() : QString();
}

QString CompletionPanel::footnote() const {
    return _footnote->text();
}

QString CompletionPanel::nextTitleText() const {
    return _nextTitle ? _nextTitle->text() : QString();
}

// --- LessonResultRow ----------------------------------------------------------------------------

LessonResultRow::LessonResultRow(QWidget* parent)
    : QWidget(parent) {
    // Gives assistive technology the filtered view of the row described at ResultRowAccessible.
    installAccessibleNode<LessonResultRow, ResultRowAccessible>();
}

// --- LessonBottomBar ----------------------------------------------------------------------------

LessonBottomBar::LessonBottomBar(QWidget* parent)
    : QWidget(parent)
    , _target(MivoColors::ink)
    , _fill(new MivoAnimatedValue(this, MivoColors::ink, colorMilliseconds))
    , _result(new LessonResultRow)
    , _glyph(new LessonGlyph(MivoIcon::circleCheck, 26, MivoColors::text))
    , _title(new DirectedText(QString(), MivoText::body()))
    , _detail(new DirectedText(QString(), MivoText::small()))
    , _reveal(new MivoButton(QString(), MivoButtonKind::ghost))
    , _back(new MivoIconButton(MivoIcon::arrowLeft, QString()))
    , _primary(new MivoButton(QString(), MivoButtonKind::primary)) {
    auto* layout = column(this, 14);
    layout->setContentsMargins(20, 18, 20, 18);

    // The result row: glyph, title over the details, and the offer to show the answer.
    auto* row = new QHBoxLayout(_result);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(_glyph, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* textColumn = column(texts, 2);
    textColumn->addWidget(_title);
    textColumn->addWidget(_detail);
    row->addWidget(texts, 1);
    _reveal->setCompact(true);
    row->addWidget(_reveal, 0, Qt::AlignVCenter);
    layout->addWidget(_result);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    _back->setDiameter(56);
    _back->setFill(MivoColors::raised);
    buttons->addWidget(_back);
    _primary->setExpand(true);
    buttons->addWidget(_primary, 1);
    layout->addLayout(buttons);

    // The handlers look up _inputs at the moment of the tap, so setInputs can swap the callbacks
    // without connecting again.
    connect(_primary, &MivoButton::tapped, this, [this] {
        if (_inputs.onPrimary)
            _inputs.onPrimary();
    });
    connect(_back, &MivoIconButton::tapped, this, [this] {
        if (_inputs.onBack)
            _inputs.onBack();
    });
    connect(_reveal, &MivoButton::tapped, this, [this] {
        if (_inputs.onReveal)
            _inputs.onReveal();
    });
    // Brings the new bar into a consistent state by the same path as later updates; until the
    // owner sets callbacks, taps do nothing.
    setInputs({});
}

// The order matters: first the button and look are derived from the state, then the texts are
// written, then parts are shown or hidden, and only then are focus and announcement settled, since
// both depend on what changed.
void LessonBottomBar::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    const LessonBarState& state = _inputs.state;
    _button = lessonPrimaryButton(state);
    const LessonCheckState checkState = lessonCheckState(state);
    const LessonCheckLook look = lessonCheckLook(checkState);
    _target = look.bar;
    _fill->setTarget(look.bar);

    // Both are read before anything is touched, to be compared at the end. isHidden asks about the
    // row's own flag, so the answer holds even while the page around it is not on screen.
    const bool wasShown = !_result->isHidden();
    const QString previousMessage = _result->accessibleName();
    // Unchecked has no glyph: the old one stays in place, unseen, because the row is hidden below.
    if (look.glyph) {
        _glyph->setIcon(*look.glyph);
        _glyph->setColor(*look.accent);
        _title->setStyle(mivoDisplay(this, 22, *look.accent));
    }
    _detail->setText(_inputs.detail);
    _detail->setVisible(!_inputs.detail.isEmpty());
    _retranslate(); // the message is whole before the row shows with it
    _result->setVisible(checkState != LessonCheckState::unchecked);
    // The offer to show the answer goes as it is taken: the keyboard goes on to the bar's button
    // (once it is on), what the learner does next. Anything else that goes under the keyboard
    // leaves it to the page's focus scope.
    const bool revealTaken = _reveal->hasFocus() && (!lessonOffersReveal(state) || state.busy());
    // The focus had to be asked for before these lines, because hiding or disabling a widget takes
    // its focus away.
    _reveal->setVisible(lessonOffersReveal(state));
    _reveal->setEnabled(!state.busy());
    _back->setVisible(_inputs.showBack);
    _primary->setEnabled(_button.enabled);
    _primary->setLoading(_button.loading);
    if (revealTaken)
        takeKeyboard();
    else if (_keyboardWaits && _button.enabled) {
        // The wait ends as soon as the button is on, whether or not the focus moves. It moves only
        // if it is still on something inside the bar; a learner who has gone elsewhere on the page
        // is not pulled back.
        _keyboardWaits = false;
        if (const QWidget* focus = window()->focusWidget(); focus && isAncestorOf(focus))
            _primary->setFocus(Qt::OtherFocusReason);
    }
    // Only a change of message in a row that was already showing is announced here, such as going
    // from wrong to revealed. Setting the same inputs again stays silent.
    if (wasShown && !_result->isHidden() && _result->accessibleName() != previousMessage)
        announceLive(_result);
}

// Tries the main button first. If that cannot take the focus, for instance while it is disabled,
// the bar takes it for now and _keyboardWaits has setInputs pass it on once the button is enabled.
void LessonBottomBar::takeKeyboard() {
    if (mivoFocusEntry(_primary))
        return;
    _keyboardWaits = true;
    mivoFocusEntry(this);
}

// Works only from the stored _inputs and _button, so it can run again at a change of language or
// direction. setInputs must therefore store both before calling it.
void LessonBottomBar::_retranslate() {
    const AppStrings strings = AppStrings::of(this);
    const LessonCheckLook look = lessonCheckLook(lessonCheckState(_inputs.state));
    _title->setText(look.titleKey.isEmpty() ? QString() : strings.text(look.titleKey));
    // The row's spoken name is the title, then the detail on a new line when there is one.
    // setInputs compares this name to tell whether the message changed.
    _result->setAccessibleName(_inputs.detail.isEmpty() ? _title->text()
                                                        : _title->text() + u'\n' + _inputs.detail);
    _reveal->setLabel(strings.text(QStringLiteral("showAnswer")));
    _primary->setLabel(strings.text(_button.labelKey));
    _back->setLabel(strings.text(QStringLiteral("back")));
    // Chosen again here because the arrow has to turn round with the layout direction.
    _back->setIcon(backIcon(layoutDirection()));
}

QString LessonBottomBar::resultTitle() const {
    return _result->isHidden() ? QString() : _title->text();
}

// The label may still hold text while it or the row is hidden, so this reports only what is meant
// to be seen.
QString LessonBottomBar::resultDetail() const {
    return _result->isHidden() || _detail->isHidden() ? QString() : _detail->text();
}

// The colour of the running animation at this moment; _target already holds the one it is heading
// for.
QColor LessonBottomBar::shownColor() const {
    return _fill->value<QColor>();
}

void LessonBottomBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LocaleChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void LessonBottomBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A bar 100 px high gets a shape of 128 px with corners of 28, so the lower curves begin at
    // 100, just outside the widget.
    painter.setBrush(shownColor());
    // Rounded at the top only: the lower corners run past the bottom edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 28), 28, 28);
}

} // namespace mivo
