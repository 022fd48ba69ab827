/*
 * Shows a wrapped text whose height follows its width, and gives it to screen readers as static
 * text. Measuring and painting both go through _painter(), so they use the same text, style,
 * direction and line limit. Setters store the value first, then ask for a new layout and a
 * repaint.
 */
#include "screens/exam/exam_text.h"

#include "screens/exam/exam_direction.h"
#include "ui/kit/accessible_node.h"
#include "ui/mivo_text_painter.h"

#include <QAccessibleWidget>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

class ExamTextAccessible : public QAccessibleWidget {
public:
    explicit ExamTextAccessible(ExamText* text)
        : QAccessibleWidget(text, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // Read from the widget on each request, so it cannot lag behind setText().
        if (kind == QAccessible::Name)
            return static_cast<const ExamText*>(object())->text();
        return QAccessibleWidget::text(kind);
    }
};

} // namespace

ExamText::ExamText(const QString& text, const MivoTextStyle& style, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _style(style) {
    installAccessibleNode<ExamText, ExamTextAccessible>();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts would not ask heightForWidth() and wrapped lines could be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ExamText::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    // Sent after _text has changed, since a listener may ask for the name at once.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    updateGeometry();
    update();
}

void ExamText::setMaxLines(int maxLines) {
    _maxLines = maxLines;
    updateGeometry();
    update();
}

Qt::LayoutDirection ExamText::textDirection() const {
    // Until setTextDirection() is called, the direction follows the text and can change with it.
    return _direction.value_or(examDirectionOf(_text));
}

void ExamText::setTextDirection(Qt::LayoutDirection direction) {
    _direction = direction;
    updateGeometry();
    update();
}

MivoTextPainter ExamText::_painter() const {
    MivoTextPainter painter(_text, _style, textDirection());
    painter.setMaxLines(_maxLines);
    painter.setEllipsis(_maxLines > 0);
    return painter;
}

QSize ExamText::sizeHint() const {
    MivoTextPainter painter = _painter();
    // Rounded up, as 100.2 cut to 100 could force an extra line break.
    const int width = int(std::ceil(painter.naturalWidth()));
    return {width, heightForWidth(width)};
}

QSize ExamText::minimumSizeHint() const {
    return {0, int(std::ceil(_style.lineBoxHeight()))};
}

int ExamText::heightForWidth(int width) const {
    MivoTextPainter painter = _painter();
    return int(std::ceil(painter.layout(width).height()));
}

void ExamText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    MivoTextPainter text = _painter();
    text.paintIn(painter, rect(), Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
}

} // namespace mivo
