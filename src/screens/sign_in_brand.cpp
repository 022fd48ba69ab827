/*
 * Shows short phrases in five languages in turn, each on a coloured card with a translation and
 * word glosses, next to chips for choosing a language. PhraseHost holds the position in a fixed
 * order; a timer step or a picked language moves it and emits moved, on which the owning widget
 * hands the new pair to the card and the language to the chips. A pick travels the other way, from
 * the chips' selected signal to the host, so the card follows the host and not the chip.
 * BrandField arranges these parts for a wide window, PhoneHero for a narrow one, where they also
 * fade with the height. Languages are passed around as indexes into languageCodes(), which the
 * phrase table and the lesson counts rely on.
 */
#include "screens/sign_in_brand.h"

#include "app/mivo_links.h"
#include "app/mivo_nav.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_lockup.h"
#include "ui/mivo_animated_value.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"
#include "ui/mivo_wrap_layout.h"
#include "ui/motion.h"
#include "ui/widget_task.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace mivo::signin {

namespace {

// U+200C joins the two parts of «کم‌کم» without a link.
const QList<Phrase>& phrases() {
    // Rows are found by position: four to a language, languages in the order of languageCodes(),
    // and within a language the meanings in the order of translation(). A row out of place pairs a
    // phrase with the wrong colour or translation. A word holds its text, the Persian gloss and
    // the English gloss; an empty English gloss drops the word from the glosses of a non-Persian
    // interface.
    static const QList<Phrase> table{
        // sv
        {"Lite varje dag.",
         {{"Lite", "کمی", "a little"}, {"varje", "هر", "every"}, {"dag", "روز", "day"}}},
        {"Hej, jag heter Sara.",
         {{"Hej", "سلام", "hello"},
          {"jag", "من", "I"},
          {"heter", "نامم", "am called"},
          {"Sara", "سارا", "Sara"}}},
        {"Tack så mycket.", {{"Tack", "ممنون", "thanks"}, {"så mycket", "خیلی", "so much"}}},
        {"En kaffe, tack.",
         {{"En", "یک", "a"}, {"kaffe", "قهوه", "coffee"}, {"tack", "لطفاً", "please"}}},
        // no
        {"Litt hver dag.",
         {{"Litt", "کمی", "a little"}, {"hver", "هر", "every"}, {"dag", "روز", "day"}}},
        {"Hei, jeg heter Sara.",
         {{"Hei", "سلام", "hello"},
          {"jeg", "من", "I"},
          {"heter", "نامم", "am called"},
          {"Sara", "سارا", "Sara"}}},
        {"Tusen takk.", {{"Tusen", "هزار", "thousand"}, {"takk", "ممنون", "thanks"}}},
        {"En kaffe, takk.",
         {{"En", "یک", "a"}, {"kaffe", "قهوه", "coffee"}, {"takk", "لطفاً", "please"}}},
        // en
        {"A little every day.", {{"A little", "کمی", ""}, {"every", "هر", ""}, {"day", "روز", ""}}},
        {"Hi, my name is Sara.",
         {{"Hi", "سلام", ""}, {"my name is", "نام من", ""}, {"Sara", "سارا", ""}}},
        {"Thank you very much.", {{"Thank you", "ممنون", ""}, {"very much", "خیلی", ""}}},
        {"A coffee, please.", {{"A coffee", "یک قهوه", ""}, {"please", "لطفاً", ""}}},
        // de
        {"Jeden Tag ein bisschen.",
         {{"Jeden", "هر", "every"}, {"Tag", "روز", "day"}, {"ein bisschen", "کمی", "a little"}}},
        {"Hallo, ich heiße Sara.",
         {{"Hallo", "سلام", "hello"},
          {"ich", "من", "I"},
          {"heiße", "نامم", "am called"},
          {"Sara", "سارا", "Sara"}}},
        {"Vielen Dank.", {{"Vielen", "خیلی", "many"}, {"Dank", "تشکر", "thanks"}}},
        {"Einen Kaffee, bitte.",
         {{"Einen", "یک", "a"}, {"Kaffee", "قهوه", "coffee"}, {"bitte", "لطفاً", "please"}}},
        // ko
        {"매일 조금씩.",
         {{"매일", "هر روز", "every day"}, {"조금씩", "کم\u200cکم", "little by little"}}},
        {"안녕하세요, 저는 사라입니다.",
         {{"안녕하세요", "سلام", "hello"},
          {"저는", "من", "I"},
          {"사라입니다", "سارا هستم", "am Sara"}}},
        {"정말 감사합니다.", {{"정말", "واقعاً", "really"}, {"감사합니다", "ممنونم", "thank you"}}},
        {"커피 한 잔 주세요.",
         {{"커피", "قهوه", "coffee"},
          {"한 잔", "یک فنجان", "one cup"},
          {"주세요", "لطفاً بدهید", "please give"}}},
    };
    return table;
}

// The phrase's size and its two-line limit.
constexpr int phraseFloor = 28;
// Distance between line tops as a multiple of the size: at size 50 the lines are 51 apart,
// whatever height the font itself reports.
constexpr qreal phraseLineHeight = 1.02;

// The letter spacing grows with the size, -1.5 at size 50, so a phrase has to be measured with the
// font of the very size it is drawn in.
QFont phraseFont(int size) {
    QFont font = mivoTarget(size).font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.03 * size);
    return font;
}

