/*
 * Builds a lesson's note in one go from its variant string, title and text. The variant is first
 * turned into a look of glyph, accent and label, and that one look then colours the card's bar,
 * the icon and the heading. The heading is made before the icon, because the icon takes its height
 * from it.
 */
#include "screens/lesson/note_card.h"

#include "l10n/app_strings.h"
#include "screens/lesson/auto_direction_text.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

constexpr qreal iconSize = 20;
constexpr int iconGap = 10;
constexpr int headingGap = 4;

// The variant's glyph, as high as the heading's first line so that the two stand level.
class NoteIcon : public QWidget {
public:
    NoteIcon(MivoIcon icon, QColor color, int lineHeight)
        : _icon(icon)
        , _color(color) {
        // Never lower than the glyph: a line height of 27 gives a widget of 20 by 27, one of 18
        // still gives 20 by 20.
        setFixedSize(int(iconSize), std::max(lineHeight, int(iconSize)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        MivoIconPainter::paint(painter, QRectF(rect()), _icon, iconSize, _color, layoutDirection());
    }

private:
    MivoIcon _icon;
    QColor _color;
};

} // namespace

NoteLook NoteLook::of(const QString& variant, const AppStrings& strings) {
    if (variant == QLatin1String("tip"))
        return {MivoIcon::bulb, MivoColors::gold, strings.text(QStringLiteral("noteTip"))};
    if (variant == QLatin1String("warning"))
        return {MivoIcon::alertCircle, MivoColors::danger,
                strings.text(QStringLiteral("noteWarning"))};
    if (variant == QLatin1String("culture"))
        return {MivoIcon::world, MivoColors::teal, strings.text(QStringLiteral("noteCulture"))};
    if (variant == QLatin1String("grammar"))
        return {MivoIcon::alignLeft, MivoColors::blueLight,
                strings.text(QStringLiteral("noteGrammar"))};
    // The comparisons above are exact, so "Tip" with a capital ends here too.
    return {MivoIcon::infoCircle, MivoColors::blueLight, strings.text(QStringLiteral("noteNote"))};
}

NoteCard::NoteCard(const QString& variant, const QString& title, const QString& text,
                   QWidget* parent)
    : AccentBarCard(QColor(), parent)
    , _look(NoteLook::of(variant, AppStrings::of(this))) {
    // The base class is built before _look exists, so it starts with an invalid colour and gets
    // the real accent only here.
    setAccent(_look.accent);
    const MivoTextStyle headingStyle =
        MivoText::bodyStrong().withColor(_look.accent).withLineHeight(1.5);

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(iconGap);
    // A title replaces the label alone: a "warning" with its own title keeps the warning's glyph
    // and accent.
    auto* heading = new AutoDirectionText(title.isEmpty() ? _look.label : title, headingStyle);
    // As high as one line of the heading, room for tall glyphs included.
    row->addWidget(new NoteIcon(_look.icon, _look.accent, heading->minimumSizeHint().height()), 0,
                   Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headingGap);
    column->addWidget(heading);
    column->addWidget(new MivoSelectable(
        new AutoDirectionText(text, MivoText::body().withSize(15).withLineHeight(1.75))));
    // The column takes the spare width; the icon keeps its fixed one.
    row->addLayout(column, 1);
    setChild(content);
}

} // namespace mivo
