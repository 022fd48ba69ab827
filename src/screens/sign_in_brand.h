#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/language_look.h"

#include <QHash>
#include <QWidget>

#include <optional>
#include <utility>

class QTimer;
class QVariantAnimation;

namespace mivo {

class AppStrings;
class DirectedText;
class HeroButton;
class MivoAnimatedValue;
class MivoLockup;

// The brand panel of the sign-in page: a card with a short phrase in one of the course
// languages, glossed word by word and translated, rotating every 6 s, and the course languages as
// chips with their lesson counts. Two arrangements: BrandField (the wide page's brand column) and
// PhoneHero (the block above the narrow page's form).
namespace signin {

// Lessons per course language, by the language's native name; none until the catalogue is read.
using LessonCounts = std::optional<QHash<QString, int>>;

// A word or word group as written in a phrase, with its glosses (the English one is empty for
// the words of English phrases).
struct GlossedWord {
    QString word;
    QString persian;
    QString english;
};

struct Phrase {
    QString text;
    QList<GlossedWord> words;
};

constexpr int languageCount = 5;
constexpr int phrasesPerLanguage = 4;
constexpr int rotationMs = 6000;
constexpr int changeMs = 700;

// The course languages' codes, by language index.
const QStringList& languageCodes();
LanguageLook lookOf(int language);
const Phrase& phrase(int language, int index);
// The whole phrase of the index in Persian or in English.
QString translation(int index, bool persian);
// Every (language, phrase) pair: the five languages of phrase 0, then of phrase 1, and so on.
const QList<std::pair<int, int>>& _order();

// The start size of a phrase from the card's inner height (none when unbounded).
int startSize(std::optional<qreal> innerHeight, bool compact);
// The largest size, from `size` down by 4, at which the phrase fits in two lines of the width; a
// size of 28 or less is kept even when it does not fit.
int _fit(const QString& text, int size, qreal width);

// "n lessons", "soon", or none while the counts are absent.
std::optional<QString> lessonText(const AppStrings& strings, const LessonCounts& counts,
                                  int language);
bool isSoon(const LessonCounts& counts, int language);

// Owns the rotation: the position in _order, moved every 6 s (never under reduced motion) and
// by _select.
class PhraseHost : public QObject {
    Q_OBJECT

public:
    explicit PhraseHost(QWidget* owner);

    int position() const { return _position; }
    std::pair<int, int> pair() const { return _order().at(_position); }
    void _select(int language);

signals:
    void moved();

private:
    void _restart();
    void _tick();

    QWidget* _owner;
    int _position = 0;
    QTimer* _rotation;
};

// The pastel card of the pair showing.
class PhraseCard : public QWidget {
    Q_OBJECT

public:
    PhraseCard(bool compact, QWidget* parent = nullptr);

    void setPair(std::pair<int, int> pair);
    void setCaption(const std::optional<QString>& caption);
    std::pair<int, int> pair() const { return _pair; }
    const std::optional<QString>& caption() const { return _caption; }
    // The size the phrase is painted at in the current geometry.
    int phraseSize() const;
    bool isChanging() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF _inner() const;
    void _paintContent(QPainter& painter, std::pair<int, int> pair, qreal opacity,
                       qreal shift) const;

    bool _compact;
    std::pair<int, int> _pair{0, 0};
    std::pair<int, int> _previous{0, 0};
    std::optional<QString> _caption;
    MivoAnimatedValue* _pastel;
    QVariantAnimation* _change;
};

class LanguageChip : public MivoPressable {
    Q_OBJECT

public:
    struct Inputs {
        int language = 0;
        std::optional<QString> subLabel;
        bool soon = false;
        bool selected = false;
        // Picked by the learner: what screen readers hear as selected (the highlight follows
        // the card, which also moves by itself).
        bool picked = false;
        bool compact = false;
    };

    explicit LanguageChip(QWidget* parent = nullptr);
    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return _inputs; }
    // The opacity the chip moves to.
    qreal targetOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    // A language that is coming soon has nothing to show yet.
    bool acceptsTaps() const override { return !_inputs.soon; }

private:
    Inputs _inputs;
    MivoAnimatedValue* _opacity;
};

class MorePill : public MivoPressable {
    Q_OBJECT

public:
    explicit MorePill(QWidget* parent = nullptr);
    void setCount(int count);
    QSize sizeHint() const override { return {52, 40}; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    int _count = 1;
};

// The chips of the five languages; compact: four chips and the more pill.
class LanguageChips : public QWidget {
    Q_OBJECT

public:
    LanguageChips(bool compact, QWidget* parent = nullptr);

    void setSelected(int language);
    // The language the learner picked last, if any.
    std::optional<int> picked() const { return _picked; }
    void setCounts(const LessonCounts& counts);
    QList<LanguageChip*> chips() const { return _chips; }
    MorePill* more() const { return _more; }

signals:
    void selected(int language);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _update();
    void _openChoice();
    void _pick(int language);

    bool _compact;
    int _selected = 0;
    std::optional<int> _picked;
    LessonCounts _counts;
    QList<LanguageChip*> _chips;
    MorePill* _more = nullptr;
};

// The brand column of the wide page.
class BrandField : public QWidget {
    Q_OBJECT

public:
    BrandField(MivoLockup* lockup, QWidget* parent = nullptr);

    void setCounts(const LessonCounts& counts);
    PhraseHost* host() const { return _host; }
    PhraseCard* card() const { return _card; }
    LanguageChips* chips() const { return _chips; }
    HeroButton* hero() const { return _hero; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the text and the chips the height they take at the width.
    void _fitBlock();

    PhraseHost* _host;
    PhraseCard* _card;
    LanguageChips* _chips;
    HeroButton* _hero;
    QWidget* _block = nullptr;
};

// The phrase block above the narrow page's form, faded out in short slots.
class PhoneHero : public QWidget {
    Q_OBJECT

public:
    explicit PhoneHero(QWidget* parent = nullptr);

    void setCounts(const LessonCounts& counts);
    PhraseHost* host() const { return _host; }
    PhraseCard* card() const { return _card; }
    LanguageChips* chips() const { return _chips; }
    // The opacity of the block at the current height.
    qreal visibility() const;

    QSize sizeHint() const override { return {480, 360}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _show();

    LessonCounts _counts;
    PhraseHost* _host;
    PhraseCard* _card;
    LanguageChips* _chips;
};

} // namespace signin

} // namespace mivo
