#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace mivo {

// The lines of a dialogue block under a header with the dialogue's audio button (when it has an
// asset) and its title. Every line stands on the same side: a chip with its speaker, when it has
// one, then a bubble with the line's text, which can be selected, and its translation.
class Dialogue : public QWidget {
    Q_OBJECT

public:
    Dialogue(const QString& title, const QList<QJsonObject>& lines, const QString& assetId,
             MediaLoader loadMedia, QWidget* parent);

    // The speakers of the lines in the order they first speak; lines without one are left out.
    static QStringList speakersOf(const QList<QJsonObject>& lines);
};

} // namespace mivo
