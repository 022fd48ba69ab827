/*
 * Shows a fill-in prompt as wrapping words with text fields in its gaps. _build cuts the prompt at
 * its blanks and puts words from _addRun and new ExamInlineBlank widgets by turns into one wrap
 * layout. Typing runs from the editor through _edited to the controller and then to the page's
 * callback, while a change made in the controller comes back through its changed signal. The
 * blanks stand in both _pieces and _blanks, so the two lists are cleared and filled together.
 */
#include "screens/exam/exam_blank_sentence.h"

#include "l10n/app_strings.h"
#include "screens/exam/exam_direction.h"
#include "screens/exam/exam_text.h"
#include "screens/lesson/lesson_text_controller.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/mivo_wrap_layout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mivo {

namespace {

// The text inside a blank.
MivoTextStyle blankStyle() {
    return MivoText::body().withSize(17).withLineHeight(1.2);
}

// The sentence around the blanks: lines tall enough for a blank to sit in.
MivoTextStyle sentenceStyle() {
    return MivoText::bodyStrong().withLineHeight(2.1);
}

// Stands in for the spaces that _addRun drops when it splits a run into words.
constexpr int wordSpacing = 5;
// Of these 36 px, 16 go to the editor's side insets in resizeEvent; the other 20 stay as spare
// room inside the editor.
constexpr int blankPadding = 36;
constexpr qreal underlineWidth = 2;
constexpr qreal corner = 8;

} // namespace

// --- ExamInlineBlank ---

ExamInlineBlank::ExamInlineBlank(LessonTextController* controller, bool enabled,
                                 std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
    , _onChanged(std::move(onChanged))
    , _editor(new MivoLineEditor(blankStyle(), 0, this)) {
    setCursor(Qt::IBeamCursor);
    setFocusProxy(_editor);
    _editor->setLogicalAlignment(Qt::AlignHCenter);
    if (_controller) {
        _editor->setText(_controller->text());
        // An edit that comes back from the controller already matches the editor. Setting it again
        // would throw the cursor to the end in the middle of typing, hence the comparison.
        connect(_controller, &LessonTextController::changed, this, [this](const QString& text) {
            if (_editor->text() != text)
                _editor->setText(text);
            _refresh();
        });
    }
    // textEdited fires for the user's typing but not for setText, so text taken over from the
    // controller is not reported as an edit.
    connect(_editor, &QLineEdit::textEdited, this, &ExamInlineBlank::_edited);
    _focus.watch(_editor, [this] { update(); });
    setInputEnabled(enabled);
    _refresh();
}

// Rounds the measured width up so that no fraction is cut off. A text of 100.3 px gives 101 + 36 =
// 137; one of 20 px gives 56, raised to 96; one of 300 px gives 336, held at 260.
int ExamInlineBlank::widthFor(const QString& text) {
    MivoTextPainter painter(text, blankStyle(), examDirectionOf(text));
    const int measured = int(std::ceil(painter.naturalWidth()));
    return std::clamp(measured + blankPadding, minWidth, maxWidth);
}

// Without a controller the blank stays read-only even when enabled, since nothing would keep the
// text.
void ExamInlineBlank::setInputEnabled(bool enabled) {
    _editor->setReadOnly(!enabled || !_controller);
}

void ExamInlineBlank::setOnChanged(std::function<void(const QString&)> onChanged) {
    _onChanged = std::move(onChanged);
}

void ExamInlineBlank::setNumber(int number) {
    _number = number;
    _name();
}

// A number of 0 means that none has been set, and the editor then gets no name from here.
void ExamInlineBlank::_name() {
    if (_number > 0)
        _editor->setAccessibleName(AppStrings::of(this).text(
            QStringLiteral("gapNumbered"), {{QStringLiteral("number"), _number}}));
}

void ExamInlineBlank::changeEvent(QEvent* event) {
    // The sentence is made before it joins the page: the page's language arrives later.
    if (event->type() == QEvent::LocaleChange)
        _name();
    QWidget::changeEvent(event);
}

QSize ExamInlineBlank::sizeHint() const {
    return {widthFor(_editor->text()), boxHeight};
}

// The controller is written before the callback runs, so a callback that reads it finds the new
// text.
void ExamInlineBlank::_edited(const QString& text) {
    if (_controller)
        _controller->setText(text);
    _refresh();
    if (_onChanged)
        _onChanged(text);
}

// The direction follows the blank's own text, not the sentence around it. updateGeometry tells the
// sentence's layout that sizeHint has changed, so the blank can grow or shrink with its text.
void ExamInlineBlank::_refresh() {
    _editor->setLayoutDirection(examDirectionOf(_editor->text()));
    updateGeometry();
    update();
}

// Takes presses that land beside the editor, on the box's margin, so that the whole blank works as
// a field.
void ExamInlineBlank::mousePressEvent(QMouseEvent* event) {
    _editor->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void ExamInlineBlank::resizeEvent(QResizeEvent*) {
    // The box stands centred in the line the sentence gives it.
    const int top = (height() - boxHeight) / 2;
    // At a height of 46, top is 3: the editor starts at y 7 and is 32 px high.
    _editor->setGeometry(8, top + 4, width() - 16, boxHeight - 8);
}

void ExamInlineBlank::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, (height() - boxHeight) / 2.0, width(), boxHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mivoFaded(MivoColors::blueLight, _editor->hasFocus() ? 0.22 : 0.1));
    painter.drawRoundedRect(box, corner, corner);
    painter.setBrush(MivoColors::blueLight);
    painter.drawRect(
        QRectF(box.left() + 4, box.bottom() - underlineWidth, box.width() - 8, underlineWidth));
}

