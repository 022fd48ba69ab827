/*
 * Turns the inputs of one exercise into widgets and keeps them in step with the answer, the result
 * and the lock. _build makes a header and a body for the exercise's type and fills Elements;
 * _refresh then writes the current state onto those widgets, so it must come after _build. A tap
 * works out a new answer from the one in _inputs and reports it through onChanged. The tiles show
 * that answer once the owner hands it back through setInputs, which rebuilds the widgets if the
 * exercise itself is another one. Typed text goes through text controllers as well, while the
 * half-made pair of a match exercise stays in the view as _selectedLeft.
 */
#include "screens/lesson/exercise_view.h"

#include "l10n/app_strings.h"
#include "models/text_direction.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/exercise_answers.h"
#include "screens/lesson/exercise_flow_layout.h"
#include "screens/lesson/exercise_style.h"
#include "screens/lesson/exercise_tiles.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/mivo_gap_field.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_haptics.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QHash>
#include <QJsonArray>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace mivo {

namespace {

constexpr int headerSpacing = 12;
// The gap between header and body: the larger one follows a header that ends in text (prompt or
// translation), the smaller one a header without either.
constexpr int bodyGap = 14;
constexpr int bodyGapAfterText = 22;
constexpr int tileSpacing = 10;
constexpr int columnSpacing = 12;
// Spacing within a passage: the horizontal 5 px take the place of the blanks that _passage trims
// off the text around a gap.
constexpr int passageSpacing = 5;
constexpr int passageLineSpacing = 12;
constexpr int placedSpacing = 8;
constexpr int lineMinHeight = 64;
// A fixed width for typed gaps, so the passage doesn't reflow while a word is being typed.
constexpr int gapFieldWidth = 112;
constexpr qreal kindIconSize = 18;
// Sides of the audio button: small beside a written exercise, large where listening is the
// exercise.
constexpr qreal smallAudio = 44;
constexpr qreal largeAudio = 72;

// The glyph of the exercise's kind, muted.
class KindIcon : public QWidget {
public:
    KindIcon(MivoIcon icon, QWidget* parent)
        : QWidget(parent)
        , _icon(icon) {
        // 18 + 2 gives a square of 20 px, which leaves the glyph a little room for its antialiased
        // edges.
        setFixedSize(int(kindIconSize) + 2, int(kindIconSize) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        MivoIconPainter::paint(painter, rect(), _icon, kindIconSize, MivoColors::muted,
                               layoutDirection());
    }

private:
    MivoIcon _icon;
};

// The switch has no default, so compilers that warn about unhandled enumerators point here when a
// type is added. The return after it serves a value outside the enumeration.
MivoIcon kindIcon(ExerciseType type) {
    switch (type) {
    case ExerciseType::singleChoice:
        return MivoIcon::circleDot;
    case ExerciseType::multipleChoice:
        return MivoIcon::squareCheck;
    case ExerciseType::trueFalse:
        return MivoIcon::check;
    case ExerciseType::shortAnswer:
        return MivoIcon::pencil;
    case ExerciseType::fillBlank:
        return MivoIcon::alignLeft;
    case ExerciseType::wordBank:
        return MivoIcon::listCheck;
    case ExerciseType::matchPairs:
        return MivoIcon::language;
    case ExerciseType::wordOrder:
        return MivoIcon::arrowRight;
    case ExerciseType::listenType:
        return MivoIcon::playerPlay;
    }
    return MivoIcon::circleDot;
}

// The strings are looked up by key in the interface language, whatever language the exercise is
// in. A value outside the enumeration gives an empty label.
QString kindLabel(ExerciseType type, const AppStrings& strings) {
    switch (type) {
    case ExerciseType::singleChoice:
        return strings.text(QStringLiteral("chooseOne"));
    case ExerciseType::multipleChoice:
        return strings.text(QStringLiteral("chooseAll"));
    case ExerciseType::trueFalse:
        return strings.text(QStringLiteral("trueOrFalse"));
    case ExerciseType::shortAnswer:
        return strings.text(QStringLiteral("writeIt"));
    case ExerciseType::fillBlank:
        return strings.text(QStringLiteral("fillGaps"));
    case ExerciseType::wordBank:
        return strings.text(QStringLiteral("fillFromBank"));
    case ExerciseType::matchPairs:
        return strings.text(QStringLiteral("connectWords"));
    case ExerciseType::wordOrder:
        return strings.text(QStringLiteral("buildSentence"));
    case ExerciseType::listenType:
        return strings.text(QStringLiteral("listenAndType"));
    }
    return {};
}

// Whether two inputs show the same exercise, so that the elements can stay.
bool sameExercise(const ExerciseView::Inputs& a, const ExerciseView::Inputs& b) {
    const ExercisePayload& p = a.payload;
    const ExercisePayload& q = b.payload;
    if (a.blockKey != b.blockKey || p.type() != q.type() || p.prompt() != q.prompt() ||
        p.inputDir() != q.inputDir() || p.tiles() != q.tiles() || p.right() != q.right() ||
        p.translation() != q.translation() || p.assetId() != q.assetId() ||
        p.points() != q.points() || p.options().size() != q.options().size() ||
        p.left().size() != q.left().size())
        return false;
    // The sizes were found equal above, so one index is good for both lists.
    for (qsizetype i = 0; i < p.options().size(); ++i) {
        if (p.options()[i].key() != q.options()[i].key() ||
            p.options()[i].text() != q.options()[i].text())
            return false;
    }
    for (qsizetype i = 0; i < p.left().size(); ++i) {
        if (p.left()[i].key() != q.left()[i].key() || p.left()[i].left() != q.left()[i].left())
            return false;
    }
    return true;
}

// The direction is set on the box itself, so the words flow in the direction of their own language
// even when the interface runs the other way. Callers add their elements through box->layout().
QWidget* flowBox(QWidget* parent, Qt::LayoutDirection direction, int spacing, int lineSpacing) {
    auto* box = new QWidget(parent);
    box->setLayoutDirection(direction);
    new ExerciseFlowLayout(box, spacing, lineSpacing);
    return box;
}

} // namespace

// The widgets of the exercise on screen. The members used depend on its type; the rest stay null
// or empty. Each list runs parallel to its source (options, gaps, tiles, rows), because the tap
// handlers and refresh methods use one index for both.
struct ExerciseView::Elements {
    // Holds every element; replaced as a whole when the view is handed another exercise.
    QWidget* content = nullptr;
    QList<ChoiceTile*> choices;
    MivoTextField* textField = nullptr;
    // A guarded pointer: the controller may be the player's and can go away before the field does.
    QPointer<LessonTextController> textController;
    // The link from controller to field, kept so that it can be cut when another controller takes
    // over.
    QMetaObject::Connection textFollow;
    // How many gaps the passage has; set by _passage and used to bring an answer to one entry per
    // gap.
    int blankCount = 0;
    QList<MivoGapField*> gapFields;
    QList<GapSlot*> gapSlots;
    // Serves both the word bank and the word-order exercise, in the order of payload.tiles().
    QList<WordTile*> bank;
    AnswerLine* line = nullptr;
    // Tiles by position on the answer line, not by word: tile 2 shows whatever the third word is.
    // Those past the end of the answer are hidden, and the list can outgrow payload.tiles().
    QList<WordTile*> placed;
    QList<MatchTile*> left;
    QList<MatchTile*> right;
    // Controllers of our own, only when the player gives none.
    QHash<QString, LessonTextController*> ownControllers;