// The phrase laid out left to right in the width; gives whether no line is cut at two lines.
struct PhraseLayout {
    // Kept after measuring, so the object that tested the fit can also draw the phrase.
    QTextLayout layout;
    bool fits = true;
    // Counts the lines kept, at most two, times the pitch.
    qreal height = 0;
    qreal width = 0;

    PhraseLayout(const QString& text, int size, qreal maxWidth)
        : layout(text, phraseFont(size)) {
        // Set before the lines are made, as it decides how they break. The direction is fixed
        // because a Persian interface would otherwise lay the phrase out from the right.
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        const qreal pitch = size * phraseLineHeight;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            // Lines are made until the text is used up, but from the third on they are moved far
            // outside the card, where drawing can't show them. The height still counts two, so at
            // the smallest size a long phrase appears cut instead of running into the translation.
            if (lines == 2) {
                fits = false; // a third line: the rest is cut
                line.setLineWidth(0);
                line.setPosition(QPointF(0, -10000));
                continue;
            }
            // Word wrap doesn't break inside a word, so a long one sticks out of its line. The
            // half pixel allows for rounding in the measured width.
            if (line.naturalTextWidth() > maxWidth + 0.5)
                fits = false; // a word wider than the card
            // Centres the font's line in its pitch. At size 50 with a font line of 60, the first
            // line starts at (51 - 60) / 2 = -4.5 and the second at 46.5.
            line.setPosition(QPointF(0, lines * pitch + (pitch - line.height()) / 2));
            width = std::max(width, line.naturalTextWidth());
            ++lines;
        }
        layout.endLayout();
        height = lines * pitch;
    }
};

// The names by language index, built once. They serve as the keys into the lesson counts, so the
// counts must use the same spelling. A language without a name keeps its place with an empty
// string, which holds the later indexes in line.
const QStringList& nativeNames() {
    static const QStringList names = [] {
        QStringList list;
        for (int language = 0; language < languageCount; ++language)
            list.append(lookOf(language).name().value_or(QString()));
        return list;
    }();
    return names;
}

} // namespace

// The position of a code here is the language number used throughout. Reordering it means
// reordering the phrase table too.
const QStringList& languageCodes() {
    static const QStringList codes{"sv", "no", "en", "de", "ko"};
    return codes;
}

LanguageLook lookOf(int language) {
    return LanguageLook::of({languageCodes().at(language)});
}

// Row of the flat table: language 2, index 1 gives 2 * 4 + 1 = 9, "Hi, my name is Sara." Both
// arguments must be in range, as the row isn't checked here.
const Phrase& phrase(int language, int index) {
    return phrases().at(language * phrasesPerLanguage + index);
}

// Takes no language, because phrases with the same index mean the same in all five.
QString translation(int index, bool persian) {
    static const QStringList fa{"هر روز کمی.", "سلام، من سارا هستم.", "خیلی ممنون.",
                                "یک قهوه، لطفاً."};
    static const QStringList en{"A little every day.", "Hi, I'm Sara.", "Thank you very much.",
                                "A coffee, please."};
    return (persian ? fa : en).at(index);
}

// The rotation as (language, index) pairs with the language changing fastest: (0,0), (1,0) to
// (4,0), then (0,1). One meaning is thus seen in all the languages before the next begins, and
// each step changes the colour.
const QList<std::pair<int, int>>& _order() {
    static const QList<std::pair<int, int>> order = [] {
        QList<std::pair<int, int>> pairs;
        for (int index = 0; index < phrasesPerLanguage; ++index)
            for (int language = 0; language < languageCount; ++language)
                pairs.append({language, index});
        return pairs;
    }();
    return order;
}

