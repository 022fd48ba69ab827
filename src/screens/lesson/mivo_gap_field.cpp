#include "screens/lesson/mivo_gap_field.h"

#include "screens/lesson/lesson_text_controller.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal focusedRule = 2;
constexpr qreal idleRule = 1.5;
constexpr int ruleRoom = 4;
// Room above the editor, so that the text stands on the line of the passage's text beside it.
constexpr int lift = 8;

MivoTextStyle gapStyle() {
    return MivoText::body().withSize(18);
}

} // namespace

MivoGapField::MivoGapField(QWidget* parent)
    : QWidget(parent)
    , _editor(new MivoLineEditor(gapStyle(), 0, this)) {
    _editor->setLogicalAlignment(Qt::AlignHCenter);
    // Answers are checked as typed: nothing may change them on the way.
    _editor->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, lift, 0, ruleRoom);
    layout->addWidget(_editor);
    setFocusProxy(_editor);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (_controller)
            _controller->setText(text);
        emit edited(text); // may rebuild the passage around: nothing follows
    });
    connect(_editor, &QLineEdit::textChanged, this, [this] { update(); });
    _focus.watch(_editor, [this] { update(); });
}

void MivoGapField::bind(LessonTextController* controller) {
    if (controller == _controller && _follow)
        return;
    disconnect(_follow);
    _controller = controller;
    if (!controller)
        return;
    _show(controller->text());
    _follow = connect(controller, &LessonTextController::changed, this, &MivoGapField::_show);
}

void MivoGapField::_show(const QString& text) {
    // Only a text that differs moves the caret: what the learner just typed stays as it is.
    if (_editor->text() != text)
        _editor->setText(text);
}

QString MivoGapField::text() const {
    return _editor->text();
}

void MivoGapField::setHint(const QString& hint) {
    _hint = hint;
    _editor->setAccessibleName(hint);
    update();
}

void MivoGapField::setTextDirection(Qt::LayoutDirection direction) {
    _editor->setLayoutDirection(direction);
}

void MivoGapField::setFieldEnabled(bool enabled) {
    _enabled = enabled;
    _editor->setReadOnly(!enabled);
    _editor->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (!enabled && _editor->hasFocus())
        _editor->clearFocus();
    setCursor(enabled ? Qt::IBeamCursor : Qt::ArrowCursor);
    update();
}

bool MivoGapField::isFocused() const {
    return _editor->hasFocus();
}

QColor MivoGapField::ruleColor() const {
    return isFocused() ? MivoColors::blueLight : MivoColors::muted;
}

QSize MivoGapField::sizeHint() const {
    return {112, _editor->sizeHint().height() + lift + ruleRoom};
}

void MivoGapField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal rule = isFocused() ? focusedRule : idleRule;
    painter.fillRect(QRectF(0, height() - rule, width(), rule), ruleColor());
    if (!_editor->text().isEmpty() || _hint.isEmpty())
        return;
    // The hint stands where the text would, under the editor, which lets it through.
    MivoTextPainter hint(_hint, gapStyle().withColor(MivoColors::muted), layoutDirection());
    const QSizeF size = hint.layout(width());
    const QRect editor = _editor->geometry();
    hint.paint(painter, QPointF((width() - size.width()) / 2,
                                editor.center().y() - size.height() / 2 + 0.5));
}

void MivoGapField::mousePressEvent(QMouseEvent* event) {
    if (_enabled)
        _editor->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

} // namespace mivo