    // Asks the player first and falls back on a controller of our own if there is no provider or
    // it returns null. For our own, the initial text counts only when it is created; later calls
    // with the same id return the same controller with the text it has by then.
    LessonTextController* controller(const ExerciseView::Inputs& inputs, const QString& id,
                                     const QString& initial) {
        if (inputs.controllerFor) {
            if (LessonTextController* given = inputs.controllerFor(id, initial))
                return given;
        }
        // A reference into the hash: a new id is inserted as null, and the assignment below stores
        // the controller there. Its parent is the content widget, so it is deleted along with the
        // exercise's elements.
        LessonTextController*& own = ownControllers[id];
        if (!own)
            own = new LessonTextController(initial, content);
        return own;
    }
};

ExerciseView::ExerciseView(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    // The layout must exist before _build, which adds the content through layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _build();
    _refresh();
}

// Defaulted here, where Elements is a complete type: the owning pointer could not delete it where
// it is merely declared.
ExerciseView::~ExerciseView() = default;

void ExerciseView::setInputs(Inputs inputs) {
    // Compared before the move, which overwrites the old inputs.
    const bool same = sameExercise(_inputs, inputs);
    _inputs = std::move(inputs);
    if (!same) {
        // The selected key belongs to the left column of the old exercise. With the same exercise
        // it is kept, so an answer coming in doesn't undo a selection.
        _selectedLeft.reset();
        _build();
    }
    _refresh();
}

void ExerciseView::_build() {
    if (_elements)
        dropLater(_elements->content); // may hold the tile whose tap brought the new exercise
    // A fresh Elements empties all the lists at once. Builders append to them, so leftovers would
    // shift the indices. The content is stored before _header and _body run, as both use it as
    // parent.
    _elements = std::make_unique<Elements>();
    auto* content = new QWidget(this);
    _elements->content = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header());
    const ExercisePayload& payload = _inputs.payload;
    // A passage shows its prompt in the body, cut up by gaps, so it doesn't count as header text.
    // A fill-in exercise without a translation therefore gets 14 px, and with one 22 px. The test
    // must agree with the one in _header.
    const bool passage =
        payload.type() == ExerciseType::fillBlank || payload.type() == ExerciseType::wordBank;
    const bool prompted = !passage && !payload.prompt().trimmed().isEmpty();
    column->addSpacing(prompted || !payload.translation().isEmpty() ? bodyGapAfterText : bodyGap);
    column->addWidget(_body());
    layout()->addWidget(content);
}

QWidget* ExerciseView::_header() {
    const ExercisePayload& payload = _inputs.payload;
    const AppStrings strings = AppStrings::of(this);
    auto* header = new QWidget(_elements->content);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headerSpacing);

    auto* kind = new QHBoxLayout;
    kind->setSpacing(8);
    kind->addWidget(new KindIcon(kindIcon(payload.type()), header), 0, Qt::AlignVCenter);
    kind->addWidget(new DirectedText(kindLabel(payload.type(), strings), MivoText::small(), header),
                    0, Qt::AlignVCenter);
    kind->addStretch(1);
    kind->addWidget(new PointTag(payload.points(), header), 0, Qt::AlignVCenter);
    column->addLayout(kind);

    // A listening exercise gets its large, centred button whatever its asset id; other types get a
    // small one at the leading edge if they have an asset.
    if (payload.type() == ExerciseType::listenType) {
        column->addWidget(
            new LessonAudioButton(payload.assetId(), _inputs.loadMedia, largeAudio, header), 0,
            Qt::AlignHCenter);
    } else if (!payload.assetId().isEmpty()) {
        column->addWidget(
            new LessonAudioButton(payload.assetId(), _inputs.loadMedia, smallAudio, header), 0,
            Qt::AlignLeading);
    }
    const bool passage =
        payload.type() == ExerciseType::fillBlank || payload.type() == ExerciseType::wordBank;
    // A prompt of nothing but spaces is treated as none, so it leaves no empty line in the header.
    if (!passage && !payload.prompt().trimmed().isEmpty()) {
        column->addWidget(new AutoDirectionText(
            payload.prompt(), exercisePromptStyle(payload.prompt()), std::nullopt, header));
    }
    if (!payload.translation().isEmpty()) {
        column->addWidget(new AutoDirectionText(payload.translation(),
                                                MivoText::body().withColor(MivoColors::muted),
                                                std::nullopt, header));
    }
    return header;
}