// The size _fit begins with, a share of the card's inner height held within limits. A compact
// height of 150 gives 45 and one of 100 gives 30, raised to 34; a wide card of 250 gives 70.
// Without a height it is 44 or 80.
int startSize(std::optional<qreal> innerHeight, bool compact) {
    if (compact)
        return int(std::clamp(innerHeight ? *innerHeight * 0.3 : 44.0, 34.0, 56.0));
    return int(std::clamp(innerHeight ? *innerHeight * 0.28 : 80.0, 44.0, 92.0));
}

// Steps down by 4 until the phrase fits in two lines without an overwide word. From 44 it measures
// 44, 40, 36 and 32, then returns 28 without measuring, so the result may still be cut.
int _fit(const QString& text, int size, qreal width) {
    while (size > phraseFloor) {
        if (PhraseLayout(text, size, width).fits)
            return size;
        size -= 4;
    }
    return size;
}

// Tells three states apart: no counts yet gives no text, a count of zero or a language absent from
// the counts gives the "soon" text, and a larger count gives the number of lessons.
std::optional<QString> lessonText(const AppStrings& strings, const LessonCounts& counts,
                                  int language) {
    if (!counts)
        return std::nullopt;
    const int count = counts->value(nativeNames().at(language), 0);
    if (count == 0)
        return strings.text(QStringLiteral("signInSoon"));
    return strings.text(QStringLiteral("signInLessons"), {{QStringLiteral("n"), count}});
}

// False while there are no counts, so the chips aren't dimmed as "soon" before the counts arrive.
bool isSoon(const LessonCounts& counts, int language) {
    return counts && counts->value(nativeNames().at(language), 0) == 0;
}

// --- PhraseHost ---

PhraseHost::PhraseHost(QWidget* owner)
    : QObject(owner)
    , _owner(owner)
    , _rotation(new QTimer(this)) {
    // The rotation starts with the host and needs no call from outside. A change of the reduced
    // motion setting goes through _restart, which stops or resumes it at once.
    _rotation->setInterval(rotationMs);
    _rotation->setTimerType(Qt::PreciseTimer);
    connect(_rotation, &QTimer::timeout, this, &PhraseHost::_tick);
    connect(&MivoMotion::instance(), &MivoMotion::reducedChanged, this, &PhraseHost::_restart);
    _restart();
}

// Starts a full interval from now. With reduced motion the timer stays off, and the phrase then
// changes through _select alone.
void PhraseHost::_restart() {
    _rotation->stop();
    if (!MivoMotion::reduced())
        _rotation->start();
}

// The timer keeps running while the owner is hidden, but the position stands still, so the page
// comes back with the phrase it was left on.
void PhraseHost::_tick() {
    if (!_owner->isVisible())
        return;
    _position = (_position + 1) % int(_order().size());
    emit moved();
}

// Goes forward to the nearest pair of the language, starting one past the current, so picking the
// language already shown brings its next phrase. From position 6, the pair (1,1), picking language
// 0 passes 7, 8 and 9 and stops at 10, (0,2); picking language 1 stops at 11, (1,2).
void PhraseHost::_select(int language) {
    const int count = int(_order().size());
    for (int step = 1; step <= count; ++step) {
        const int at = (_position + step) % count;
        if (_order().at(at).first == language) {
            _position = at;
            emit moved();
            break;
        }
    }
    // Gives the picked phrase a full interval; without it a tick already due could replace it
    // right away.
    _restart();
}

// --- PhraseCard ---

