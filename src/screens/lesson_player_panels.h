#pragma once

#include "models/lesson.h"
#include "services/records/node_grade_result.h"
#include "ui/mivo_icon.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

class AutoDirectionText;
class DirectedText;
class MivoAnimatedValue;
class MivoButton;
class MivoIconButton;
class MivoProgressRing;

// --- The rules the panels draw by -----------------------------------------------------------

// What the primary button of a step's bottom bar does.
enum class LessonPrimaryAction { advance, check, resetCheck };

// The state of a step as the bottom bar sees it.
struct LessonBarState {
    bool hasExercise = false;
    // The exercise's current answer is complete enough to be checked.
    bool answered = false;
    bool checked = false;
    bool right = false;
    bool revealed = false;
    bool lastStep = false;
    bool viewOnly = false;
    bool serverGraded = false;
    bool checking = false;
    bool submitting = false;

    bool busy() const { return checking || submitting; }
};

struct LessonPrimaryButton {
    QString labelKey;
    LessonPrimaryAction action = LessonPrimaryAction::advance;
    bool enabled = true;
    bool loading = false;
};

// The primary button for the state: its label, what it runs, whether it takes taps, whether it
// spins. A learner never passes an exercise without answering it right or revealing it.
LessonPrimaryButton lessonPrimaryButton(const LessonBarState& state);
// Whether the result row offers to show the answer: after a wrong check that revealed nothing.
bool lessonOffersReveal(const LessonBarState& state);

enum class LessonCheckState { unchecked, right, revealed, wrong };

LessonCheckState lessonCheckState(const LessonBarState& state);

// How a check result looks: the bar's colour and, once checked, the accent, glyph and title.
struct LessonCheckLook {
    QColor bar;
    std::optional<QColor> accent;
    std::optional<MivoIcon> glyph;
    QString titleKey;
};

LessonCheckLook lessonCheckLook(LessonCheckState state);

// The texts of the completion page for an outcome; the subtitle's "{title}" is the lesson's.
struct LessonCompletionTexts {
    QString titleKey;
    QString subtitleKey;
    // None: no stats card.
    std::optional<QString> statLabelKey;
    QString footnoteKey;
};

LessonCompletionTexts lessonCompletionTexts(bool viewOnly,
                                            const std::optional<NodeGradeResult>& result);
// How full the completion ring is (0..1); none shows the check mark circle instead.
std::optional<qreal> lessonCompletionValue(bool viewOnly,
                                           const std::optional<NodeGradeResult>& result, int points,
                                           int total);
// The stats card's figures: done and total.
std::pair<int, int> lessonCompletionCount(const std::optional<NodeGradeResult>& result, int points,
                                          int total);

// --- The panels ------------------------------------------------------------------------------

// A glyph of the icon font in a square, optionally on a filled circle.
class LessonGlyph : public QWidget {
    Q_OBJECT

public:
    LessonGlyph(MivoIcon icon, int glyphSize, QColor color, QWidget* parent = nullptr);

    void setIcon(MivoIcon icon);
    void setColor(const QColor& color);
    // A filled circle of the diameter behind the glyph.
    void setCircle(std::optional<QColor> fill, int diameter);
    MivoIcon icon() const { return _icon; }
    const QColor& color() const { return _color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoIcon _icon;
    int _glyphSize;
    QColor _color;
    std::optional<QColor> _circle;
    int _diameter = 0;
};

// The step's instruction, laid out in its own direction after a bulb.
class InstructionCard : public QWidget {
    Q_OBJECT

public:
    InstructionCard(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return _text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
};

// The exercise's hint behind a toggle.
class HintPanel : public QWidget {
    Q_OBJECT

public:
    HintPanel(const QString& hint, bool open, std::function<void()> onToggle,
              QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return _open; }
    MivoButton* toggle() const { return _toggle; }
    QWidget* box() const { return _box; }

private:
    void _retranslate();