QWidget* ExerciseView::_body() {
    // The builder chosen here fills the members that the matching case in _refresh reads. The two
    // switches must be changed together: a refresh for another type would use members left null.
    switch (_inputs.payload.type()) {
    case ExerciseType::singleChoice:
    case ExerciseType::multipleChoice:
        return _choices();
    case ExerciseType::trueFalse:
        return _trueFalse();
    case ExerciseType::shortAnswer:
    case ExerciseType::listenType:
        return _textAnswer();
    case ExerciseType::fillBlank:
        return _fillBlank();
    case ExerciseType::wordBank:
        return _wordBank();
    case ExerciseType::matchPairs:
        return _matchPairs();
    case ExerciseType::wordOrder:
        return _wordOrder();
    }
    // A value outside the enumeration still gives a widget, since _build adds the result to the
    // column without a check.
    return new QWidget(_elements->content);
}

void ExerciseView::_refresh() {
    switch (_inputs.payload.type()) {
    case ExerciseType::singleChoice:
    case ExerciseType::multipleChoice:
    case ExerciseType::trueFalse:
        return _refreshChoices();
    case ExerciseType::shortAnswer:
    case ExerciseType::listenType:
        return _refreshTextAnswer();
    case ExerciseType::fillBlank:
        return _refreshFillBlank();
    case ExerciseType::wordBank:
        return _refreshWordBank();
    case ExerciseType::matchPairs:
        return _refreshMatchPairs();
    case ExerciseType::wordOrder:
        return _refreshWordOrder();
    }
}

// The way out for answers made by tapping: with the haptic tick, and nothing at all while locked.
// The owner may answer with setInputs before this returns, so callers must not rely on references
// into _inputs or on old elements afterwards.
void ExerciseView::_answer(const QJsonValue& value) {
    if (_inputs.locked)
        return;
    MivoHaptics::current().selectionClick();
    _report(value);
}

// Like _answer but without the haptic tick, as it runs on edits of the text.
void ExerciseView::_typed(const QJsonValue& value) {
    // The fields take no input while locked; a change made to their controller then is the
    // player's own (a revealed solution) and is no answer.
    if (_inputs.locked)
        return;
    _report(value);
}

// The callback may also delete the view. Callers that go on after reporting hold a QPointer to it
// and check that first.
void ExerciseView::_report(const QJsonValue& value) {
    // A copy: the player hands the view new inputs, this callback among them, while it runs.
    const std::function<void(const QJsonValue&)> onChanged = _inputs.onChanged;
    if (onChanged)
        onChanged(value);
}

// Choices and true or false

QWidget* ExerciseView::_choices() {
    auto* box = new QWidget(_elements->content);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tileSpacing);
    const bool multi = _inputs.payload.type() == ExerciseType::multipleChoice;
    const QList<ExerciseOption>& options = _inputs.payload.options();
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto* tile = new ChoiceTile(options[i].text(), multi, false, std::nullopt, box);
        tile->setObjectName(QStringLiteral("option-") + options[i].key());
        // The index is captured by value and stays good as long as the tile does: other options
        // make sameExercise false, and the tiles are built anew.
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapChoice(int(i)); });
        column->addWidget(tile);
        _elements->choices.append(tile);
    }
    return box;
}

QWidget* ExerciseView::_trueFalse() {
    const AppStrings strings = AppStrings::of(this);
    auto* box = new QWidget(_elements->content);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(columnSpacing);
    const std::pair<QString, MivoIcon> answers[] = {
        {strings.text(QStringLiteral("answerTrue")), MivoIcon::check},
        {strings.text(QStringLiteral("answerFalse")), MivoIcon::x}};
    // The order carries the meaning: index 0 is true and 1 is false, both in _refreshChoices and
    // in _tapChoice.
    for (int i = 0; i < 2; ++i) {
        auto* tile = new ChoiceTile(answers[i].first, false, true, answers[i].second, box);
        tile->setObjectName(i == 0 ? QStringLiteral("answer-true")
                                   : QStringLiteral("answer-false"));
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapChoice(i); });
        row->addWidget(tile, 1);
        _elements->choices.append(tile);
    }
    return box;
}

