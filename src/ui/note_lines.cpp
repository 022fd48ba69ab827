/*
 * Builds a widget holding a column of rows, each a small painted dot beside a text. The returned
 * widget has no parent, so the caller must take it over; the dots and texts become its children
 * through the layouts.
 */
#include "ui/note_lines.h"

#include "ui/kit/directed_text.h"
#include "ui/mivo_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

constexpr int dot = 6;

class NoteDot : public QWidget {
public:
    explicit NoteDot(qreal lineHeight) {
        // One line box tall, rounded up, so that with top alignment the dot centres on the first
        // row even when the text wraps. A line height of 22.4 gives 23, and the dot starts at 8.5.
        setFixedSize(dot, int(std::ceil(lineHeight)));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::gold);
        painter.drawEllipse(QRectF(0, (height() - dot) / 2.0, dot, dot));
    }
};

} // namespace

QWidget* noteLines(const QStringList& lines, const MivoTextStyle& style, int rowGap, int dotGap) {
    auto* notes = new QWidget;
    auto* column = new QVBoxLayout(notes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    for (const QString& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(dotGap);
        row->addWidget(new NoteDot(style.lineBoxHeight()), 0, Qt::AlignTop);
        row->addWidget(new DirectedText(line, style), 1);
        column->addLayout(row);
    }
    return notes;
}

} // namespace mivo