PhraseCard::PhraseCard(bool compact, QWidget* parent)
    : QWidget(parent)
    , _compact(compact)
    , _pastel(new MivoAnimatedValue(this, lookOf(0).color(), changeMs))
    , _change(new QVariantAnimation(this)) {
    setFocusPolicy(Qt::NoFocus);
    // Runs from 0 to 1 over the same time as the colour change, so text and background arrive
    // together. paintEvent reads the progress from it; the signal just asks for a repaint.
    _change->setStartValue(0.0);
    _change->setEndValue(1.0);
    _change->setDuration(changeMs);
    connect(_change, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// Keeps the old pair for the first half of the change. If a change is still running it starts over
// from 0, with the pair that was coming in now the one going out. A hidden card or reduced motion
// skips the text change and shows the new pair directly.
void PhraseCard::setPair(std::pair<int, int> pair) {
    if (pair == _pair)
        return;
    _previous = _pair;
    _pair = pair;
    _pastel->setTarget(lookOf(pair.first).color());
    _change->stop();
    if (!MivoMotion::reduced() && isVisible())
        _change->start();
    update();
}

void PhraseCard::setCaption(const std::optional<QString>& caption) {
    _caption = caption;
    update();
}

bool PhraseCard::isChanging() const {
    return _change->state() == QAbstractAnimation::Running;
}

// The area for the text. On a very small card the padding leaves nothing of it, which
// _paintContent checks before laying anything out.
QRectF PhraseCard::_inner() const {
    const qreal padding = _compact ? 20 : 36;
    return QRectF(rect()).adjusted(padding, padding, -padding, -padding);
}

// Goes through the same steps as _paintContent, so it gives the size the phrase is drawn in before
// any scaling of the whole content.
int PhraseCard::phraseSize() const {
    const QRectF inner = _inner();
    return _fit(phrase(_pair.first, _pair.second).text, startSize(inner.height(), _compact),
                inner.width());
}

// Paints one pair with its own layout, so paintEvent can use it for the outgoing and the incoming
// phrase alike. The shift is a fraction of the drawn height and moves the content down.
void PhraseCard::_paintContent(QPainter& painter, std::pair<int, int> pair, qreal opacity,
                               qreal shift) const {
    const QRectF inner = _inner();
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const Phrase& shown = phrase(pair.first, pair.second);
    const bool persian = AppStrings::of(this).languageCode() == QLatin1String("fa");
    // An English phrase in a non-Persian interface would get its own meaning repeated in English,
    // so the translation line is left out there.
    const bool translated = persian || languageCodes().at(pair.first) != QLatin1String("en");
    const int size = _fit(shown.text, startSize(inner.height(), _compact), inner.width());

    // Lay everything out from the top, then place the whole.
    PhraseLayout title(shown.text, size, inner.width());
    qreal height = title.height;
    qreal width = title.width;
    std::optional<MivoTextPainter> line;
    qreal lineTop = 0;
    if (translated) {
        line.emplace(
            translation(pair.second, persian),
            MivoText::bodyStrong().withSize(_compact ? 17 : 22).withColor(MivoColors::onPastel),
            persian ? Qt::RightToLeft : Qt::LeftToRight);
        const QSizeF taken = line->layout(inner.width());
        // From here the height grows part by part; what follows is placed below it, and the final
        // scale is worked out from the sum.
        lineTop = height + (_compact ? 6 : 10);
        height = lineTop + taken.height();
        width = std::max(width, taken.width());
    }
    struct Column {
        MivoTextPainter word;
        MivoTextPainter gloss;
        QPointF at;
        qreal width;
    };
    std::vector<Column> columns;
    const MivoTextStyle wordStyle = mivoTarget(_compact ? 17 : 22, MivoColors::onPastel);
    const MivoTextStyle glossStyle =
        MivoText::body().withSize(_compact ? 14 : 16).withColor(MivoColors::onPastel);
    const qreal gap = _compact ? 14 : 20;
    qreal x = 0;
    qreal rowTop = height + (_compact ? 10 : 18);
    qreal rowHeight = 0;
    bool any = false;
    for (const GlossedWord& word : shown.words) {
        // The English phrases have no English glosses, so in a non-Persian interface they show no
        // word columns at all.
        if (!persian && word.english.isEmpty())
            continue;
        Column column{MivoTextPainter(word.word, wordStyle, Qt::LeftToRight),
                      MivoTextPainter(persian ? word.persian : word.english, glossStyle,
                                      persian ? Qt::RightToLeft : Qt::LeftToRight),
                      {},
                      0};
        column.word.setMaxLines(1);
        column.gloss.setMaxLines(1);
        const QSizeF wordSize = column.word.layout(inner.width());
        const QSizeF glossSize = column.gloss.layout(inner.width());
        column.width = std::max(wordSize.width(), glossSize.width());
        // Begins a new row when the column would pass the edge. With 300 of room and a gap of 20,
        // columns of 120 and 100 end at 240 and leave x at 260, so one of 90 would reach 350 and
        // wraps. The test for x > 0 keeps a column wider than the card from leaving an empty row
        // before it.
        if (x > 0 && x + column.width > inner.width()) {
            x = 0;
            rowTop += rowHeight + 6;
            rowHeight = 0;
        }
        column.at = QPointF(x, rowTop);
        x += column.width + gap;
        // A row is as high as its tallest word and gloss together, since fonts for different
        // scripts may differ in height.
        rowHeight = std::max(rowHeight, wordSize.height() + glossSize.height());
        width = std::max(width, x - gap);
        columns.push_back(std::move(column));
        any = true;
    }
    // Without columns the gap in front of the first row must not count, or the content would be
    // placed too high.
    if (any)
        height = rowTop + rowHeight;

    // Scaled down when taller than the card; anchored at the centre-left (compact) or the
    // bottom-left.
    const qreal scale = height > inner.height() ? inner.height() / height : 1.0;
    // Uses the scaled height: content of 250 in 200 of room gets scale 0.8 and fills it exactly. A
    // wide card holds it at the bottom, so a shorter phrase leaves its free space above.
    const qreal top = _compact ? inner.top() + (inner.height() - height * scale) / 2
                               : inner.bottom() - height * scale;
    painter.save();
    // Replaces the rounded clip with the plain rectangle until restore brings the rounded one
    // back. The opacity and the transform are undone there as well, which the caption drawn
    // afterwards depends on.
    painter.setClipRect(rect());
    painter.setOpacity(opacity);
    // Moved first and scaled second, so the positions worked out above can be used as they are,
    // measured from the content's own top left.
    painter.translate(inner.left(), top + shift * height * scale);
    painter.scale(scale, scale);
    painter.setPen(MivoColors::onPastel);
    title.layout.draw(&painter, QPointF(0, 0));
    if (line) {
        line->paint(painter, QPointF(0, lineTop)); // at the left edge like the rest of the card
    }
    for (const Column& column : columns) {
        column.word.paint(painter, column.at);
        column.gloss.paint(painter, column.at + QPointF(0, column.word.size().height()));
    }
    painter.restore();
}

void PhraseCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = _compact ? 20 : 28;
    painter.setPen(Qt::NoPen);
    painter.setBrush(_pastel->value<QColor>());
    painter.drawRoundedRect(rect(), radius, radius);
    QPainterPath clip;
    clip.addRoundedRect(rect(), radius, radius);
    painter.setClipPath(clip);

    // The two phrases are not drawn over each other: the old one fades out and sinks in the first
    // half, the new one fades in and rises in the second. At progress 0.25 the old has opacity
    // 0.75 and a shift of 0.015; at 0.75 the new has opacity 0.875 and a shift of 0.0075.
    if (isChanging()) {
        const qreal progress = _change->currentValue().toReal();
        if (progress < 0.5) {
            const qreal out = QEasingCurve(QEasingCurve::InQuad).valueForProgress(progress * 2);
            _paintContent(painter, _previous, 1 - out, 0.06 * out);
        } else {
            const qreal in =
                QEasingCurve(QEasingCurve::OutCubic).valueForProgress((progress - 0.5) * 2);
            _paintContent(painter, _pair, in, 0.06 * (1 - in));
        }
    } else {
        _paintContent(painter, _pair, 1, 0);
    }

    if (_caption) {
        MivoTextPainter caption =
            MivoTextPainter::directed(*_caption, MivoText::small().withColor(MivoColors::onPastel));
        caption.setMaxLines(1);
        const QSizeF size = caption.layout(width() / 2.0);
        // A pill 14 from the top and the right, with 10 beside and 4 above and below the text. A
        // text of 80 by 18 on a card 360 wide gives a pill of 100 by 26 starting at x 246. It is
        // painted last and so lies over the phrase.
        const QRectF pill(width() - 14 - size.width() - 20, 14, size.width() + 20,
                          size.height() + 8);
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        caption.paint(painter, pill.topLeft() + QPointF(10, 4));
    }
}

// --- LanguageChip ---

LanguageChip::LanguageChip(QWidget* parent)
    : MivoPressable(parent)
    , _opacity(new MivoAnimatedValue(this, 0.6, 200)) {
    setPressScale(1);
    setBorderRadius(MivoCorners::all(20));
}

// Takes the whole state at once, as LanguageChips works it out anew for each change. The size hint
// depends on the name and the sub-label, so the layout is told too.
void LanguageChip::setInputs(const Inputs& inputs) {
    _inputs = inputs;
    const QString name = lookOf(inputs.language).name().value_or(QString());
    // Trimmed because without a sub-label the joining space would be left at the end.
    setLabel((name + u' ' + inputs.subLabel.value_or(QString())).trimmed());
    // The mark follows the user's pick and not the selection, since the selection also moves on
    // with the rotating phrases.
    setSelectedMark(inputs.picked);
    refreshPressState();
    setBorderRadius(MivoCorners::all(inputs.compact ? 20 : 22));
    _opacity->setTarget(targetOpacity());
    updateGeometry();
    update();
}

// Full for the language on the card or under the pointer; otherwise a language without lessons is
// fainter than one with them.
qreal LanguageChip::targetOpacity() const {
    if (_inputs.selected || pressState().hovered)
        return 1.0;
    return _inputs.soon ? 0.4 : 0.6;
}

// Must agree with paintContent in fonts, the padding of 16 on both sides and the gap of 8. A name
// of 60 with a sub-label of 70 gives 60 + 32 + 70 + 8 = 170. A compact chip names a fixed size, as
// its row shares out the width and the name is scaled to it.
QSize LanguageChip::sizeHint() const {
    if (_inputs.compact)
        return {80, 40};
    const QString name = lookOf(_inputs.language).name().value_or(QString());
    MivoTextPainter text(name, MivoText::bodyStrong().withSize(15), Qt::LeftToRight);
    qreal width = text.naturalWidth() + 32;
    if (_inputs.subLabel) {
        MivoTextPainter sub =
            MivoTextPainter::directed(*_inputs.subLabel, MivoText::small().withSize(13));
        width += sub.naturalWidth() + 8;
    }
    return {int(std::ceil(width)), 44};
}

void LanguageChip::paintContent(QPainter& painter, const MivoPressState& state) {
    // Set here as well as in setInputs, because hovering arrives with the painted state and not
    // with new inputs.
    _opacity->setTarget(_inputs.selected || state.hovered ? 1.0 : _inputs.soon ? 0.4 : 0.6);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the pastel fades: the text stays dark enough to read on the faded fill.
    painter.setOpacity(_opacity->value<qreal>());
    painter.setPen(Qt::NoPen);
    painter.setBrush(lookOf(_inputs.language).color());
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setOpacity(1);
    const QString name = lookOf(_inputs.language).name().value_or(QString());
    if (_inputs.compact) {
        MivoTextPainter text(name,
                             MivoText::bodyStrong().withSize(14).withColor(MivoColors::onPastel),
                             Qt::LeftToRight);
        text.setMaxLines(1);
        const qreal natural = text.naturalWidth();
        const QSizeF size = text.layout(natural + 1);
        const qreal room = width() - 16;
        // Shrinks a long name instead of cutting it: a chip 80 wide has 64 of room, so a name of
        // 100 is drawn at 0.64. A short name is not enlarged.
        const qreal scale = natural > room ? room / natural : 1.0;
        painter.save();
        painter.translate(width() / 2.0 - size.width() * scale / 2,
                          height() / 2.0 - size.height() * scale / 2);
        painter.scale(scale, scale);
        text.paint(painter, QPointF(0, 0));
        painter.restore();
        return;
    }
    // Name, then the sub-label, from the start side of the interface.
    MivoTextPainter text(name, MivoText::bodyStrong().withSize(15).withColor(MivoColors::onPastel),
                         Qt::LeftToRight);
    text.setMaxLines(1);
    const QSizeF nameSize = text.layout(text.naturalWidth() + 1);
    std::optional<MivoTextPainter> sub;
    QSizeF subSize;
    if (_inputs.subLabel) {
        sub.emplace(MivoTextPainter::directed(
            *_inputs.subLabel, MivoText::small().withSize(13).withColor(MivoColors::onPastel)));
        sub->setMaxLines(1);
        subSize = sub->layout(sub->naturalWidth() + 1);
    }
    // x is the distance from the start edge, mirrored for right to left. In a chip 170 wide with a
    // name of 60 and a sub-label of 70, they start at 16 and 84 from the left, or at 94 and 16
    // when mirrored.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = 16;
    const QRectF nameBox(rtl ? width() - x - nameSize.width() : x,
                         (height() - nameSize.height()) / 2, nameSize.width(), nameSize.height());
    text.paint(painter, nameBox.topLeft());
    if (sub) {
        x += nameSize.width() + 8;
        const QPointF at(rtl ? width() - x - subSize.width() : x,
                         (height() - subSize.height()) / 2);
        sub->paint(painter, at);
    }
}

// --- MorePill ---

MorePill::MorePill(QWidget* parent)
    : MivoPressable(parent) {
    setBorderRadius(MivoCorners::all(20));
    setFixedSize(52, 40);
}

void MorePill::setCount(int count) {
    _count = count;
    update();
}

void MorePill::paintContent(QPainter& painter, const MivoPressState& state) {
    // Read while painting, so the label follows the interface language without a handler for its
    // change.
    setLabel(AppStrings::of(this).text(QStringLiteral("signInMoreLanguages")));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(state.hovered || state.pressed ? MivoColors::raised : MivoColors::surface);
    painter.drawRoundedRect(rect(), 20, 20);
    // Fixed left to right to keep the plus sign in front of the number in a Persian interface too.
    MivoTextPainter text(u'+' + AppStrings::of(this).number(_count),
                         MivoText::bodyStrong().withSize(14), Qt::LeftToRight);
    text.setMaxLines(1);
    const QSizeF size = text.layout(width());
    text.paint(painter, QPointF((width() - size.width()) / 2, (height() - size.height()) / 2));
}

// --- LanguageChips ---

LanguageChips::LanguageChips(bool compact, QWidget* parent)
    : QWidget(parent)
    , _compact(compact) {
    // The compact row has room for four chips and leaves the rest to the choice sheet behind the
    // pill; the wide form wraps all of them over as many rows as needed.
    const int shown = compact ? 4 : languageCount;
    QLayout* layout = nullptr;
    if (compact) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        layout = row;
    } else {
        layout = new MivoWrapLayout(this, 8, 8, Qt::AlignLeading);
    }
    for (int index = 0; index < shown; ++index) {
        auto* chip = new LanguageChip(this);
        // Equal stretch lets the compact chips share the width left by the pill, which has a fixed
        // size.
        if (compact)
            static_cast<QHBoxLayout*>(layout)->addWidget(chip, 1);
        else
            layout->addWidget(chip);
        // The language is read at the tap and not captured here, because the fourth compact chip
        // changes its language.
        connect(chip, &LanguageChip::tapped, this,
                [this, chip] { _pick(chip->inputs().language); });
        _chips.append(chip);
    }
    if (compact) {
        _more = new MorePill(this);
        layout->addWidget(_more);
        connect(_more, &MorePill::tapped, this, &LanguageChips::_openChoice);
    }
    _update();
}