void ExerciseView::_refreshChoices() {
    const ExercisePayload& payload = _inputs.payload;
    const std::optional<QColor> result = resultColor(_inputs.result);
    const QStringList chosen = answerList(_inputs.answer);
    // Selection is worked out afresh from the answer and not kept by the tap, so an answer set
    // from outside shows in the same way as a tapped one.
    for (qsizetype i = 0; i < _elements->choices.size(); ++i) {
        ChoiceTile* tile = _elements->choices[i];
        bool selected = false;
        if (payload.type() == ExerciseType::trueFalse) {
            // The isBool check keeps both tiles unselected for an answer of another kind: toBool()
            // gives false for a value that is no boolean, which would otherwise select the second
            // tile. With the answer false, tile 1 compares false == (1 == 0) and is selected.
            selected =
                _inputs.answer && _inputs.answer->isBool() && _inputs.answer->toBool() == (i == 0);
        } else if (payload.type() == ExerciseType::multipleChoice) {
            selected = chosen.contains(payload.options()[i].key());
        } else {
            selected = _inputs.answer && _inputs.answer->isString() &&
                       _inputs.answer->toString() == payload.options()[i].key();
        }
        tile->setSelected(selected);
        // All the tiles get the colour, but it shows on the selected ones, as a tile has no accent
        // while not selected.
        tile->setResultColor(result);
        // The result is told by colour on screen, so screen readers get it in words, on the
        // selected tiles.
        tile->setAccessibleDescription(selected ? _resultText() : QString());
        tile->setAction(!_inputs.locked);
    }
}

// Turns a tap into the whole new answer: a boolean, an array of keys or a single key, depending on
// the type. It starts from _inputs.answer, so the owner has to hand back each answer before the
// next tap builds on it.
void ExerciseView::_tapChoice(int index) {
    const ExercisePayload& payload = _inputs.payload;
    switch (payload.type()) {
    case ExerciseType::trueFalse:
        return _answer(index == 0);
    case ExerciseType::multipleChoice: {
        // A tap toggles its key. With a and c chosen, tapping c reports [a], and tapping b reports
        // [a, c, b]: the keys stand in the order they were tapped, not in that of the options.
        // Taking away the last one reports an empty array.
        QStringList chosen = answerList(_inputs.answer);
        const QString key = payload.options()[index].key();
        if (chosen.contains(key))
            chosen.removeAll(key);
        else
            chosen.append(key);
        return _answer(QJsonArray::fromStringList(chosen));
    }
    default:
        // Tapping the chosen option again chooses it again: a single choice stays made.
        return _answer(payload.options()[index].key());
    }
}

// Short answer and listen-and-type

QWidget* ExerciseView::_textAnswer() {
    const AppStrings strings = AppStrings::of(this);
    auto* field = new MivoTextField(1, 1, _elements->content);
    // The field is left empty here; its text comes from the controller in _refreshTextAnswer.
    field->setObjectName(QStringLiteral("answer-") + _inputs.blockKey);
    field->setHint(_inputs.payload.type() == ExerciseType::listenType
                       ? strings.text(QStringLiteral("typeWhatYouHear"))
                       : strings.text(QStringLiteral("typeAnswer")));
    field->setLeadingIcon(MivoIcon::pencil);
    field->setTextStyle(MivoTextField::baseStyle().withSize(18));
    field->setTextDirection(exerciseInputDirection(_inputs.payload));
    field->setTextAlignment(Qt::AlignLeading);
    // The controller gets the text before the answer is reported, so a refresh caused by the
    // report finds the two in step. When the controller's change comes back to the field the text
    // is already equal, which ends the round.
    connect(field, &MivoTextField::textEdited, this, [this](const QString& text) {
        if (_elements->textController)
            _elements->textController->setText(text);
        _typed(text);
    });
    _elements->textField = field;
    return field;
}

void ExerciseView::_refreshTextAnswer() {
    MivoTextField* field = _elements->textField;
    // Starting text for a controller that doesn't exist yet; an answer that is no string starts it
    // empty.
    const QString initial =
        _inputs.answer && _inputs.answer->isString() ? _inputs.answer->toString() : QString();
    LessonTextController* controller =
        _elements->controller(_inputs, QStringLiteral("text-") + _inputs.blockKey, initial);
    // Runs on the first refresh and whenever the player gives another controller. The old link is
    // cut first, or the former controller would go on writing into the field.
    if (controller != _elements->textController) {
        disconnect(_elements->textFollow);
        _elements->textController = controller;
        if (field->text() != controller->text())
            field->setText(controller->text());
        // The field is the context object, so the connection ends with it. The controller may live
        // longer, and the lambda would otherwise be called with a dangling pointer.
        _elements->textFollow = connect(controller, &LessonTextController::changed, field,
                                        [field](const QString& text) {
                                            if (field->text() != text)
                                                field->setText(text);
                                        });
    }
    // A revealed solution reaches the field this way; while open it keeps what was typed.
    const QString shown = answerText(_inputs.answer);
    if (_inputs.locked && controller->text() != shown)
        controller->setText(shown);
    field->setEnabled(!_inputs.locked);
}

// Passages: fill in the gaps, and the word bank

