#pragma once

#include "screens/lesson/lesson_media_loaders.h"

#include <QWidget>

namespace mivo {

// An example sentence, set apart on a raised card: the sentence in large type (it can be selected
// and copied), its translation and a note under it, and a button that plays it when the example
// has audio.
class ExampleCard : public QWidget {
    Q_OBJECT

public:
    ExampleCard(const QString& text, const QString& translation, const QString& note,
                const QString& assetId, MediaLoader loadMedia, QWidget* parent);
};

} // namespace mivo
