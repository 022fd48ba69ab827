#include "app/boot_screen.h"

#include "ui/kit/mivo_spinner.h"
#include "ui/mivo_brand.h"
#include "ui/mivo_colors.h"

#include <QPainter>

namespace mivo {

namespace {

constexpr int brandHeight = 56;
constexpr int spinnerGap = 24;
constexpr int spinnerSize = 24;

const QImage& brand() {
    static const QImage image =
        mivoBrandImage().scaledToHeight(brandHeight, Qt::SmoothTransformation);
    return image;
}

} // namespace

BootScreen::BootScreen(QWidget* parent)
    : QWidget(parent)
    , _spinner(new MivoSpinner(spinnerSize, MivoColors::blueLight, this)) {
    // The keyboard waits here, untold, while the learner's account loads: named as its spinner.
    setAccessibleName(_spinner->accessibleName());
}

int BootScreen::_top() const {
    return (height() - brandHeight - spinnerGap - spinnerSize) / 2;
}

void BootScreen::paintEvent(QPaintEvent*) {
    // On the root's ink: the first frame of a start fills the window once.
    QPainter painter(this);
    const QImage& image = brand();
    painter.drawImage(QPoint((width() - image.width()) / 2, _top()), image);
}

void BootScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _spinner->setGeometry((width() - spinnerSize) / 2, _top() + brandHeight + spinnerGap,
                          spinnerSize, spinnerSize);
}

} // namespace mivo