QWidget*
ExerciseView::_passage(const std::function<QWidget*(int gap, QWidget* parent)>& gapElement) {
    // Shared by both passage types; the caller supplies the element for a gap. gapElement is
    // called in ascending order from 0, so the lists the callers append to are indexed by gap
    // number.
    const QString& prompt = _inputs.payload.prompt();
    auto* box = new QWidget(_elements->content);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headerSpacing);
    column->addWidget(new DirectedText(
        AppStrings::of(this).text(QStringLiteral("completeSentence")), MivoText::small(), box));

    const Qt::LayoutDirection direction = textDirectionOf(prompt);
    QWidget* flow = flowBox(box, direction, passageSpacing, passageLineSpacing);
    const MivoTextStyle style = exercisePromptStyle(prompt).withLineHeight(1.8);
    const QStringList parts = passageParts(prompt);
    // Gaps lie between the parts, one fewer than there are parts. The parts "I", "to" and "now"
    // make 2 gaps and the row: I, gap 0, to, gap 1, now.
    _elements->blankCount = int(parts.size()) - 1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString text = parts[i].trimmed();
        // A passage that begins or ends with a gap, or has two in a row, yields an empty part. It
        // gets no text element, but the gap after it is still added.
        if (!text.isEmpty()) {
            flow->layout()->addWidget(
                new ExerciseText(text, style, direction, Qt::AlignLeading, flow));
        }
        if (i + 1 < parts.size()) {
            flow->layout()->addWidget(gapElement(int(i), flow));
        }
    }
    column->addWidget(flow);
    return box;
}

QWidget* ExerciseView::_fillBlank() {
    // Taken from the payload once and not from the prompt: what is typed may run in another
    // direction than the passage around it.
    const Qt::LayoutDirection inputDirection = exerciseInputDirection(_inputs.payload);
    return _passage([this, inputDirection](int gap, QWidget* parent) {
        auto* field = new MivoGapField(parent);
        // The object name doubles as the id under which _refreshFillBlank asks for the field's
        // controller, so changing it changes the ids the player receives.
        field->setObjectName(QStringLiteral("gap-%1-%2").arg(_inputs.blockKey).arg(gap));
        field->setFixedWidth(gapFieldWidth);
        // The gap's number in ASCII digits, in every interface language.
        field->setHint(QString::number(gap + 1));
        // Heard as a blank with its number, written as the interface writes numbers.
        field->editor()->setAccessibleName(AppStrings::of(this).text(
            QStringLiteral("gapNumbered"), {{QStringLiteral("number"), gap + 1}}));
        field->setTextDirection(inputDirection);
        connect(field, &MivoGapField::edited, this, [this, gap](const QString& text) {
            // The answer covers the whole passage, so an edit starts from all the gaps and
            // replaces one. Typing "go" in the second of three empty gaps reports ["", "go", ""].
            QStringList gaps = gapTexts(answerList(_inputs.answer), _elements->blankCount);
            gaps[gap] = text;
            _typed(QJsonArray::fromStringList(gaps));
        });
        _elements->gapFields.append(field);
        return field;
    });
}

void ExerciseView::_refreshFillBlank() {
    const QStringList gaps = gapTexts(answerList(_inputs.answer), _elements->blankCount);
    for (qsizetype i = 0; i < _elements->gapFields.size(); ++i) {
        MivoGapField* field = _elements->gapFields[i];
        // Asked for again on each refresh, so a player that swaps its controllers reaches the
        // fields. The gap's text matters as a starting value for a new controller.
        LessonTextController* controller =
            _elements->controller(_inputs, field->objectName(), gaps[i]);
        field->bind(controller);
        // The answer overwrites the text only while locked, as when a solution is revealed. In an
        // open exercise the text in the controller is left alone.
        if (_inputs.locked && controller->text() != gaps[i])
            controller->setText(gaps[i]);
        field->setFieldEnabled(!_inputs.locked);
    }
}

QWidget* ExerciseView::_wordBank() {
    auto* box = new QWidget(_elements->content);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bodyGapAfterText);
    column->addWidget(_passage([this](int gap, QWidget* parent) {
        // The slot counts from 1, as the number is heard by the user; the object name and the tap
        // handler count from 0.
        auto* slot = new GapSlot(gap + 1, parent);
        slot->setObjectName(QStringLiteral("slot-%1").arg(gap));
        connect(slot, &GapSlot::tapped, this, [this, gap] { _tapSlot(gap); });
        _elements->gapSlots.append(slot);
        return slot;
    }));
    // The bank runs in the direction of the answer language, while the passage above it follows
    // its prompt.
    QWidget* bank = flowBox(box, exerciseInputDirection(_inputs.payload), tileSpacing, tileSpacing);
    const QStringList& tiles = _inputs.payload.tiles();
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        auto* tile = new WordTile(tiles[i], false, bank);
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapBankTile(int(i)); });
        bank->layout()->addWidget(tile);
        _elements->bank.append(tile);
    }
    column->addWidget(bank);
    return box;
}

void ExerciseView::_refreshWordBank() {
    const QStringList gaps = gapTexts(answerList(_inputs.answer), _elements->blankCount);
    const std::optional<QColor> result = resultColor(_inputs.result);
    for (qsizetype i = 0; i < _elements->gapSlots.size(); ++i) {
        GapSlot* slot = _elements->gapSlots[i];
        slot->setText(gaps[i]);
        slot->setResultColor(result);
        slot->setAccessibleDescription(gaps[i].isEmpty() ? QString() : _resultText());
        // An empty gap has no word to give back, so it takes no taps.
        slot->setAction(!_inputs.locked && !gaps[i].isEmpty());
    }
    // One flag per tile, in the order of the bank, worked out from the words in the gaps. A used
    // tile keeps its place and loses its action, so the bank doesn't rearrange while gaps are
    // filled.
    const QList<bool> used = usedTiles(_inputs.payload.tiles(), gaps);
    for (qsizetype i = 0; i < _elements->bank.size(); ++i) {
        _elements->bank[i]->setUsed(used[i]);
        _elements->bank[i]->setAction(!_inputs.locked && !used[i]);
    }
}

