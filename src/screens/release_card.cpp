#include "screens/release_card.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace mivo {

namespace {

constexpr int dotDiameter = 6;
constexpr int dotColumn = 14;

// The gold dot before a note line, centred on the line's first line box.
class NoteDot : public QWidget {
public:
    explicit NoteDot(qreal lineHeight) {
        setFixedSize(dotColumn, int(std::ceil(lineHeight)));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::gold);
        const QRectF dot(0, (height() - dotDiameter) / 2.0, dotDiameter, dotDiameter);
        painter.drawEllipse(
            layoutDirection() == Qt::RightToLeft ? dot.translated(width() - dotDiameter, 0) : dot);
    }
};

QString headingOf(const AppStrings& strings, const ReleaseEntry& entry) {
    return strings.text(QStringLiteral("aboutVersionNotes"),
                        {{QStringLiteral("version"), strings.number(entry.version())}});
}

QWidget* contentOf(const QString& heading, const ReleaseEntry& entry, bool large,
                   const QWidget* context) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(large ? 12 : 8);
    auto* title =
        new DirectedText(heading, large ? mivoDisplay(context, 26)
                                        : MivoText::bodyStrong().withColor(MivoColors::muted));
    title->setHeading(true);
    column->addWidget(title);
    const MivoTextStyle lineStyle = large ? MivoText::body() : MivoText::small();
    for (const QString& note : entry.notes()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new NoteDot(lineStyle.lineBoxHeight()), 0, Qt::AlignTop);
        row->addWidget(new DirectedText(note, lineStyle), 1);
        column->addLayout(row);
    }
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    return content;
}

} // namespace

ReleaseCard::ReleaseCard(const AppStrings& strings, ReleaseEntry entry, bool large, QWidget* parent)
    : MivoCard(contentOf(headingOf(strings, entry), entry, large, parent), parent)
    , _entry(std::move(entry))
    , _large(large)
    , _heading(headingOf(strings, _entry)) {
    setFill(MivoColors::surface);
    if (large) {
        setPadding(QMargins(26, 24, 26, 26));
        setCornerRadius(24);
    }
}

} // namespace mivo
