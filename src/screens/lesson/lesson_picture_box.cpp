/*
 * Draws a lesson picture or its placeholder, driven by one phase value. The setters keep phase,
 * picture and spinner in step, then ask for both a new layout and a repaint, because the height
 * depends on the phase. The spinner is a child widget centred by hand on every resize; the rest is
 * painted directly.
 */
#include "screens/lesson/lesson_picture_box.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_spinner.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_icon_painter.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace mivo {

namespace {

constexpr int glyphSize = 28;

// Reports the box to screen readers with the graphic role; the name is the accessible name set on
// the widget.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic) {}
};

} // namespace

LessonPictureBox::LessonPictureBox(const QString& altText, QWidget* parent)
    : QWidget(parent)
    , _spinner(new MivoSpinner(glyphSize, MivoColors::blueLight, this)) {
    installAccessibleNode<LessonPictureBox, PictureAccessible>();
    setAccessibleName(altText);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With this flag a layout asks heightForWidth for the width it really gives, instead of taking
    // the height from the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _placeSpinner();
}

void LessonPictureBox::setLoading() {
    _phase = Phase::loading;
    _picture = QImage();
    _spinner->show();
    updateGeometry();
    update();
}

void LessonPictureBox::setUnavailable() {
    _phase = Phase::unavailable;
    _picture = QImage();
    _spinner->hide();
    updateGeometry();
    update();
}

void LessonPictureBox::setPicture(QImage picture) {
    // A null image has width 0, by which heightForWidth would divide, so it must not reach the
    // shown phase.
    if (picture.isNull()) {
        setUnavailable();
        return;
    }
    _phase = Phase::shown;
    _picture = std::move(picture);
    _spinner->hide();
    updateGeometry();
    update();
}

int LessonPictureBox::heightForWidth(int width) const {
    if (_phase != Phase::shown)
        return placeholderHeight;
    // A 400 by 300 picture at width 200 gives 150. A very flat one, 2000 by 1 at width 100, rounds
    // to 0 and is raised to 1.
    return qMax(1, qRound(qreal(width) * _picture.height() / _picture.width()));
}

QSize LessonPictureBox::sizeHint() const {
    // Without a picture the hint is 320 by the placeholder height of 180.
    const int width = _phase == Phase::shown ? _picture.width() : 320;
    return {width, heightForWidth(width)};
}

void LessonPictureBox::resizeEvent(QResizeEvent*) {
    _placeSpinner();
}

void LessonPictureBox::_placeSpinner() {
    const QSize size = _spinner->sizeHint();
    _spinner->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void LessonPictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Set before either branch draws, so the picture and the placeholder get the same rounded
    // corners.
    painter.setClipPath(box);
    if (_phase == Phase::shown) {
        // Contained: the whole picture, centred, whatever height the layout gave.
        const QSizeF size =
            QSizeF(_picture.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
        // A 400 by 200 picture in a 300 by 300 box is scaled to 300 by 150 and starts 75 below the
        // top.
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                            size);
        painter.drawImage(target, _picture);
        return;
    }
    painter.fillRect(rect(), MivoColors::surface);
    // While loading, the background is enough: the spinner is a child and paints itself on top.
    if (_phase == Phase::unavailable) {
        const QRectF glyph(QPointF((width() - glyphSize) / 2.0, (height() - glyphSize) / 2.0),
                           QSizeF(glyphSize, glyphSize));
        MivoIconPainter::paint(painter, glyph, MivoIcon::cloudOff, glyphSize, MivoColors::muted,
                               layoutDirection());
    }
}

} // namespace mivo