// For the language the host shows. It emits nothing, so a step of the rotation can't come back as
// a pick.
void LanguageChips::setSelected(int language) {
    _selected = language;
    _update();
}

// Common end of a chip's tap and the choice sheet. It marks the pick and emits; the selection
// itself changes when the host answers through setSelected.
void LanguageChips::_pick(int language) {
    _picked = language;
    _update();
    emit selected(language);
}

void LanguageChips::setCounts(const LessonCounts& counts) {
    _counts = counts;
    _update();
}

void LanguageChips::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        _update();
}

void LanguageChips::_update() {
    const AppStrings strings = AppStrings::of(this);
    for (int slot = 0; slot < _chips.size(); ++slot) {
        // The fourth compact chip stands for the languages that have none of their own: with
        // language 4 selected it shows 4, with 0 to 3 it shows 3. The selected language is thus in
        // the row at any time.
        const int language = _compact && slot == 3 ? std::max(3, _selected) : slot;
        _chips[slot]->setInputs(
            {.language = language,
             .subLabel = _compact ? std::nullopt : lessonText(strings, _counts, language),
             .soon = isSoon(_counts, language),
             .selected = language == _selected,
             .picked = language == _picked,
             .compact = _compact});
    }
    // Five languages less the four chips leave one. The number is fixed, so it has to change along
    // with the list of languages.
    if (_more)
        _more->setCount(1);
}