void ExerciseView::_tapSlot(int gap) {
    QStringList gaps = gapTexts(answerList(_inputs.answer), _elements->blankCount);
    // Remembered before the gap is cleared, because the tile to focus later is found by its word.
    const QString word = gaps[gap];
    gaps[gap] = QString(); // the word goes back to the bank
    // Read before the answer goes out: the refresh takes away the slot's action, and the focus may
    // be gone by then. value() gives null for an index outside the list.
    const bool focused =
        _elements->gapSlots.value(gap) && _elements->gapSlots.value(gap)->hasFocus();
    const QPointer<ExerciseView> self(this);
    _answer(QJsonArray::fromStringList(gaps));
    // Taken back from the keyboard, the focus goes with the word: the emptied gap takes none.
    if (!self || !focused)
        return;
    // Looks at the elements as they are after the answer. With the same word on several tiles the
    // first unused one gets the focus; if the owner didn't take the answer over, there may be
    // none.
    for (WordTile* tile : std::as_const(_elements->bank)) {
        if (tile->text() == word && !tile->isUsed()) {
            _focusWord(tile, {});
            return;
        }
    }
}

void ExerciseView::_tapBankTile(int index) {
    QStringList gaps = gapTexts(answerList(_inputs.answer), _elements->blankCount);
    // The word goes to the first empty gap in reading order: with ["go", "", ""], tapping "home"
    // gives ["go", "home", ""]. An empty string in the list is what marks a gap as open.
    const qsizetype empty = gaps.indexOf(QString());
    if (empty < 0)
        return; // every gap is filled
    gaps[empty] = _inputs.payload.tiles()[index];
    const bool focused = _elements->bank.value(index) && _elements->bank.value(index)->hasFocus();
    const QPointer<ExerciseView> self(this);
    _answer(QJsonArray::fromStringList(gaps));
    // A word placed from the keyboard leaves the focus on the next word the bank still offers;
    // once none is left, on the gap the word went to.
    if (!self || !focused)
        return;
    // Goes once round the bank, beginning after the tapped tile and ending on it: with 4 tiles and
    // index 2 the order is 3, 0, 1, 2. An empty bank runs no step, so the remainder is never taken
    // by zero.
    for (qsizetype i = 1; i <= _elements->bank.size(); ++i) {
        WordTile* tile = _elements->bank[(index + i) % _elements->bank.size()];
        // The & binds tighter than &&, so this asks for an unused tile that the keyboard can
        // reach.
        if (!tile->isUsed() && tile->focusPolicy() & Qt::TabFocus) {
            tile->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (GapSlot* slot = _elements->gapSlots.value(empty);
        slot && slot->focusPolicy() & Qt::TabFocus)
        slot->setFocus(Qt::TabFocusReason);
}

// Word order

QWidget* ExerciseView::_wordOrder() {
    // The sentence is built in the language of its words, not of the prompt.
    const ExercisePayload& payload = _inputs.payload;
    // A direction given by the exercise wins. Otherwise the words are joined and judged as one
    // text, so a single word or number doesn't decide for the rest.
    const Qt::LayoutDirection direction = payload.inputDir().value_or(
        textDirectionOf(payload.tiles().join(u' '), exerciseInputDirection(payload)));
    auto* box = new QWidget(_elements->content);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bodyGapAfterText);

    auto* line = new AnswerLine(box);
    line->setLayoutDirection(direction);
    line->setMinimumHeight(lineMinHeight);
    line->setHint(AppStrings::of(this).text(QStringLiteral("tapWordsInOrder")));
    auto* placed = new ExerciseFlowLayout(line, placedSpacing, placedSpacing);
    placed->setContentsMargins(0, 10, 0, 10);
    _elements->line = line;
    // One placed tile for each word there can be; more come only for an answer with strangers.
    for (qsizetype i = 0; i < _inputs.payload.tiles().size(); ++i) {
        // Made empty and hidden in advance and reused by position, so adding or removing a word
        // changes texts and visibility and leaves the widgets, their connections and their order
        // alone.
        auto* tile = new WordTile(QString(), true, line);
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapPlaced(int(i)); });
        tile->hide();
        placed->addWidget(tile);
        _elements->placed.append(tile);
    }
    column->addWidget(line);

    QWidget* bank = flowBox(box, direction, tileSpacing, tileSpacing);
    const QStringList& tiles = _inputs.payload.tiles();
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        auto* tile = new WordTile(tiles[i], false, bank);
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapOrderTile(int(i)); });
        bank->layout()->addWidget(tile);
        _elements->bank.append(tile);
    }
    column->addWidget(bank);
    return box;
}

void ExerciseView::_refreshWordOrder() {
    const QStringList words = answerList(_inputs.answer);
    AnswerLine* line = _elements->line;
    // An answer can hold more words than there are tiles. With 4 tiles and 5 words one more is
    // made here, for position 4. It stays in the list afterwards and is hidden when the answer
    // gets shorter.
    while (_elements->placed.size() < words.size()) {
        const qsizetype i = _elements->placed.size();
        auto* tile = new WordTile(QString(), true, line);
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapPlaced(int(i)); });
        line->layout()->addWidget(tile);
        _elements->placed.append(tile);
    }
    for (qsizetype i = 0; i < _elements->placed.size(); ++i) {
        WordTile* tile = _elements->placed[i];
        const bool shown = i < words.size();
        if (shown)
            tile->setText(words[i]);
        // A hidden tile loses its action as well, so it can't report a position the answer doesn't
        // have.
        tile->setAction(shown && !_inputs.locked);
        tile->setVisible(shown);
    }
    line->setHintShown(words.isEmpty());
    line->setRuleColor(resultColor(_inputs.result).value_or(MivoColors::line));
    // One flag per bank tile: whether the sentence still leaves it free. Unlike in the word bank,
    // a tile that is used up is hidden. Hiding a widget that has the focus makes Qt move it
    // elsewhere, so the tap handlers read the focus before they answer.
    const QList<bool> remaining = remainingTiles(_inputs.payload.tiles(), words);
    for (qsizetype i = 0; i < _elements->bank.size(); ++i) {
        _elements->bank[i]->setAction(remaining[i] && !_inputs.locked);
        _elements->bank[i]->setVisible(remaining[i]);
    }
}

