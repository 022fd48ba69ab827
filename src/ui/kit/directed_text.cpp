#include "ui/kit/directed_text.h"

#include "ui/mivo_text_painter.h"

#include <QPainter>

#include <cmath>

namespace mivo {

DirectedText::DirectedText(const QString& text, const MivoTextStyle& style, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _style(style) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DirectedText::setText(const QString& text) {
    _text = text;
    updateGeometry();
    update();
}

void DirectedText::setMaxLines(int maxLines) {
    _maxLines = maxLines;
    updateGeometry();
    update();
}

void DirectedText::setEllipsis(bool ellipsis) {
    _ellipsis = ellipsis;
    update();
}

MivoTextPainter DirectedText::_painter() const {
    MivoTextPainter painter = MivoTextPainter::directed(_text, _style);
    painter.setMaxLines(_maxLines);
    painter.setEllipsis(_ellipsis);
    return painter;
}

QSize DirectedText::sizeHint() const {
    MivoTextPainter painter = _painter();
    const int width = int(painter.naturalWidth());
    return {width, heightForWidth(width)};
}

QSize DirectedText::minimumSizeHint() const {
    const QMarginsF overflow = _painter().overflow();
    return {0, int(std::ceil(_style.lineBoxHeight() + overflow.top() + overflow.bottom()))};
}

int DirectedText::heightForWidth(int width) const {
    // Tall glyphs get room beyond their line boxes, since a widget cannot paint outside itself.
    MivoTextPainter painter = _painter();
    const qreal height = painter.layout(width).height();
    const QMarginsF overflow = painter.overflow();
    return int(std::ceil(height + overflow.top() + overflow.bottom()));
}

void DirectedText::paintEvent(QPaintEvent*) {
    MivoTextPainter text = _painter();
    const QRectF box = QRectF(rect()).marginsRemoved(text.overflow());
    QPainter painter(this);
    text.paintIn(painter, box, Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
}

} // namespace mivo