    bool _open;
    MivoButton* _toggle;
    QWidget* _box;
};

// The page of a lesson with nothing to show.
class EmptyLesson : public QWidget {
    Q_OBJECT

public:
    EmptyLesson(std::function<void()> onExit, QWidget* parent = nullptr);

    MivoButton* button() const { return _button; }

private:
    MivoButton* _button;
};

// The page after the last step: the score, what it means and the ways on.
class CompletionPanel : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString lessonTitle;
        int points = 0;
        int total = 0;
        std::optional<NodeGradeResult> result{};
        bool viewOnly = false;
        std::optional<QString> nextTitle{};
        // Empty: no way to a next lesson.
        std::function<void()> onNext{};
        std::function<void()> onBack{};
        std::function<void()> onReturn{};
        std::function<void()> onReview{};
    };

    CompletionPanel(Inputs inputs, QWidget* parent = nullptr);

    MivoIconButton* backButton() const { return _back; }
    // None without a next lesson.
    MivoButton* nextButton() const { return _next; }
    MivoButton* returnButton() const { return _return; }
    MivoButton* reviewButton() const { return _review; }
    // None when the check mark circle shows.
    MivoProgressRing* ring() const { return _ring; }
    LessonGlyph* checkMark() const { return _checkMark; }
    // The texts as shown.
    QString ringText() const;
    QString title() const;
    QString subtitle() const;
    // Empty without the stats card.
    QString statValue() const;
    QString statLabel() const;
    QString footnote() const;
    QString nextTitleText() const;

private:
    MivoIconButton* _back;
    MivoButton* _next = nullptr;
    MivoButton* _return;
    MivoButton* _review;
    MivoProgressRing* _ring = nullptr;
    LessonGlyph* _checkMark = nullptr;
    DirectedText* _ringText = nullptr;
    DirectedText* _title;
    AutoDirectionText* _subtitle;
    DirectedText* _statValue = nullptr;
    DirectedText* _statLabel = nullptr;
    DirectedText* _footnote;
    DirectedText* _nextTitle = nullptr;
};

// The bottom bar of a step page: the check result over the back and primary buttons, on a panel
// whose colour tells the check state.
// The row of a check's result: glyph, title and details, and the offer to show the answer. Screen
// readers hear it as one message, its title and details together (its accessible name), as it
// shows and whenever that message changes.
class LessonResultRow : public QWidget {
    Q_OBJECT

public:
    explicit LessonResultRow(QWidget* parent = nullptr);
};

class LessonBottomBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int colorMilliseconds = 180;

    struct Inputs {
        LessonBarState state;
        bool showBack = false;
        // "acceptedAnswer" and the feedback, as the result row shows them under the title.
        QString detail{};
        std::function<void()> onPrimary{};
        std::function<void()> onBack{};
        std::function<void()> onReveal{};
    };

    explicit LessonBottomBar(QWidget* parent = nullptr);

    void setInputs(Inputs inputs);

    MivoButton* primary() const { return _primary; }
    // Gives the bar's button the keyboard, at once or once it is on (a check under way); the
    // bar's first control holds it meanwhile.
    void takeKeyboard();
    MivoIconButton* back() const { return _back; }
    MivoButton* reveal() const { return _reveal; }
    QWidget* resultRow() const { return _result; }
    LessonGlyph* resultGlyph() const { return _glyph; }
    QString resultTitle() const;
    QString resultDetail() const;
    // The colour the panel moves to, and the one it paints now.
    QColor targetColor() const { return _target; }
    QColor shownColor() const;
    const LessonPrimaryButton& primaryButton() const { return _button; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _retranslate();

    Inputs _inputs;
    bool _keyboardWaits = false; // for the button to be on
    LessonPrimaryButton _button;
    QColor _target;
    MivoAnimatedValue* _fill;
    LessonResultRow* _result;
    LessonGlyph* _glyph;
    DirectedText* _title;
    // A translated sentence (the answer set apart in it) and the feedback under it.
    DirectedText* _detail;
    MivoButton* _reveal;
    MivoIconButton* _back;
    MivoButton* _primary;
};

} // namespace mivo
