/*
 * Wraps one of two editors, chosen once in the constructor, in a column of label, box and message,
 * and routes each call to whichever editor exists. The setters store their value and then rerun a
 * shared step that derives the result from the stored state: _restyle for locking, focus, colours
 * and message, _describe for the accessible texts, _applyFilter for the edit filter. Focus, hover
 * and enabled changes also end in _restyle, so the look has one source. Edits travel the other
 * way, from the editor's signals to textEdited and submitted.
 */
#include "ui/kit/mivo_text_field.h"

#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_edit_filter.h"
#include "ui/kit/mivo_editor_style.h"
#include "ui/kit/mivo_field_box.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/kit/mivo_text_editor.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr qreal borderWidth = 1.5;
constexpr int labelGap = 6;
// The caret of a single-line field stands 2 px higher than Qt puts it.
constexpr qreal caretLift = 2;

MivoFieldBox::Shape boxShape(bool multiLine) {
    return {14, 18, 18, multiLine ? 12 : 0, multiLine ? 96 : 60, multiLine ? 0 : 4, multiLine};
}

} // namespace

MivoTextStyle MivoTextField::baseStyle() {
    return MivoText::body().withSize(20).withLineHeight(1.5);
}

// maxLines alone picks the editor, for the life of the field: 1 gives the line editor, and
// minLines is then ignored; another value gives the text editor. The pointer not chosen stays
// null, and the other methods branch on _lineEditor.
MivoTextField::MivoTextField(int minLines, int maxLines, QWidget* parent)
    : QWidget(parent)
    , _box(new MivoFieldBox(boxShape(maxLines != 1), MivoAnimatedValue::duration))
    , _label(new DirectedText(
          QString(), MivoText::small().withWeight(QFont::DemiBold).withColor(MivoColors::text)))
    , _message(new DirectedText(QString(), MivoText::small().withLineHeight(1.55))) {
    if (maxLines != 1) {
        _textEditor = new MivoTextEditor(baseStyle());
        _textEditor->setLines(minLines, maxLines);
        // Tab leaves the field as from any other; a tab character is never typed.
        _textEditor->setTabChangesFocus(true);
        _box->setEditor(_textEditor);
        connect(_textEditor, &MivoTextEditor::textEdited, this, &MivoTextField::textEdited);
    } else {
        _lineEditor = new MivoLineEditor(baseStyle(), caretLift);
        _box->setEditor(_lineEditor);
        connect(_lineEditor, &QLineEdit::textEdited, this, &MivoTextField::textEdited);
        connect(_lineEditor, &QLineEdit::returnPressed, this,
                [this] { emit submitted(_lineEditor->text()); });
    }
    // Needs the editor created above. The border depends on the editor's focus, so each change
    // reported here restyles the field.
    _focus.watch(editor(), [this] { _restyle(); });
    setFocusProxy(editor());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(labelGap); // hidden label and message take no space
    column->addWidget(_label);
    column->addWidget(_box);
    column->addWidget(_message);
    _label->hide();
    _message->hide();

    connect(_box, &MivoFieldBox::hoveredChanged, this, &MivoTextField::_restyle);
    connect(_box, &MivoFieldBox::tapped, this, &MivoTextField::_tap);
    _restyle();
}

QWidget* MivoTextField::editor() const {
    return _lineEditor ? static_cast<QWidget*>(_lineEditor) : _textEditor;
}

QString MivoTextField::text() const {
    return _lineEditor ? _lineEditor->text() : _textEditor->text();
}

// QLineEdit emits textEdited for the user's edits and not for setText, so a single-line field does
// not report text set here back to its owner.
void MivoTextField::setText(const QString& text) {
    if (_lineEditor)
        _lineEditor->setText(text);
    else
        _textEditor->setText(text);
}

// No value hides the label; an empty string leaves it visible, yet _describe then treats the field
// as unlabelled.
void MivoTextField::setLabel(const std::optional<QString>& label) {
    _label->setText(label.value_or(QString()));
    _label->setVisible(label.has_value());
    _labelText = label;
    _describe();
}

void MivoTextField::setHint(const std::optional<QString>& hint) {
    if (_lineEditor)
        _lineEditor->setPlaceholderText(hint.value_or(QString()));
    else
        _textEditor->setHint(hint.value_or(QString()));
    _hint = hint;
    _describe();
}