void LanguageChips::_openChoice() {
    const AppStrings strings = AppStrings::of(this);
    QList<MivoChoiceOption> options;
    for (int language = 0; language < languageCount; ++language) {
        // The isolate marks keep the left-to-right name in one piece, so it doesn't mix with a
        // right-to-left lesson text after it.
        QString label =
            QStringLiteral("\u2066") + nativeNames().at(language) + QStringLiteral("\u2069");
        if (const auto lessons = lessonText(strings, _counts, language))
            label += strings.separator() + *lessons;
        options.append({language, label});
    }
    // The option's value is the language index, so it can go straight to _pick. No choice or a
    // failure leaves the chips as they were.
    runFor(
        this,
        showMivoChoice(this, options, _selected, strings.text(QStringLiteral("signInLanguages"))),
        [](LanguageChips& chips, std::optional<QVariant> picked) {
            if (picked)
                chips._pick(picked->toInt());
        },
        [](LanguageChips&, std::exception_ptr) {});
}

// --- BrandField ---

BrandField::BrandField(MivoLockup* lockup, QWidget* parent)
    : QWidget(parent)
    , _host(new PhraseHost(this))
    , _card(new PhraseCard(false, this))
    , _chips(new LanguageChips(false))
    , _hero(new HeroButton(AppStrings::of(parent).text(QStringLiteral("sampleLesson")),
                           MivoIcon::playerPlay)) {
    const AppStrings strings = AppStrings::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 40, 48, 48);
    column->setSpacing(28);
    // Takes the lockup over from the caller: from here on it is a child of this widget and is
    // deleted with it.
    lockup->setParent(this);
    lockup->setFocusPolicy(Qt::NoFocus);
    column->addWidget(lockup, 0, Qt::AlignLeading);
    // The one item with stretch, so spare height goes to the card and the other parts keep theirs.
    column->addWidget(_card, 1);

    auto* block = new QWidget(this);
    _block = block;
    block->setMaximumWidth(560);
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(16);
    auto* body = new DirectedText(strings.text(QStringLiteral("signInBrandBody")),
                                  MivoText::body().withSize(17).withColor(MivoColors::text), block);
    blockColumn->addWidget(body);
    _chips->setParent(block);
    blockColumn->addWidget(_chips);
    // The chips grow when the counts or the language change: the block follows.
    block->installEventFilter(this);
    column->addWidget(block, 0, Qt::AlignLeading);

    _hero->setParent(this);
    column->addWidget(_hero, 0, Qt::AlignLeading);
    connect(_hero, &HeroButton::tapped, this,
            [this] { MivoNav::read(this).go(MivoLinks::sample()); });

    // Closes the circle: a pick reaches the host through the connection below, and its answer
    // updates card and chips here, just as a timer step does.
    connect(_host, &PhraseHost::moved, this, [this] {
        _card->setPair(_host->pair());
        _chips->setSelected(_host->pair().first);
    });
    connect(_chips, &LanguageChips::selected, _host, &PhraseHost::_select);
}

