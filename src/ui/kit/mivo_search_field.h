#pragma once

#include "ui/kit/mivo_focus_watcher.h"

#include <QWidget>

namespace mivo {

class MivoFieldBox;
class MivoLineEditor;
class MivoPressable;

// The rounded search pill: the search glyph, Qt's own one-line editor with a hint, and a clear
// button while there is text. The pill turns raised while focused or hovered and shows a blue
// border while focused; its colours move over 140 ms.
class MivoSearchField : public QWidget {
    Q_OBJECT

public:
    MivoSearchField(const QString& hint, const QString& clearLabel, const QColor& fill,
                    QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isFocused() const;
    // Take keyboard focus when first shown.
    void setAutofocus(bool autofocus);
    // The clear button, present only while there is text.
    MivoPressable* clearButton() const { return _clear; }
    QWidget* editor() const;

signals:
    // After each edit by the learner, and with "" when the clear button empties the field.
    void textEdited(const QString& text);
    // Enter.
    void submitted(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _restyle();
    void _syncClear();
    void _clearText();

    QColor _fill;
    QString _clearLabel;
    MivoFieldBox* _box;
    MivoLineEditor* _editor;
    MivoPressable* _clear = nullptr;
    bool _autofocus = false;
    MivoFocusWatcher _focus;
};

} // namespace mivo