namespace {

// The shown tile nearest to `index`: the first from it on, else the last before it.
WordTile* nearestShown(const QList<WordTile*>& tiles, qsizetype index) {
    // With tiles 1 and 3 of four hidden, index 1 gives tile 2, and index 3 finds nothing ahead and
    // goes back to tile 2. The bounds allow for an index below 0 or past the end. isHidden() asks
    // for the tile's own state, while isVisible() would also be false whenever a parent is not
    // shown.
    for (qsizetype i = std::max<qsizetype>(index, 0); i < tiles.size(); ++i)
        if (!tiles[i]->isHidden())
            return tiles[i];
    for (qsizetype i = std::min(index, tiles.size()) - 1; i >= 0; --i)
        if (!tiles[i]->isHidden())
            return tiles[i];
    return nullptr;
}

} // namespace

void ExerciseView::_tapPlaced(int position) {
    QStringList words = answerList(_inputs.answer);
    if (position >= words.size())
        return;
    // Removed by position and not by word, so a repeated word loses the right copy: from "the cat
    // the", position 2 leaves "the cat".
    words.removeAt(position);
    const bool focused =
        _elements->placed.value(position) && _elements->placed.value(position)->hasFocus();
    const QPointer<ExerciseView> self(this);
    _answer(QJsonArray::fromStringList(words));
    // A word taken back from the keyboard leaves the focus on the word now in its place.
    if (self && focused)
        _focusWord(nearestShown(_elements->placed, position), _elements->bank);
}

void ExerciseView::_tapOrderTile(int index) {
    QStringList words = answerList(_inputs.answer);
    // Appended at the end: the sentence grows in the order of the taps, whatever place the word
    // has in the bank.
    words.append(_inputs.payload.tiles()[index]);
    const bool focused = _elements->bank.value(index) && _elements->bank.value(index)->hasFocus();
    const QPointer<ExerciseView> self(this);
    _answer(QJsonArray::fromStringList(words));
    // A word placed from the keyboard leaves the focus on the next word of the bank; once the
    // bank is empty, on the sentence's last word.
    if (self && focused)
        _focusWord(nearestShown(_elements->bank, index + 1), _elements->placed);
}

// Focuses the tile, or the last one shown in the other list if the tile is null: an index equal to
// the size makes nearestShown skip its forward search. A tile the keyboard can't reach is left
// alone.
void ExerciseView::_focusWord(WordTile* tile, const QList<WordTile*>& otherwise) {
    if (!tile)
        tile = nearestShown(otherwise, otherwise.size());
    if (tile && tile->focusPolicy() & Qt::TabFocus)
        tile->setFocus(Qt::TabFocusReason);
}

// Match pairs

QWidget* ExerciseView::_matchPairs() {
    auto* box = new QWidget(_elements->content);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(columnSpacing);
    // The layout joins the row before it is returned and so has an owner from the start. Equal
    // stretch gives both columns half of the width.
    auto column = [row] {
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(tileSpacing);
        row->addLayout(layout, 1);
        return layout;
    };
    QVBoxLayout* leftColumn = column();
    QVBoxLayout* rightColumn = column();
    const QList<MatchItem>& left = _inputs.payload.left();
    for (qsizetype i = 0; i < left.size(); ++i) {
        auto* tile = new MatchTile(left[i].left(), box);
        tile->setObjectName(QStringLiteral("left-") + left[i].key());
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapLeft(int(i)); });
        leftColumn->addWidget(tile);
        _elements->left.append(tile);
    }
    const QStringList& right = _inputs.payload.right();
    for (qsizetype i = 0; i < right.size(); ++i) {
        auto* tile = new MatchTile(right[i], box);
        tile->setObjectName(QStringLiteral("right-%1").arg(i));
        connect(tile, &MivoPressable::tapped, this, [this, i] { _tapRight(int(i)); });
        rightColumn->addWidget(tile);
        _elements->right.append(tile);
    }
    // The stretch takes up spare height at the bottom, so that columns with different numbers of
    // tiles both begin at the top.
    leftColumn->addStretch(1);
    rightColumn->addStretch(1);
    return box;
}

namespace {

// The pair colour of a left key: by its row, none for a key no row has.
std::optional<QColor> colorOf(const ExercisePayload& payload, const std::optional<QString>& key) {
    if (!key)
        return std::nullopt;
    const QList<MatchItem>& left = payload.left();
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].key() == *key)
            return ExerciseColors::pairs[size_t(i % qsizetype(ExerciseColors::pairs.size()))];
    }
    return std::nullopt;
}

// The first left key paired with the text.
std::optional<QString> leftFor(const QList<QPair<QString, QString>>& matches, const QString& text) {
    for (const auto& [key, value] : matches) {
        if (value == text)
            return key;
    }
    return std::nullopt;
}