void BrandField::setCounts(const LessonCounts& counts) {
    _chips->setCounts(counts);
    _fitBlock();
}

void BrandField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _fitBlock();
}

bool BrandField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _block && event->type() == QEvent::LayoutRequest)
        _fitBlock();
    return QWidget::eventFilter(watched, event);
}

// The chips wrap, so the block's height depends on its width and is worked out from it: the window
// less the margins of 48 on both sides, up to 560. A width of 500 gives 404, one of 800 gives 560.
void BrandField::_fitBlock() {
    // The text and the chips keep their height; the card takes what is left.
    const int blockWidth = std::min(560, width() - 96);
    const int height = _block->layout()->totalHeightForWidth(std::max(blockWidth, 100));
    // Changed only when it differs, because setting a height asks for a new layout, which would
    // lead back here through the event filter.
    if (_block->height() != height || _block->minimumHeight() != height)
        _block->setFixedHeight(height);
}

void BrandField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), MivoColors::blue);
}

// --- PhoneHero ---

PhoneHero::PhoneHero(QWidget* parent)
    : QWidget(parent)
    , _host(new PhraseHost(this))
    , _card(new PhraseCard(true, this))
    , _chips(new LanguageChips(true, this)) {
    // Has to be in place before the first _show, which takes the widget's effect for an opacity
    // effect without checking.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    connect(_host, &PhraseHost::moved, this, [this] {
        _card->setPair(_host->pair());
        _chips->setSelected(_host->pair().first);
        _show();
    });
    connect(_chips, &LanguageChips::selected, _host, &PhraseHost::_select);
    _show();
}