// With label "Email", hint "Work address" and error "Required", the name is "Email" and the
// description "Required", a line break, "Work address". Without the label the name is "Work
// address" and the description just "Required".
void MivoTextField::_describe() {
    // Named by its label; a field without one is named by its hint, which it then does not
    // repeat in its description.
    const bool labelled = _labelText && !_labelText->isEmpty();
    const QString name = labelled ? *_labelText : _hint.value_or(QString());
    QStringList parts;
    for (const std::optional<QString>& part : {_error, labelled ? _hint : std::nullopt}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    const QString description = parts.join(u'\n');
    // Both get the same texts because either can hold the focus: the editor normally, the box when
    // the field acts as a button.
    for (QWidget* node : {editor(), static_cast<QWidget*>(_box)}) {
        if (node->accessibleName() != name)
            node->setAccessibleName(name);
        if (node->accessibleDescription() != description)
            node->setAccessibleDescription(description);
    }
}

// A note set while an error shows is kept and appears once the error is cleared. It is no part of
// the accessible description, so _describe is not needed.
void MivoTextField::setNote(const std::optional<QString>& note) {
    _note = note;
    _restyle();
}

void MivoTextField::setError(const std::optional<QString>& error) {
    _error = error;
    _restyle();
    _describe();
}

void MivoTextField::setLeadingIcon(std::optional<MivoIcon> icon) {
    _box->setLeadingIcon(icon, MivoColors::muted);
}

void MivoTextField::setTrailingIcon(std::optional<MivoIcon> icon, const QColor& color) {
    _box->setTrailingIcon(icon, color);
}

void MivoTextField::setTextDirection(Qt::LayoutDirection direction) {
    editor()->setLayoutDirection(direction);
}

void MivoTextField::setTextAlignment(Qt::Alignment alignment) {
    if (_lineEditor)
        _lineEditor->setLogicalAlignment(alignment);
    else
        _textEditor->setLogicalAlignment(alignment);
}

// Another font can change the size the editor asks for, so the layout is told to ask again.
void MivoTextField::setTextStyle(const MivoTextStyle& style) {
    MivoEditorStyle::applyTo(editor(), style);
    editor()->updateGeometry();
}

// Replaces the limit too: setMaxLength(10) followed by setFormatters(list) leaves no limit, as the
// omitted argument is stored as none.
void MivoTextField::setFormatters(const QList<MivoTextFormatter>& formatters,
                                  std::optional<int> maxLength) {
    _formatters = formatters;
    _maxLength = maxLength;
    _applyFilter();
}

void MivoTextField::setMaxLength(std::optional<int> maxLength) {
    _maxLength = maxLength;
    _applyFilter();
}

// Builds the filter afresh from both stored parts, so that changing the limit keeps the
// formatters.
void MivoTextField::_applyFilter() {
    const MivoEditFilter filter(_formatters, _maxLength);
    if (_lineEditor)
        _lineEditor->setFilter(filter);
    else
        _textEditor->setFilter(filter);
}

void MivoTextField::setReadOnly(bool readOnly) {
    _readOnly = readOnly;
    _restyle();
}

void MivoTextField::setTapAction(bool tappable) {
    _tappable = tappable;
    _restyle();
}

// Read at the next show event, so setting it on a field already on screen moves no focus yet.
void MivoTextField::setAutofocus(bool autofocus) {
    _autofocus = autofocus;
}

bool MivoTextField::isFocused() const {
    return editor()->hasFocus();
}

void MivoTextField::_tap() {
    if (_readOnly && _tappable)
        emit tapped();
    else if (isEnabled() && !_readOnly)
        editor()->setFocus(Qt::MouseFocusReason);
}

// Derives everything from the current state and keeps nothing between calls, so it can run after
// any change and in any order with the setters.
void MivoTextField::_restyle() {
    const bool enabled = isEnabled();
    // A disabled field takes no edits either; the text stays selectable only while editable.
    const bool locked = _readOnly || !enabled;
    if (_lineEditor)
        _lineEditor->setReadOnly(locked);
    else
        _textEditor->setReadOnly(locked);
    // Lets clicks on a read-only editor fall through to the box around it, which reports them to
    // _tap.
    editor()->setAttribute(Qt::WA_TransparentForMouseEvents, _readOnly);
    editor()->setFocusPolicy(_readOnly ? Qt::NoFocus : Qt::StrongFocus);
    // A new focus policy does not take focus from a widget that already has it, so it is dropped
    // by hand.
    if (_readOnly && editor()->hasFocus())
        editor()->clearFocus();
    // A read-only field with a tap action is a button that Tab reaches in the editor's place.
    _box->setTapTarget(_readOnly && _tappable && enabled);
    // Focus given to the field must land where keys are handled: on the editor, or on the box when
    // it is a button.
    setFocusProxy(_readOnly ? (_tappable ? static_cast<QWidget*>(_box) : nullptr) : editor());
    _box->setCursor(_readOnly && _tappable ? Qt::PointingHandCursor
                    : enabled              ? Qt::IBeamCursor
                                           : Qt::ArrowCursor);

    // The first match wins: a focused field with an error keeps the error colour, and hovering
    // changes nothing while it has focus.
    QColor border = MivoColors::line;
    if (_error)
        border = MivoColors::fieldError;
    else if (isFocused())
        border = MivoColors::blueLight;
    else if (_box->isHovered() && enabled)
        border = MivoColors::text;
    _box->setColors(enabled ? MivoColors::field : MivoColors::raised, border, borderWidth);

    // An empty error string still counts as an error here: it colours the border and displaces the
    // note, though _describe leaves it out.
    const std::optional<QString>& message = _error ? _error : _note;
    _message->setLive(_error.has_value());
    _message->setText(message.value_or(QString()));
    _message->setStyle(MivoText::small().withLineHeight(1.55).withColor(
        _error ? MivoColors::danger : MivoColors::muted));
    _message->setVisible(message.has_value());
}

// Qt also sends this event when an ancestor is enabled or disabled, which no setter of this class
// would notice.
void MivoTextField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        _restyle();
    QWidget::changeEvent(event);
}

void MivoTextField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The exchange spends the request, so hiding and showing the field again does not pull the
    // focus back.
    if (std::exchange(_autofocus, false))
        editor()->setFocus(Qt::OtherFocusReason);
}

} // namespace mivo
