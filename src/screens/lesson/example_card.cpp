/*
 * Builds an example card in its constructor, from the inside out: a column of texts, a row that
 * adds the audio button, and the card around both. Translation, note and button are made only when
 * their text or asset id is not empty, so a missing one leaves no gap. The strings are not kept,
 * so a changed example needs a new widget.
 */
#include "screens/lesson/example_card.h"

#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/lesson_text_style.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int padding = 18;
constexpr int lineGap = 4;
constexpr int buttonGap = 12;
constexpr qreal buttonSize = 40;

} // namespace

ExampleCard::ExampleCard(const QString& text, const QString& translation, const QString& note,
                         const QString& assetId, MediaLoader loadMedia, QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(buttonGap);

    // The texts have a column of their own so that the button stands beside all of them, not just
    // beside the sentence.
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    column->addWidget(new MivoSelectable(new AutoDirectionText(text, textStyleFor(text, 24, 19))));
    if (!translation.isEmpty())
        column->addWidget(
            new AutoDirectionText(translation, MivoText::body().withColor(MivoColors::muted)));
    if (!note.isEmpty())
        column->addWidget(new AutoDirectionText(note, MivoText::small()));
    // The stretch of 1 lets the texts take the width that the button leaves and keeps the button
    // at the end side.
    row->addLayout(column, 1);
    // Shown without a loader too, in its disabled look.
    if (!assetId.isEmpty()) {
        auto* audio = new LessonAudioButton(assetId, std::move(loadMedia), buttonSize, nullptr);
        // The button's subject is the sentence itself.
        audio->setSubject(text);
        row->addWidget(audio);
    }

    auto* card = new MivoCard(content);
    card->setFill(MivoColors::raised);
    card->setCornerRadius(14);
    card->setPadding(QMargins(padding, padding, padding, padding));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

} // namespace mivo
