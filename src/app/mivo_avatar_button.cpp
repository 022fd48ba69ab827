/*
 * A fixed-size round button that draws the learner's avatar and schedules a repaint when its
 * initial changes.
 */
#include "app/mivo_avatar_button.h"

#include "ui/kit/mivo_avatar.h"

namespace mivo {

MivoAvatarButton::MivoAvatarButton(QWidget* parent)
    : MivoPressable(parent) {
    setFixedSize(diameter, diameter);
    // Half the side makes the square a circle: 44 gives 22.0.
    setBorderRadius(MivoCorners::all(diameter / 2.0));
}

void MivoAvatarButton::setInitial(std::optional<QString> initial) {
    if (initial == _initial)
        return;
    _initial = std::move(initial);
    update();
}

void MivoAvatarButton::paintContent(QPainter& painter, const MivoPressState&) {
    MivoAvatar::paint(painter, rect(), _initial, this);
}

} // namespace mivo
