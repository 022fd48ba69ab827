/*
 * Builds the whole dialogue in its constructor: a header row, then one row for each line. The
 * speakers are collected from all lines first, so that each chip can be given its speaker's place
 * in that list. The texts are read from the JSON objects by field, and bubble turns one line into
 * a card. The lines themselves are not kept: a changed dialogue needs a new widget.
 */
#include "screens/lesson/dialogue.h"

#include "l10n/app_strings.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/lesson_text_style.h"
#include "screens/lesson/speaker_chip.h"
#include "services/record_reader.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int lineGap = 10;
constexpr int headerGap = 12;
constexpr int chipGap = 10;
constexpr int translationGap = 2;
constexpr qreal buttonSize = 40;

// A missing key reaches textForm as an undefined value. Speaker and translation are left out of
// the row when the result is empty.
QString field(const QJsonObject& line, const char* key) {
    return RecordReader::textForm(line.value(QLatin1String(key)));
}

// The card is returned without a parent, so the caller has to put it in a layout.
QWidget* bubble(const QJsonObject& line) {
    const QString text = field(line, "text");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(translationGap);
    column->addWidget(new MivoSelectable(new AutoDirectionText(text, textStyleFor(text, 18, 16))));
    const QString translation = field(line, "translation");
    if (!translation.isEmpty())
        column->addWidget(new AutoDirectionText(translation, MivoText::small()));
    auto* card = new MivoCard(content);
    card->setCornerRadius(14);
    card->setPadding(QMargins(16, 12, 16, 12));
    return card;
}

} // namespace

QStringList Dialogue::speakersOf(const QList<QJsonObject>& lines) {
    QStringList speakers;
    for (const QJsonObject& line : lines) {
        const QString speaker = field(line, "speaker");
        // Lines spoken by A, B, A give [A, B].
        if (!speaker.isEmpty() && !speakers.contains(speaker))
            speakers.append(speaker);
    }
    return speakers;
}

Dialogue::Dialogue(const QString& title, const QList<QJsonObject>& lines, const QString& assetId,
                   MediaLoader loadMedia, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);

    auto* header = new QHBoxLayout;
    header->setSpacing(headerGap);
    const QString heading =
        title.isEmpty() ? AppStrings::of(this).text(QStringLiteral("dialogue")) : title;
    // The dialogue's own button stays without a loader, in its disabled look.
    if (!assetId.isEmpty()) {
        auto* audio = new LessonAudioButton(assetId, std::move(loadMedia), buttonSize, nullptr);
        audio->setSubject(heading);
        header->addWidget(audio);
    }
    // The stretch of 1 gives the heading all the width the button leaves.
    header->addWidget(new AutoDirectionText(heading, MivoText::heading().withSize(18)), 1);
    column->addLayout(header);

    const QStringList speakers = speakersOf(lines);
    for (const QJsonObject& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(chipGap);
        const QString speaker = field(line, "speaker");
        // The speaker is always found, since the list was made from these same lines with the same
        // field call. For A, B, A the chips get 0, 1, 0, so a returning speaker keeps the same
        // number.
        if (!speaker.isEmpty())
            row->addWidget(new SpeakerChip(speaker, int(speakers.indexOf(speaker))), 0,
                           Qt::AlignTop);
        row->addWidget(bubble(line), 1, Qt::AlignTop);
        column->addLayout(row);
    }
}

} // namespace mivo
