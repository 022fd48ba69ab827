/*
 * Draws a row of digit boxes while one invisible line editor, stretched over them, holds the code
 * and the keyboard focus. An edit passes the editor's filter and reaches _changed through
 * textChanged, which restyles the boxes and announces a full code. Changes of focus, error and
 * enabled state meet in _restyle as well. It sets the colour targets, and paintEvent draws the
 * values the animations have at that moment.
 */
#include "ui/kit/mivo_otp_field.h"

#include "l10n/persian_digits.h"
#include "ui/kit/mivo_edit_filter.h"
#include "ui/kit/mivo_latin_digits_formatter.h"
#include "ui/kit/mivo_line_editor.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

namespace mivo {

namespace {

constexpr int boxHeight = 64;
constexpr int boxGap = 8;
constexpr int leastBoxWidth = 44;
constexpr qreal radius = 14;
constexpr qreal borderWidth = 1.5;
constexpr qreal persianTopPadding = 4;
constexpr qreal focusWidth = 2;

// Keeps ASCII digits only; the caret moves back by what went before it.
MivoEditValue digitsOnly(const MivoEditValue& value) {
    // The cursor counts characters of the old text, so each one dropped in front of it takes one
    // off: "a1b2" with the cursor at 3 becomes "12" with the cursor at 1, still just after the 1.
    MivoEditValue kept{QString(), value.cursor};
    for (qsizetype i = 0; i < value.text.size(); ++i) {
        const QChar c = value.text[i];
        if (c >= u'0' && c <= u'9')
            kept.text.append(c);
        else if (i < value.cursor)
            --kept.cursor;
    }
    return kept;
}

} // namespace

MivoOtpField::MivoOtpField(const QString& accessibleLabel, int length, QWidget* parent)
    : QWidget(parent)
    , _length(length)
    , _editor(new MivoLineEditor(MivoText::body().withSize(1), 0, this)) {
    // The editor takes the keys; the boxes show its text. It is fully transparent and the field
    // handles the pointer, so the caret always stays at the end.
    auto* hidden = new QGraphicsOpacityEffect(_editor);
    hidden->setOpacity(0);
    _editor->setGraphicsEffect(hidden);
    _editor->setAttribute(Qt::WA_TransparentForMouseEvents);
    _editor->setAccessibleName(accessibleLabel);
    _editor->setInputMethodHints(Qt::ImhDigitsOnly);
    // The conversion to Latin digits is listed ahead of digitsOnly, which would drop a Persian
    // digit.
    _editor->setFilter(
        MivoEditFilter({MivoLatinDigitsFormatter(), MivoTextFormatter(digitsOnly)}, length));
    _focus.watch(_editor, [this] { _restyle(); });
    setFocusProxy(_editor);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Both lists need an entry for each box before _restyle indexes them.
    for (int i = 0; i < length; ++i) {
        _fills.append(new MivoAnimatedValue(this, QColor(MivoColors::field)));
        _borders.append(new MivoAnimatedValue(this, QColor(MivoColors::line)));
    }
    connect(_editor, &QLineEdit::textChanged, this, &MivoOtpField::_changed);
    _restyle();
}

QString MivoOtpField::text() const {
    return _editor->text();
}

void MivoOtpField::setText(const QString& text) {
    _editor->setText(text);
}

// The error stays until the owner calls this again, as typing does not clear it. Turning it off
// drops the message too.
void MivoOtpField::setError(bool error, const QString& message) {
    _error = error;
    _errorMessage = error ? message : QString();
    if (_editor->accessibleDescription() != _errorMessage)
        _editor->setAccessibleDescription(_errorMessage);
    _restyle();
}

void MivoOtpField::setPersianDigits(bool persian) {
    _persian = persian;
    update();
}

// Only stored: showEvent acts on it at the next show, so a field already in view does not take the
// focus.
void MivoOtpField::setAutofocus(bool autofocus) {
    _autofocus = autofocus;
}

QLineEdit* MivoOtpField::editor() const {
    return _editor;
}

void MivoOtpField::_changed() {
    const QString text = _editor->text();
    // With six boxes, going from 12345 to 123456 emits completed; deleting the 6 and typing it
    // again emits once more, as the shorter text was seen in between. _lastSeen is stored before
    // the signal, so a handler that sets another text is compared with the current code.
    if (text != _lastSeen) {
        _lastSeen = text;
        _restyle();
        if (text.size() == _length)
            emit completed(); // may delete this field: nothing follows
        return;
    }
    update();
}

int MivoOtpField::activeIndex() const {
    if (!_editor->hasFocus())
        return -1;
    // The next box to fill, held to the last one: of six boxes, three digits give 3 and six digits
    // give 5.
    return mivoBound(0, int(_editor->text().size()), _length - 1);
}

QRectF MivoOtpField::boxRect(int index) const {
    // Left to right whatever the direction: codes are read that way.
    const qreal width = (this->width() - boxGap * (_length - 1)) / qreal(_length);
    // At a width of 304, six boxes are (304 - 5 * 8) / 6 = 44 wide and box 2 starts at 2 * 52 =
    // 104.
    return {index * (width + boxGap), 0, width, qreal(boxHeight)};
}

QSize MivoOtpField::sizeHint() const {
    return {_length * leastBoxWidth + (_length - 1) * boxGap, boxHeight};
}

void MivoOtpField::_restyle() {
    const int active = activeIndex();
    for (int i = 0; i < _length; ++i) {
        QColor border = i == active ? MivoColors::blueLight : MivoColors::line;
        QColor fill = isEnabled() ? MivoColors::field : MivoColors::raised;
        // Overrides the active border as well, which is why paintEvent marks the focused box
        // separately.
        if (_error) {
            border = MivoColors::fieldError;
            fill = MivoColors::dangerFill;
        }
        _borders[i]->setTarget(border);
        _fills[i]->setTarget(fill);
    }
    update();
}

void MivoOtpField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = _editor->text();
    const MivoTextStyle style = MivoText::bodyStrong().withSize(22).withLineHeight(1.2);
    for (int i = 0; i < _length; ++i) {
        const QRectF box = boxRect(i);
        // The pen is centred on its path: moving in by half its width, 0.75, keeps the stroke
        // inside the box.
        const qreal inset = borderWidth / 2;
        painter.setPen(QPen(_borders[i]->value<QColor>(), borderWidth));
        painter.setBrush(_fills[i]->value<QColor>());
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset,
                                radius - inset);
        if (_error && i == activeIndex()) {
            // The red border stays: the focus shows as a light ring just inside it.
            const qreal ring = borderWidth + focusWidth / 2;
            // The path runs 1.5 + 1 = 2.5 inside the box, so the ring covers 1.5 to 3.5 and begins
            // where the border ends.
            painter.setPen(QPen(MivoColors::blueLight, focusWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(ring, ring, -ring, -ring), radius - ring,
                                    radius - ring);
        }
        if (i >= text.size())
            continue;
        QString shown(text[i]);
        qreal top = 0;
        if (_persian && text[i] >= u'0' && text[i] <= u'9') {
            shown = persianDigits(shown);
            top = persianTopPadding;
        }
        MivoTextPainter glyph(shown, style, Qt::LeftToRight);
        const QSizeF size = glyph.layout(box.width());
        glyph.paint(painter, QPointF(box.center().x() - size.width() / 2,
                                     box.center().y() - size.height() / 2 + top / 2));
    }
}

void MivoOtpField::mousePressEvent(QMouseEvent* event) {
    if (isEnabled()) {
        _editor->setFocus(Qt::MouseFocusReason);
        // Puts the caret after the last digit without a selection, so the next key appends.
        _editor->end(false);
    }
    event->accept();
}

void MivoOtpField::resizeEvent(QResizeEvent* event) {
    _editor->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void MivoOtpField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is cleared as it is read: hiding and showing the field again leaves the focus
    // alone.
    if (std::exchange(_autofocus, false))
        _editor->setFocus(Qt::OtherFocusReason);
}

void MivoOtpField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        _restyle();
    QWidget::changeEvent(event);
}

} // namespace mivo
