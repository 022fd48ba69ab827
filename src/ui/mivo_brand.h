#pragma once

#include <QImage>

namespace mivo {

// The brand image, the lion's head, read once. It is read as PNG straight away: asking the image
// format plugins first would load every one of them, which start-up does not need.
const QImage& mivoBrandImage();

} // namespace mivo
