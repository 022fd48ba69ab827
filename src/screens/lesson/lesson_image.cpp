/*
 * Loads one picture while the element is being made and hands the outcome to its picture box. The
 * constructor lays out the box and the optional caption first, then starts the load. That ends in
 * _arrived with the bytes or in a handler that marks the box unavailable.
 */
#include "screens/lesson/lesson_image.h"

#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_picture_box.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QImage>
#include <QVBoxLayout>

namespace mivo {

LessonImage::LessonImage(QString assetId, QString altText, QString caption, MediaLoader loadMedia,
                         QWidget* parent)
    : QWidget(parent)
    , _assetId(std::move(assetId))
    , _altText(std::move(altText))
    , _caption(std::move(caption))
    , _loadMedia(std::move(loadMedia))
    , _box(new LessonPictureBox(_altText, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_box);
    if (!_caption.isEmpty()) {
        layout->addSpacing(8);
        _captionText = new AutoDirectionText(_caption, MivoText::small(), std::nullopt, this);
        layout->addWidget(_captionText);
    }

    // One request in the element's life; no retry.
    if (!_loadMedia) {
        _box->setUnavailable();
        return;
    }
    QCoro::Task<QByteArray> load;
    // The loader can throw before it has returned a task, where the error handler given to runFor
    // cannot catch it, so the call itself is guarded too.
    try {
        load = _loadMedia(_assetId);
    } catch (...) {
        _box->setUnavailable();
        return;
    }
    runFor(
        this, std::move(load), [](LessonImage& image, QByteArray bytes) { image._arrived(bytes); },
        [](LessonImage& image, std::exception_ptr) { image._box->setUnavailable(); });
}

void LessonImage::_arrived(const QByteArray& bytes) {
    // Bytes that are no picture show as unavailable too.
    _box->setPicture(QImage::fromData(bytes));
}

} // namespace mivo
