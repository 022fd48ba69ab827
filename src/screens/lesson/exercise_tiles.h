#pragma once

// The elements the exercise views are made of. Private to src/screens/lesson/: the player sees
// only ExerciseView.

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_text_style.h"

#include <QWidget>

#include <optional>

namespace mivo {

class MivoTextPainter;

// A piece of text in a direction it is given, aligned within its width by an absolute or a
// logical alignment; as wide as its text on one line, wrapping when it gets less.
class ExerciseText : public QWidget {
    Q_OBJECT

public:
    ExerciseText(QString text, MivoTextStyle style, Qt::LayoutDirection direction,
                 Qt::Alignment alignment, QWidget* parent = nullptr);

    const QString& text() const { return _text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoTextPainter _painter() const;

    QString _text;
    MivoTextStyle _style;
    Qt::LayoutDirection _direction;
    Qt::Alignment _alignment;
};

// A pressable tile on a rounded card: it takes taps only while it has an action.
class ExerciseTile : public MivoPressable {
    Q_OBJECT

public:
    explicit ExerciseTile(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return label(); }
    void setAction(bool action);
    bool hasAction() const { return _action; }

protected:
    bool acceptsTaps() const override { return _action; }
    // The card: the fill (lightened while hovered or pressed) and a 2 px border when given.
    void paintCard(QPainter& painter, const MivoPressState& state, const QColor& fill,
                   const std::optional<QColor>& border) const;

private:
    bool _action = false;
};

// An option of a choice exercise, or one of the two compact tiles of a true-or-false one.
class ChoiceTile : public ExerciseTile {
    Q_OBJECT

public:
    ChoiceTile(const QString& text, bool multi, bool compact, std::optional<MivoIcon> icon,
               QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    void setResultColor(std::optional<QColor> color);
    // The colour of the border, mark and icon: none while not selected.
    std::optional<QColor> accent() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    Qt::LayoutDirection _direction() const;
    MivoTextStyle _style() const;
    std::optional<MivoIcon> _mark() const;
    // The width the text gets inside a tile of the width.
    qreal _textWidth(qreal width) const;

    bool _multi;
    bool _compact;
    std::optional<MivoIcon> _icon;
    bool _selected = false;
    std::optional<QColor> _result;
};

// A word of a word bank or of a word-order exercise.
class WordTile : public ExerciseTile {
    Q_OBJECT

public:
    WordTile(const QString& text, bool placed, QWidget* parent = nullptr);

    void setText(const QString& text);
    // The word already stands in a gap: the tile is faded.
    bool isUsed() const { return _used; }
    void setUsed(bool used);
    bool isPlaced() const { return _placed; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void changeEvent(QEvent* event) override;

private:
    MivoTextStyle _style() const;
    // Screen readers hear where the word stands: on the answer line or in the bank.
    void _describe();

    bool _placed;
    bool _used = false;
};

// A row of a match exercise, in either column.
class MatchTile : public ExerciseTile {
    Q_OBJECT

public:
    explicit MatchTile(const QString& text, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    const std::optional<QColor>& pairColor() const { return _pairColor; }
    void setPairColor(std::optional<QColor> color);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    MivoTextStyle _style() const;

    bool _selected = false;
    std::optional<QColor> _pairColor;
};

// A gap of a word-bank passage: the word placed in it, if any. Taking the word back is its
// action (a tap, Enter or Space).
class GapSlot : public MivoPressable {
    Q_OBJECT

public:
    // The gap's number in its passage, from 1.
    explicit GapSlot(int number, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);
    bool hasAction() const { return _action; }
    void setAction(bool action);
    void setResultColor(std::optional<QColor> color);
    // The colour of the rule under the gap.
    QColor ruleColor() const;

    QSize sizeHint() const override;

protected:
    bool acceptsTaps() const override { return _action; }
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void changeEvent(QEvent* event) override;

private:
    MivoTextStyle _style() const;
    // Screen readers hear the blank by its number, with the word placed in it.
    void _name();

    int _number;
    QString _text;
    bool _action = false;
    std::optional<QColor> _result;
};

// The points of an exercise on a small tag.
class PointTag : public QWidget {
    Q_OBJECT

public:
    explicit PointTag(int points, QWidget* parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int _points;
};

// The line a word-order answer is built on: the placed words flow on it; while it is empty it
// shows its hint.
class AnswerLine : public QWidget {
    Q_OBJECT

public:
    explicit AnswerLine(QWidget* parent = nullptr);

    // Shown while the line holds no word.
    void setHint(const QString& hint);
    void setHintShown(bool shown);
    bool isHintShown() const { return _hintShown; }
    void setRuleColor(const QColor& color);
    const QColor& ruleColor() const { return _rule; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _hint;
    bool _hintShown = true;
    QColor _rule;
};

} // namespace mivo