// --- ExamBlankSentence ---

ExamBlankSentence::ExamBlankSentence(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _layout(new MivoWrapLayout(this, wordSpacing, 0, Qt::AlignLeading)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _build();
}

QStringList ExamBlankSentence::parts(const QString& text) {
    return text.split(examBlankPattern());
}

void ExamBlankSentence::setInputs(Inputs inputs) {
    // Compared before the move below empties inputs. Controllers are compared as pointers, so a
    // changed text inside one does not cause a rebuild.
    const bool same = inputs.text == _inputs.text && inputs.controllers == _inputs.controllers;
    _inputs = std::move(inputs);
    if (!same) {
        _build();
        return;
    }
    for (qsizetype i = 0; i < _blanks.size(); ++i) {
        _blanks[i]->setInputEnabled(_inputs.enabled);
        _blanks[i]->setOnChanged([this, i](const QString& text) {
            if (_inputs.onChanged)
                _inputs.onChanged(int(i), text);
        });
    }
}

void ExamBlankSentence::_build() {
    for (QWidget* piece : std::as_const(_pieces)) {
        _layout->removeWidget(piece);
        dropLater(piece);
    }
    _pieces.clear();
    _blanks.clear();
    // Must come before the runs are added, because _addRun reads the sentence's direction from
    // layoutDirection().
    setLayoutDirection(examDirectionOf(_inputs.text));

    const QStringList runs = parts(_inputs.text);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        _addRun(runs[i]);
        // No blank follows the last run: three runs make blanks 0 and 1.
        if (i == runs.size() - 1)
            break;
        // The page passes one controller per blank; a missing one leaves its blank read-only.
        auto* blank = new ExamInlineBlank(
            _inputs.controllers.value(i), _inputs.enabled,
            [this, i](const QString& text) {
                if (_inputs.onChanged)
                    _inputs.onChanged(int(i), text);
            },
            this);
        // The callback counts blanks from 0, the spoken name from 1.
        blank->setNumber(int(i) + 1);
        _layout->addWidget(blank);
        _pieces.append(blank);
        _blanks.append(blank);
    }
    updateGeometry();
}

// A run of text as words that wrap. In a right-to-left sentence, neighbouring left-to-right words
// ("God morgon") stay one piece so that they keep their own order.
void ExamBlankSentence::_addRun(const QString& part) {
    const Qt::LayoutDirection sentence = layoutDirection();
    QStringList pieces;
    bool lastForeign = false;
    for (const QString& word : part.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool foreign = examDirectionOf(word) != sentence;
        // In a right-to-left sentence, an Arabic word, "God", "morgon" and another Arabic word
        // make three pieces. Digits alone count as left to right and join in the same way. The
        // list starts empty for each run, so words are never joined across a blank.
        if (foreign && lastForeign && !pieces.isEmpty())
            pieces.last() += QLatin1Char(' ') + word;
        else
            pieces.append(word);
        lastForeign = foreign;
    }
    for (const QString& piece : std::as_const(pieces)) {
        auto* text = new ExamText(piece, sentenceStyle(), this);
        text->setTextDirection(sentence);
        _layout->addWidget(text);
        _pieces.append(text);
    }
}

// "I ___ home" gives "I", "#0", "home". The cast holds because _pieces takes in nothing but
// ExamText and ExamInlineBlank.
QStringList ExamBlankSentence::pieces() const {
    QStringList shown;
    for (QWidget* piece : _pieces) {
        if (auto* text = qobject_cast<ExamText*>(piece))
            shown.append(text->text());
        else
            shown.append(
                QStringLiteral("#%1").arg(_blanks.indexOf(static_cast<ExamInlineBlank*>(piece))));
    }
    return shown;
}

int ExamBlankSentence::heightForWidth(int width) const {
    return _layout->heightForWidth(width);
}

QSize ExamBlankSentence::sizeHint() const {
    return _layout->sizeHint();
}

} // namespace mivo
