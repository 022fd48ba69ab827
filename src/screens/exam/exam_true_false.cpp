/*
 * Shows true/false statements as cards with two pills each and reports taps, while the answers
 * themselves stay with the owner. _build makes the cards from the statements and ends in _apply,
 * which puts the given values and the enabled flag on the pills. A tap goes through _choose to
 * onChanged with a complete new list; the pills change only once the owner hands new values to
 * setInputs. Statements and _pills run in step by index, and both the tap handlers and the
 * relabelling rely on that.
 */
#include "screens/exam/exam_true_false.h"

#include "l10n/app_strings.h"
#include "screens/exam/exam_text.h"
#include "ui/kit/drop_later.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int pillHeight = 48;
// A chosen "true": a pale green the palette keeps for nothing else.
constexpr QColor trueFill = mivoArgb(0xFFD3E8DB);

struct PillLook {
    QColor fill;
    QColor border;
    QColor label;
};

PillLook lookOf(bool selected, bool value) {
    // An unanswered statement's pills and the pill not chosen look the same, so the value matters
    // only after this test.
    if (!selected)
        return {MivoColors::field, MivoColors::divider, MivoColors::muted};
    if (value)
        return {trueFill, trueFill, MivoColors::onPastel};
    return {MivoColors::dangerFill, MivoColors::fieldError, MivoColors::danger};
}

// Labels the statement's pills in the interface's language; a screen reader hears each with its
// statement, since "True" alone does not say which statement it answers.
void labelPills(const AppStrings& strings, const QString& statement, ExamChoicePill* yes,
                ExamChoicePill* no) {
    for (ExamChoicePill* pill : {yes, no}) {
        const QString answer =
            strings.text(pill->value() ? QStringLiteral("examTrue") : QStringLiteral("examFalse"));
        pill->setLabel(answer);
        pill->setAccessibleName(strings.text(
            QStringLiteral("examStatementAnswer"),
            {{QStringLiteral("statement"), statement}, {QStringLiteral("answer"), answer}}));
    }
}

// A statement's card: the statement above its two pills.
class StatementCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(MivoColors::divider, 1));
        painter.setBrush(MivoColors::surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

} // namespace

// --- ExamChoicePill ---

ExamChoicePill::ExamChoicePill(const QString& label, bool value, QWidget* parent)
    : MivoPressable(parent)
    , _value(value) {
    setLabel(label);
    setBorderRadius(MivoCorners::all(pillHeight / 2.0));
    setAccessibleRole(QAccessible::RadioButton);
    setCheckedMark(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExamChoicePill::setSelected(bool selected) {
    // _apply calls this for both pills of every statement at each update, so an unchanged pill
    // returns here without a repaint.
    if (selected == _selected)
        return;
    _selected = selected;
    setCheckedMark(selected);
    update();
}

QSize ExamChoicePill::sizeHint() const {
    return {120, pillHeight};
}

void ExamChoicePill::paintContent(QPainter& painter, const MivoPressState& state) {
    const PillLook look = lookOf(_selected, _value);
    // Half a pixel is taken off each side because a pen is centred on its path: the 1 px border
    // then stays inside the widget. At 48 px high the box is 47 high and the radius 23.5, which
    // makes the ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    painter.setPen(QPen(look.border, 1));
    // Only an unselected pill takes the raised fill while active; a chosen one keeps the colour of
    // its answer.
    painter.setBrush(!_selected && state.active() ? MivoColors::raised : look.fill);
    painter.drawRoundedRect(box, radius, radius);
    MivoTextPainter text(label(), MivoText::bodyStrong().withColor(look.label), layoutDirection());
    text.setMaxLines(1);
    text.setEllipsis(true);
    text.paintIn(painter, QRectF(rect()).adjusted(12, 0, -12, 0),
                 Qt::AlignHCenter | Qt::AlignVCenter, layoutDirection());
}

// --- ExamTrueFalse ---

ExamTrueFalse::ExamTrueFalse(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    // The column must be there before _build runs, since _build adds the cards through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _build();
}

void ExamTrueFalse::setInputs(Inputs inputs) {
    // Compared before the move below overwrites the old statements. Equal lists, order included,
    // need only new values on the existing pills.
    const bool same = inputs.statements == _inputs.statements;
    _inputs = std::move(inputs);
    if (same)
        _apply();
    else
        _build();
}

QList<ExamChoicePill*> ExamTrueFalse::pills(int statement) const {
    if (statement < 0 || statement >= _pills.size())
        return {};
    return {_pills[statement].first, _pills[statement].second};
}

void ExamTrueFalse::_build() {
    // The old cards leave the layout at once but go through dropLater, since a rebuild may be
    // reached while a tap on one of their pills is still being handled.
    for (QWidget* card : std::as_const(_cards)) {
        layout()->removeWidget(card);
        dropLater(card);
    }
    _cards.clear();
    _pills.clear();
    const AppStrings strings = AppStrings::of(this);
    for (qsizetype i = 0; i < _inputs.statements.size(); ++i) {
        auto* card = new StatementCard(this);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(16, 14, 16, 16);
        column->setSpacing(12);
        column->addWidget(new ExamText(_inputs.statements[i], MivoText::body(), card));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* yes = new ExamChoicePill(QString(), true, card);
        auto* no = new ExamChoicePill(QString(), false, card);
        labelPills(strings, _inputs.statements[i], yes, no);
        row->addWidget(yes, 1);
        row->addWidget(no, 1);
        column->addLayout(row);
        // The index is captured by value and stays right for the life of the card, because any
        // change of the statements rebuilds all cards.
        const int statement = int(i);
        connect(yes, &MivoPressable::tapped, this, [this, statement] { _choose(statement, true); });
        connect(no, &MivoPressable::tapped, this, [this, statement] { _choose(statement, false); });
        layout()->addWidget(card);
        _cards.append(card);
        _pills.append(std::make_pair(yes, no));
    }
    _apply();
}

void ExamTrueFalse::_apply() {
    for (qsizetype i = 0; i < _pills.size(); ++i) {
        // Values may be shorter than the statements; a missing entry counts as unanswered.
        const std::optional<bool> value = _inputs.values.value(i, std::nullopt);
        _pills[i].first->setSelected(value == true);
        // An empty optional equals neither true nor false, so an unanswered statement leaves both
        // pills unselected.
        _pills[i].second->setSelected(value == false);
        _pills[i].first->setEnabled(_inputs.enabled);
        _pills[i].second->setEnabled(_inputs.enabled);
    }
}

void ExamTrueFalse::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LocaleChange)
        return;
    // The labels follow the interface language of the page the input was put on.
    const AppStrings strings = AppStrings::of(this);
    // _inputs.statements can be indexed by pill here: setInputs rebuilds the pills whenever the
    // statements differ.
    for (qsizetype i = 0; i < _pills.size(); ++i)
        labelPills(strings, _inputs.statements[i], _pills[i].first, _pills[i].second);
}

void ExamTrueFalse::_choose(int statement, bool value) {
    if (!_inputs.enabled)
        return;
    // The list is filled up to the number of statements before the answer is written, so the index
    // is in range. With three statements and values [true], a "false" on the last one reports
    // [true, none, false]. _inputs.values itself stays as it was.
    QList<std::optional<bool>> values;
    for (qsizetype j = 0; j < _inputs.statements.size(); ++j)
        values.append(_inputs.values.value(j, std::nullopt));
    values[statement] = value;
    if (_inputs.onChanged)
        _inputs.onChanged(values);
}

} // namespace mivo
