/*
 * Decodes the brand image on the first call and returns that same image afterwards.
 */
#include "ui/mivo_brand.h"

#include <QImageReader>

namespace mivo {

const QImage& mivoBrandImage() {
    static const QImage image = [] {
        QImageReader reader(QStringLiteral(":/assets/brand/lion.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }();
    return image;
}

} // namespace mivo
