#pragma once

#include "ui/kit/mivo_focus_watcher.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace mivo {

class LessonTextController;
class MivoLineEditor;
class MivoWrapLayout;

// The editable gap of a blank sentence, as wide as its text: the text's width plus 36 px, kept
// within 96..260 px, 40 px high. Its text lives in the controller, which belongs to the exam page
// and outlives the blank; the blank follows it and writes every edit back to it.
class ExamInlineBlank : public QWidget {
    Q_OBJECT

public:
    static constexpr int minWidth = 96;
    static constexpr int maxWidth = 260;
    static constexpr int boxHeight = 40;

    ExamInlineBlank(LessonTextController* controller, bool enabled,
                    std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);

    // The width of a blank holding the text.
    static int widthFor(const QString& text);

    LessonTextController* controller() const { return _controller; }
    MivoLineEditor* editor() const { return _editor; }
    // A read-only blank takes no typing but can still take focus and show a selection.
    void setInputEnabled(bool enabled);
    void setOnChanged(std::function<void(const QString&)> onChanged);
    // The blank's place in its sentence, from 1, as a screen reader names it.
    void setNumber(int number);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _edited(const QString& text);
    void _refresh();
    void _name();

    QPointer<LessonTextController> _controller;
    std::function<void(const QString&)> _onChanged;
    MivoLineEditor* _editor;
    MivoFocusWatcher _focus;
    int _number = 0;
};

// The prompt of a fill-in exam item as one sentence with an inline blank in place of every run
// of two or more underscores, laid out in the prompt's own direction and wrapping like text. It
// keeps no answer: the blanks edit the exam page's controllers, one per blank in order, and
// every edit is reported with the blank's index.
class ExamBlankSentence : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString text = {};
        QList<LessonTextController*> controllers = {};
        bool enabled = true;
        std::function<void(int blank, const QString& text)> onChanged = {};
    };

    explicit ExamBlankSentence(Inputs inputs, QWidget* parent = nullptr);

    // The same prompt with the same controllers keeps its blanks (and the focus in them).
    void setInputs(Inputs inputs);

    // The prompt cut at its blanks: one more part than there are blanks, empty parts included.
    static QStringList parts(const QString& text);

    const QList<ExamInlineBlank*>& blanks() const { return _blanks; }
    // The pieces of the sentence in reading order: a text run's words, or "#" and a blank's index.
    QStringList pieces() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void _build();
    void _addRun(const QString& part);

    Inputs _inputs;
    MivoWrapLayout* _layout;
    QList<QWidget*> _pieces;
    QList<ExamInlineBlank*> _blanks;
};

} // namespace mivo