// Kept here as well as in the chips, because the compact chips have no sub-label and the lesson
// text goes into the card's caption.
void PhoneHero::setCounts(const LessonCounts& counts) {
    _counts = counts;
    _chips->setCounts(counts);
    _show();
}

// Fades with the height left for the widget: 0 up to 170, a half at 215 and full from 260.
qreal PhoneHero::visibility() const {
    return std::clamp((height() - 170) / 90.0, 0.0, 1.0);
}

void PhoneHero::resizeEvent(QResizeEvent*) {
    _show();
}

// Brings fade, caption and positions in line with the height and the shown language; it runs after
// each change of either. At zero visibility the parts are hidden as well, so chips that can't be
// seen can't be tapped.
void PhoneHero::_show() {
    const qreal t = visibility();
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(t);
    _card->setVisible(t > 0);
    _chips->setVisible(t > 0);
    _card->setCaption(lessonText(AppStrings::of(this), _counts, _host->pair().first));
    // The 52 are the gap and the chips below the card. A height of 300 gives a card of 248 that
    // fills it with them; 500 stops at 330 and leaves 59 above and below.
    const int cardHeight = std::clamp(height() - 52, 100, 330);
    // Centred and clipped: the card, a gap of 12 and the chips.
    const int total = cardHeight + 12 + 40;
    // Negative when the space is too small: at a height of 120 the card keeps 100, the total is
    // 152 and the top -16, so equal parts are cut above and below.
    const int top = (height() - total) / 2;
    _card->setGeometry(0, top, width(), cardHeight);
    _chips->setGeometry(0, top + cardHeight + 12, width(), 40);
}

} // namespace mivo::signin
