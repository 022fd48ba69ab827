/*
 * Puts a heading and an optional action in one row. The heading has the only stretch, so it takes
 * the width the action leaves, and a tap on the action comes out as actionTapped().
 */
#include "ui/kit/home_section_title.h"

#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int below = 12;
constexpr qreal actionPadding = 4;
constexpr qreal actionRadius = 8;

// The action: its label with 4 px around it.
class SectionAction : public MivoPressable {
public:
    explicit SectionAction(const QString& label) {
        setLabel(label);
        setBorderRadius(MivoCorners::all(actionRadius));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // The colour has no bearing on the size, so any would do here. A label 50.3 wide gives
        // 58.3 with its padding, rounded up to 59.
        return QSize(int(std::ceil(_row(MivoColors::text).naturalWidth() + 2 * actionPadding)),
                     int(std::ceil(_style().lineBoxHeight() + 2 * actionPadding)));
    }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        _row(state.hovered ? MivoColors::text : MivoColors::blueLight)
            .paint(painter, QRectF(rect()).adjusted(actionPadding, 0, -actionPadding, 0),
                   Qt::AlignHCenter);
    }

private:
    // Shared by the size hint and the drawing, so that the height reserved fits the font painted.
    static MivoTextStyle _style() { return MivoText::small().withWeight(QFont::DemiBold); }
    MivoLabelRow _row(const QColor& color) const {
        return MivoLabelRow(label(), _style().withColor(color), layoutDirection());
    }
};

} // namespace

HomeSectionTitle::HomeSectionTitle(const QString& title, const std::optional<QString>& actionLabel,
                                   QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    // The space below is a margin of this widget, so it counts in its height and the parent layout
    // need not add it.
    row->setContentsMargins(0, 0, 0, below);
    row->setSpacing(0);
    auto* heading = new DirectedText(title, MivoText::heading().withSize(18));
    heading->setHeading(true);
    row->addWidget(heading, 1);
    // Only a missing label leaves the action out, and action() then returns null; an empty string
    // would still make one.
    if (actionLabel) {
        _action = new SectionAction(*actionLabel);
        // Heard one by one, every section's "See all" would read the same: each says its section.
        _action->setAccessibleDescription(title);
        connect(_action, &MivoPressable::tapped, this, &HomeSectionTitle::actionTapped);
        // The action was made without a parent; adding it to the row gives it to this widget,
        // which deletes it.
        row->addWidget(_action);
    }
}

} // namespace mivo