bool holds(const QList<QPair<QString, QString>>& matches, const QString& key) {
    return std::any_of(matches.begin(), matches.end(),
                       [&key](const auto& pair) { return pair.first == key; });
}

// Works on its own copy, so the caller's list stays as it was. Without a key nothing is removed.
QList<QPair<QString, QString>> without(QList<QPair<QString, QString>> matches,
                                       const std::optional<QString>& key) {
    matches.removeIf([&key](const auto& pair) { return key && pair.first == *key; });
    return matches;
}

} // namespace

void ExerciseView::_refreshMatchPairs() {
    const ExercisePayload& payload = _inputs.payload;
    // A pair holds the key of the left row and the text of the right one, so the left side is
    // looked up by key and the right side by text.
    const QList<QPair<QString, QString>> matches = answerMatches(_inputs.answer);
    for (qsizetype i = 0; i < _elements->left.size(); ++i) {
        const QString& key = payload.left()[i].key();
        MatchTile* tile = _elements->left[i];
        // An empty optional equals no key, so without a selection no tile is marked.
        tile->setSelected(_selectedLeft == key);
        tile->setPairColor(holds(matches, key) ? colorOf(payload, key) : std::nullopt);
        // The pair is told by colour on screen and by name to screen readers.
        std::optional<QString> partner;
        // There is no break, so if a key were in the answer twice, the later pair would be named.
        for (const auto& [left, right] : matches)
            if (left == key)
                partner = right;
        tile->setAccessibleDescription(_pairedText(partner));
        tile->setAction(!_inputs.locked);
    }
    // One flag per right row. The colour and the spoken partner below are looked up just for rows
    // flagged here.
    const QList<bool> matched = matchedRightItems(payload.right(), matches);
    for (qsizetype i = 0; i < _elements->right.size(); ++i) {
        MatchTile* tile = _elements->right[i];
        tile->setSelected(false);
        const std::optional<QString> leftKey =
            matched[i] ? leftFor(matches, payload.right()[i]) : std::nullopt;
        tile->setPairColor(matched[i] ? colorOf(payload, leftKey) : std::nullopt);
        std::optional<QString> partner;
        // The loop ends at once without a key. The left tiles run parallel to payload.left(), and
        // the tile's text is what gets spoken, as the key means nothing to a listener.
        for (qsizetype j = 0; j < payload.left().size() && leftKey; ++j)
            if (payload.left()[j].key() == *leftKey)
                partner = _elements->left[j]->text();
        tile->setAccessibleDescription(_pairedText(partner));
        // A right tile has two uses: when matched, a tap undoes its pair; when free, a tap
        // completes the pair begun on the left. With neither, it takes no taps.
        tile->setAction(!_inputs.locked && (matched[i] || _selectedLeft.has_value()));
    }
}

// Empty while there is no result, which clears a description set earlier.
QString ExerciseView::_resultText() const {
    if (!_inputs.result)
        return {};
    return AppStrings::of(this).text(*_inputs.result ? QStringLiteral("answerMarkedRight")
                                                     : QStringLiteral("answerMarkedWrong"));
}

QString ExerciseView::_pairedText(const std::optional<QString>& partner) const {
    if (!partner)
        return {};
    return AppStrings::of(this).text(QStringLiteral("matchedWith"),
                                     {{QStringLiteral("word"), *partner}});
}

// Ticks by itself and calls _report, not _answer, because a tap that merely selects also needs the
// tick though it reports no answer.
void ExerciseView::_tapLeft(int index) {
    if (_inputs.locked)
        return;
    const QPointer<ExerciseView> self(this);
    MivoHaptics::current().selectionClick();
    // A copy and not a reference: reporting can replace _inputs, and the key is still needed
    // afterwards.
    const QString key = _inputs.payload.left()[index].key();
    const QList<QPair<QString, QString>> matches = answerMatches(_inputs.answer);
    // A left row that is already paired loses its pair and, in the same tap, becomes the selected
    // one, ready for another partner.
    if (holds(matches, key) && _inputs.onChanged) {
        _report(matchesValue(without(matches, key)));
        if (!self)
            return;
    }
    // A second tap on the selected row clears the selection; a tap on another row moves it there.
    _selectedLeft = _selectedLeft == key ? std::nullopt : std::optional<QString>(key);
    // The selection is not part of the answer, so no new inputs can be counted on to bring this
    // refresh.
    _refresh();
}

void ExerciseView::_tapRight(int index) {
    if (_inputs.locked)
        return;
    const QPointer<ExerciseView> self(this);
    const QString text = _inputs.payload.right()[index];
    QList<QPair<QString, QString>> matches = answerMatches(_inputs.answer);
    if (matchedRightItems(_inputs.payload.right(), matches)[index]) {
        // Finds the left key by the text and drops its pair. A selection on the left is not
        // touched and can be used for the next tap.
        _answer(matchesValue(without(matches, leftFor(matches, text))));
        return;
    }
    if (!_selectedLeft)
        return;
    // Taken and cleared before the answer is reported, so a refresh that runs during the report no
    // longer shows the row as selected.
    const QString key = *std::exchange(_selectedLeft, std::nullopt);
    // A left key has one partner at most, so an older pair of the same key makes way. With a
    // paired to "cat" and b selected, tapping "dog" reports a with "cat" and b with "dog".
    matches = without(matches, key);
    matches.append({key, text});
    _answer(matchesValue(matches));
    // Needed even if the owner hands back no new inputs: the selection has changed, and with it
    // which right tiles take taps.
    if (self)
        _refresh();
}

} // namespace mivo
