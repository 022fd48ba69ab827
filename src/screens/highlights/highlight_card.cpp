/*
 * Builds the content of a tappable highlight card once, in the constructor, from one annotation: a
 * colour bar, then a column with the optional chapter, the quote and the optional note in its box.
 * The content lets mouse events through, so the card base handles the tap as a whole. The quote
 * becomes the card's label, and chapter and note become its description.
 */
#include "screens/highlights/highlight_card.h"

#include "screens/reader/highlight_editor.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int barWidth = 5;
constexpr int barHeight = 48;
constexpr int noteGlyph = 18;
constexpr qreal noteRadius = 10;

// The highlight's colour as a short rounded bar.
class ColorBar : public QWidget {
public:
    ColorBar(QColor color, QWidget* parent)
        : QWidget(parent)
        , _color(color) {
        setFixedSize(barWidth, barHeight);
    }

    const QColor& color() const { return _color; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        // Half the width as radius, 2.5 px, rounds the ends fully.
        painter.drawRoundedRect(rect(), barWidth / 2.0, barWidth / 2.0);
    }

private:
    QColor _color;
};

// The note under a quote: the note glyph in amber at the start side, the note beside it, on a
// raised fill.
class NoteBox : public QWidget {
public:
    // The text may come without a parent: adding it to this box's layout makes it a child of the
    // box.
    NoteBox(DirectedText* text, QWidget* parent)
        : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        // An empty widget that only holds the glyph's place. The layout puts it at the start side
        // in either direction, and paintEvent draws the icon at its geometry.
        auto* glyph = new QWidget(this);
        glyph->setFixedSize(noteGlyph, noteGlyph);
        _glyph = glyph;
        row->addWidget(glyph, 0, Qt::AlignTop);
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::raised);
        painter.drawRoundedRect(rect(), noteRadius, noteRadius);
        MivoIconPainter::paint(painter, _glyph->geometry(), MivoIcon::note, noteGlyph,
                               MivoColors::gold, layoutDirection());
    }

private:
    QWidget* _glyph = nullptr;
};

// The shared form of chapter, quote and note: text beyond maxLines is cut with an ellipsis, so a
// long quote cannot stretch the card without end.
DirectedText* textOf(const QString& text, const MivoTextStyle& style, int maxLines,
                     QWidget* parent) {
    auto* shown = new DirectedText(text, style, parent);
    shown->setMaxLines(maxLines);
    shown->setEllipsis(true);
    return shown;
}

} // namespace

// The base class needs the content widget when it is constructed, and the body below needs the
// same pointer to fill it; delegating lets one new widget serve both.
HighlightCard::HighlightCard(const BookAnnotation& highlight, QWidget* parent)
    : HighlightCard(highlight, new QWidget, parent) {}

HighlightCard::HighlightCard(const BookAnnotation& highlight, QWidget* content, QWidget* parent)
    : MivoCard(content, parent)
    , _highlight(highlight) {
    const ReadingAnnotation& annotation = highlight.annotation();
    setTappable(true);
    setLabel(annotation.quote());
    setPadding(QMargins(16, 16, 20, 16));

    // The card takes every tap.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    _bar = new ColorBar(highlightColor(annotation.color()), content);
    row->addWidget(_bar, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(8);
    // An empty chapter adds no widget, so it leaves no gap in the column and _chapter stays null.
    // The note below follows the same rule.
    if (!annotation.chapter().isEmpty()) {
        _chapter = textOf(annotation.chapter(), MivoText::caption(), 1, content);
        texts->addWidget(_chapter);
    }
    _quote = textOf(annotation.quote(), MivoText::body().withSize(16), 6, content);
    texts->addWidget(_quote);
    if (!annotation.note().isEmpty()) {
        // No parent yet, since NoteBox takes it over through its layout.
        _note = textOf(annotation.note(), MivoText::small(), 4, nullptr);
        texts->addWidget(new NoteBox(_note, content));
    }
    row->addLayout(texts, 1);
    // Heard after the quote: where it stands and the learner's note.
    QStringList heard;
    // Empty texts are left out, so the joined description has no stray line break; with neither
    // text it is empty.
    for (const QString& text : {annotation.chapter(), annotation.note()}) {
        if (!text.isEmpty())
            heard << text;
    }
    setAccessibleDescription(heard.join(u'\n'));
}

QColor HighlightCard::barColor() const {
    // The cast holds because _bar is set only in the constructor, and to a ColorBar. The member is
    // a plain QWidget pointer because that class is local to this source.
    return static_cast<ColorBar*>(_bar)->color();
}

} // namespace mivo
