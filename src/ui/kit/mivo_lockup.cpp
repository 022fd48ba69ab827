/*
 * Draws an image and a one-line title side by side, both sized from one height. The size hint and
 * the painting work from the same image size, gap and title style, so a change to one must be made
 * in the other.
 */
#include "ui/kit/mivo_lockup.h"

#include "ui/mivo_brand.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr int gap = 12;
constexpr qreal titleShare = 0.42;

} // namespace

MivoLockup::MivoLockup(const QString& title, int height, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _height(height) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MivoLockup::setTitle(const QString& title) {
    if (title == _title)
        return;
    _title = title;
    // The size policy is fixed, so the widget gets its new width only when the layout asks for the
    // hint again.
    updateGeometry();
    update();
}

MivoTextStyle MivoLockup::_titleStyle() const {
    return mivoDisplay(this, titleShare * _height).withLineHeight(1.1);
}

QSizeF MivoLockup::_imageSize() const {
    const QImage& image = mivoBrandImage();
    // Without an image a square is kept free; otherwise the width follows the proportions, so a
    // 200 by 100 image at height 40 is 80 wide.
    if (image.isNull())
        return {qreal(_height), qreal(_height)};
    return {_height * qreal(image.width()) / image.height(), qreal(_height)};
}

QSize MivoLockup::sizeHint() const {
    const qreal title = MivoTextPainter(_title, _titleStyle(), layoutDirection()).naturalWidth();
    // Rounded up so that the title keeps its last fraction of a pixel: 40 + 12 + 57.3 gives 110.
    return {int(std::ceil(_imageSize().width() + gap + title)), _height};
}

void MivoLockup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF image = _imageSize();
    const QRectF imageBox =
        mivoPlaced(rect(), image, Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
    painter.drawImage(imageBox, mivoBrandImage());
    // The box is worked out from the left, then mirrored for the direction; its width stops at 0
    // when the widget is narrower than image and gap.
    const QRectF titleBox = mivoMirrored(
        QRectF(image.width() + gap, 0, std::max<qreal>(0, width() - image.width() - gap), height()),
        rect(), layoutDirection());
    MivoTextPainter text(_title, _titleStyle(), layoutDirection());
    text.setMaxLines(1);
    const QSizeF laid = text.layout(titleBox.width());
    text.paint(painter,
               mivoPlaced(titleBox, laid, Qt::AlignLeading | Qt::AlignVCenter, layoutDirection())
                   .topLeft());
}

} // namespace mivo
