/*
 * Turns the JSON items of a vocabulary block into a column of cards, built once in the
 * constructor. Each item's fields are read as text through one helper, and an empty text decides
 * which optional lines are left out. The term's line also watches the layout direction, since its
 * order depends on both the term's script and the surroundings.
 */
#include "screens/lesson/vocabulary_list.h"

#include "models/text_direction.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_audio_button.h"
#include "services/record_reader.h"
#include "ui/kit/mivo_card.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QBoxLayout>
#include <QEvent>

namespace mivo {

namespace {

constexpr int itemGap = 10;
constexpr int lineGap = 4;
constexpr int pronunciationGap = 8;
constexpr int buttonGap = 12;
constexpr qreal buttonSize = 40;

// Callers take an empty result to mean that the item has no such field.
QString field(const QJsonObject& item, const char* key) {
    return RecordReader::textForm(item.value(QLatin1String(key)));
}

// The term with its pronunciation beside it, standing on one baseline-ish bottom line and laid
// out in the direction of the term's own script, whatever the surrounding direction.
class TermLine : public QWidget {
public:
    TermLine(const QString& term, const QString& pronunciation)
        : _term(term)
        , _box(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        _box->setContentsMargins(0, 0, 0, 0);
        _box->setSpacing(pronunciationGap);
        _box->addWidget(new AutoDirectionText(term, mivoTarget(22)), 0, Qt::AlignBottom);
        if (!pronunciation.isEmpty()) {
            _box->addWidget(
                new AutoDirectionText(QLatin1Char('[') + pronunciation + QLatin1Char(']'),
                                      MivoText::small()),
                0, Qt::AlignBottom);
        }
        // Takes the spare width, so that the pronunciation stays next to the term instead of
        // drifting to the far side.
        _box->addStretch(1);
        // The line has no parent yet and so sees a default direction; if its later parent runs the
        // other way, changeEvent calls this again.
        _follow();
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            _follow();
        QWidget::changeEvent(event);
    }

private:
    // A horizontal box runs from the start side of the surrounding direction; it is turned
    // round when the term runs the other way.
    void _follow() {
        // Qt mirrors a LeftToRight box in a right-to-left widget, so equal directions need no
        // turn. An Arabic term on an English page gets RightToLeft and starts at the right; an
        // English term on an Arabic page gets RightToLeft too, which Qt mirrors, so it starts at
        // the left.
        const Qt::LayoutDirection own = textDirectionOf(_term, layoutDirection());
        _box->setDirection(own == layoutDirection() ? QBoxLayout::LeftToRight
                                                    : QBoxLayout::RightToLeft);
    }

    QString _term;
    QBoxLayout* _box;
};

QWidget* itemCard(const QJsonObject& item, const MediaLoader& loadMedia) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(buttonGap);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    // The term and the translation get their lines even when empty; only the pronunciation and the
    // two example lines are optional.
    column->addWidget(new TermLine(field(item, "term"), field(item, "pronunciation")));
    column->addWidget(new AutoDirectionText(field(item, "translation"),
                                            MivoText::body().withColor(MivoColors::muted)));
    const QString example = field(item, "example");
    if (!example.isEmpty())
        column->addWidget(new AutoDirectionText(example, mivoTarget(15, MivoColors::muted)));
    // Tested apart from the example, so a translation shows even when the example itself is empty.
    const QString exampleTranslation = field(item, "example_translation");
    if (!exampleTranslation.isEmpty())
        column->addWidget(new AutoDirectionText(exampleTranslation, MivoText::small()));
    row->addLayout(column, 1);

    const QString assetId = field(item, "asset_id");
    if (!assetId.isEmpty() && loadMedia) {
        auto* audio = new LessonAudioButton(assetId, loadMedia, buttonSize, nullptr);
        audio->setSubject(field(item, "term"));
        row->addWidget(audio);
    }

    // The card is returned without a parent; the list's layout gives it one when it is added.
    auto* card = new MivoCard(content);
    card->setCornerRadius(14);
    card->setPadding(QMargins(16, 14, 16, 14));
    return card;
}

} // namespace

VocabularyList::VocabularyList(const QString& title, const QList<QJsonObject>& items,
                               MediaLoader loadMedia, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(itemGap);
    if (!title.isEmpty())
        column->addWidget(new AutoDirectionText(title, MivoText::heading().withSize(18)));
    for (const QJsonObject& item : items)
        column->addWidget(itemCard(item, loadMedia));
}

} // namespace mivo
