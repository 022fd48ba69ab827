/*
 * Shows a short text on a coloured fill, sized by the text and its margins and painted behind the
 * label.
 */
#include "screens/tutor/tutor_status_pill.h"

#include "ui/kit/directed_text.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mivo {

TutorStatusPill::TutorStatusPill(const QString& text, const QColor& background,
                                 const QColor& foreground, QWidget* parent)
    : QWidget(parent)
    , _background(background)
    , _text(new DirectedText(text,
                             MivoText::caption().withWeight(QFont::Bold).withColor(foreground))) {
    _text->setMaxLines(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 3, 12, 3);
    layout->addWidget(_text);
    // Fixed both ways, so a surrounding layout keeps the pill at its size hint and does not
    // stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString TutorStatusPill::text() const {
    return _text->text();
}

void TutorStatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_background);
    // Half the height makes each end a half circle: 24 high gives a radius of 12.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace mivo
