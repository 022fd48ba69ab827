#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

namespace mivo {

// The words of a vocabulary block: the title, when there is one, then one card per item with its
// term (and pronunciation), translation, example and the example's translation, and a button that
// plays the item's audio when it has one and there is a media loader.
class VocabularyList : public QWidget {
    Q_OBJECT

public:
    VocabularyList(const QString& title, const QList<QJsonObject>& items, MediaLoader loadMedia,
                   QWidget* parent);
};

} // namespace mivo
