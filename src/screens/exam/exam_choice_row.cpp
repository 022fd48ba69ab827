/*
 * Draws one answer option as a card and works out its height from the width it gets.
 * heightForWidth and paintContent share _painter and _textWidth, so the text is measured with the
 * same style and width it is drawn with. The chosen state comes in through setChosen, which passes
 * it to the accessible marks and repaints.
 */
#include "screens/exam/exam_choice_row.h"

#include "screens/exam/exam_direction.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int padX = 16;
constexpr int padY = 14;
constexpr int glyphBox = 24;
constexpr int glyphGap = 12;
// A text up to 28 px high fits this height with its padding; a taller one makes the row grow.
constexpr int minHeight = 56;
constexpr qreal radius = 16;

} // namespace

ExamChoiceRow::ExamChoiceRow(const QString& text, bool multiple, QWidget* parent)
    : MivoPressable(parent)
    , _text(text)
    , _multiple(multiple) {
    setLabel(text);
    setBorderRadius(MivoCorners::all(radius));
    setAccessibleRole(multiple ? QAccessible::CheckBox : QAccessible::RadioButton);
    setCheckedMark(false);
    setSelectedMark(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ExamChoiceRow::setChosen(bool chosen) {
    if (chosen == _chosen)
        return;
    _chosen = chosen;
    setCheckedMark(chosen);
    setSelectedMark(chosen);
    update();
}

void ExamChoiceRow::setInputEnabled(bool enabled) {
    if (enabled == _inputEnabled)
        return;
    // Set before the refresh, because acceptsTaps() answers from this field.
    _inputEnabled = enabled;
    refreshPressState();
}

MivoTextPainter ExamChoiceRow::_painter() const {
    return MivoTextPainter(_text, MivoText::body(), examDirectionOf(_text));
}

// What the paddings, mark and gap leave: 360 px gives 292, and a row narrower than 68 px gives 0
// instead of a negative width.
qreal ExamChoiceRow::_textWidth(int width) const {
    return std::max(0, width - 2 * padX - glyphBox - glyphGap);
}

QSize ExamChoiceRow::sizeHint() const {
    const int width = 360;
    return {width, heightForWidth(width)};
}

QSize ExamChoiceRow::minimumSizeHint() const {
    return {2 * padX + glyphBox + glyphGap + 40, minHeight};
}

// A text 40.2 px high is rounded up to 41 and gives 41 + 28 = 69.
int ExamChoiceRow::heightForWidth(int width) const {
    MivoTextPainter text = _painter();
    const qreal height = text.layout(_textWidth(width)).height();
    return std::max(minHeight, int(std::ceil(height)) + 2 * padY);
}

void ExamChoiceRow::paintContent(QPainter& painter, const MivoPressState& state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The inset is half of the 1.5 px pen, which keeps the chosen border from being cut at the
    // widget's edge.
    const QRectF box = bounds.adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(_chosen ? QPen(MivoColors::blueLight, 1.5) : QPen(MivoColors::divider, 1));
    painter.setBrush(state.active() ? MivoColors::raised : MivoColors::surface);
    painter.drawRoundedRect(box, radius, radius);

    const Qt::LayoutDirection direction = layoutDirection();
    // Measured from the left and then mirrored, so the mark and text change sides with the page's
    // layout, while the text's own direction comes from its script.
    const QRectF glyph = mivoMirrored(
        QRectF(padX, (bounds.height() - glyphBox) / 2, glyphBox, glyphBox), bounds, direction);
    const MivoIcon icon = _multiple ? (_chosen ? MivoIcon::squareCheck : MivoIcon::square)
                                    : (_chosen ? MivoIcon::circleDot : MivoIcon::circle);
    MivoIconPainter::paint(painter, glyph, icon, glyphBox,
                           _chosen ? MivoColors::blueLight : MivoColors::muted);

    const QRectF textBox = mivoMirrored(
        QRectF(padX + glyphBox + glyphGap, padY, _textWidth(width()), bounds.height() - 2 * padY),
        bounds, direction);
    MivoTextPainter text = _painter();
    text.paintIn(painter, textBox, Qt::AlignLeading | Qt::AlignVCenter, direction);
}

} // namespace mivo
