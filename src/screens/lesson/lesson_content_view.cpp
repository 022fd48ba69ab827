/*
 * Turns one lesson content block into a single child widget, chosen by the block's type string.
 * The constructor stores the block, then lets _build read the payload and pass the media loader or
 * the video linker on to the element that needs it. Several types map straight to an element
 * class, while audio clips and plain texts are put together here as cards. The choice is made
 * once, so a different block needs a new view.
 */
#include "screens/lesson/lesson_content_view.h"

#include "l10n/app_strings.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/dialogue.h"
#include "screens/lesson/example_card.h"
#include "screens/lesson/grammar_table.h"
#include "screens/lesson/lesson_audio_button.h"
#include "screens/lesson/lesson_image.h"
#include "screens/lesson/lesson_text_style.h"
#include "screens/lesson/lesson_video.h"
#include "screens/lesson/note_card.h"
#include "screens/lesson/vocabulary_list.h"
#include "services/record_reader.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

namespace {

// Shared by the audio card and the text card, so that both have the same corners.
constexpr qreal cardRadius = 14;
constexpr qreal audioButtonSize = 52;
constexpr int audioGap = 14;

// The rows of a table: each list entry as the text forms of its items; any other entry an
// empty row, which the table fills with empty cells.
QList<QStringList> tableRows(const QJsonArray& rows) {
    QList<QStringList> read;
    read.reserve(rows.size());
    // An unreadable entry keeps its place, so the rows after it do not move up: a list, a number
    // and a list give three rows, the middle one empty.
    for (const QJsonValue& row : rows)
        read.append(row.isArray() ? RecordReader::textForms(row.toArray()) : QStringList());
    return read;
}

} // namespace

LessonContentView::LessonContentView(LessonContentBlock block, MediaLoader loadMedia,
                                     VideoLinker linkVideo, QWidget* parent)
    : QWidget(parent)
    , _block(std::move(block)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // _block is already set here, which _build relies on. The layout has no margins, so the one
    // element fills the view.
    layout->addWidget(_build(std::move(loadMedia), std::move(linkVideo)));
}

// A branch returns as soon as its type matches, so the loader and the linker are moved from at
// most once per call, although several branches move the loader.
QWidget* LessonContentView::_build(MediaLoader loadMedia, VideoLinker linkVideo) {
    // Texts are read strictly (another JSON type is the empty text), lists leniently (another
    // type is no list), so that the block's own accessors, which fail on a wrong type, are not
    // needed here.
    const RecordReader payload(_block.payload());
    const QString& type = _block.type();
    // Holds the payload by reference, so it must not outlive this call; the elements get finished
    // strings instead.
    const auto text = [&](const char* key) { return payload.looseText(key); };

    if (type == QLatin1String("note"))
        return new NoteCard(text("variant"), text("title"), text("text"), this);
    if (type == QLatin1String("vocabulary")) {
        return new VocabularyList(text("title"),
                                  RecordReader::objectItems(payload.looseList("items")),
                                  std::move(loadMedia), this);
    }
    if (type == QLatin1String("dialogue")) {
        return new Dialogue(text("title"), RecordReader::objectItems(payload.looseList("lines")),
                            text("asset_id"), std::move(loadMedia), this);
    }
    if (type == QLatin1String("table")) {
        return new GrammarTable(text("caption"),
                                RecordReader::textForms(payload.looseList("columns")),
                                tableRows(payload.looseList("rows")), this);
    }
    if (type == QLatin1String("example")) {
        return new ExampleCard(text("text"), text("translation"), text("note"), text("asset_id"),
                               std::move(loadMedia), this);
    }
    if (type == QLatin1String("image")) {
        return new LessonImage(text("asset_id"), text("alt_text"), text("caption"),
                               std::move(loadMedia), this);
    }
    // A video takes the linker, not the loader: it is played from an address rather than from
    // bytes fetched beforehand.
    if (type == QLatin1String("video"))
        return new LessonVideo(text("asset_id"), text("caption"), std::move(linkVideo), this);
    if (type == QLatin1String("audio"))
        return _audioCard(text("asset_id"), text("caption"), std::move(loadMedia));
    // "text", "instruction", "transcript" and any type this version does not know.
    return _textCard(text("text"));
}

// The button gets the caption as its subject even when it is empty, while the visible text falls
// back to the "listen" string. That way the fallback is not read out as if it were the clip's
// content.
QWidget* LessonContentView::_audioCard(const QString& assetId, const QString& caption,
                                       MediaLoader loadMedia) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(audioGap);
    // Needs no parent here: adding it to the row makes it a child of the widget the row is laid
    // out on.
    auto* audio = new LessonAudioButton(assetId, std::move(loadMedia), audioButtonSize, nullptr);
    audio->setSubject(caption);
    row->addWidget(audio);
    // Stretch 1 gives the text the width that the button leaves free.
    row->addWidget(new AutoDirectionText(caption.isEmpty()
                                             ? AppStrings::of(this).text(QStringLiteral("listen"))
                                             : caption,
                                         MivoText::body()),
                   1);
    auto* card = new MivoCard(content, this);
    card->setCornerRadius(cardRadius);
    card->setPadding(QMargins(16, 16, 16, 16));
    return card;
}

// Also the end of the line for unknown types. A block without a readable "text" still gives a
// card, with an empty text in it.
QWidget* LessonContentView::_textCard(const QString& text) {
    auto* card =
        new MivoCard(new MivoSelectable(new AutoDirectionText(text, textStyleFor(text))), this);
    card->setCornerRadius(cardRadius);
    return card;
}

} // namespace mivo
