/*
 * Lays filter pills in a row inside a scroll area without scroll bars. A tap only emits chosen();
 * the marks move when the owner calls setSkills with the new selection, which keeps the pills
 * unless the label or the skills changed.
 */
#include "screens/home/skill_filter.h"

#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_filter_chip.h"

#include <QHBoxLayout>
#include <QScrollBar>

namespace mivo {

namespace {

constexpr int chipGap = 8;
constexpr int chipHeight = 36;
// Room around the pills for their focus rings.
constexpr int ringRoom = 6;

} // namespace

SkillFilter::SkillFilter(QWidget* parent)
    : QScrollArea(parent)
    , _row(new QWidget)
    , _layout(new QHBoxLayout(_row)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    _layout->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    _layout->setSpacing(chipGap);
    // The row takes exactly the width its pills ask for and, with widgetResizable off, is not
    // squeezed to the viewport; what does not fit is scrolled to.
    _layout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(_row);
    _row->setAutoFillBackground(false); // setWidget fills it: the page shows through
    setFixedHeight(chipHeight + 2 * ringRoom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SkillFilter::setSkills(const QString& allLabel, const QStringList& skills,
                            const std::optional<QString>& selected) {
    // The empty check covers a first call whose label and skills equal the empty fields: the "all"
    // pill is still made.
    if (allLabel != _allLabel || skills != _skills || _chips.isEmpty()) {
        _allLabel = allLabel;
        _skills = skills;
        for (MivoFilterChip* chip : std::as_const(_chips))
            dropLater(chip); // may be inside its own tap
        _chips.clear();
        QList<std::optional<QString>> choices{std::nullopt};
        for (const QString& skill : skills)
            choices.append(skill);
        for (const std::optional<QString>& choice : choices) {
            auto* chip = new MivoFilterChip(choice.value_or(allLabel), false, _row);
            connect(chip, &MivoPressable::tapped, this, [this, choice] { emit chosen(choice); });
            _layout->addWidget(chip);
            _chips.append(chip);
        }
    }
    // Pill i stands for _skills[i - 1], as pill 0 is "all": with skills A and B, selecting B marks
    // pill 2. A selection that is not among the skills marks none.
    for (qsizetype i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(i == 0 ? !selected : selected == _skills[i - 1]);
}

QList<MivoFilterChip*> SkillFilter::chips() const {
    return _chips;
}

QSize SkillFilter::sizeHint() const {
    return {_row->sizeHint().width(), chipHeight + 2 * ringRoom};
}

QSize SkillFilter::minimumSizeHint() const {
    // No minimum width, so a narrow page can make the area smaller than its pills.
    return {0, chipHeight + 2 * ringRoom};
}

} // namespace mivo
