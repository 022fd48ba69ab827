#pragma once

#include "ui/kit/mivo_edit_value.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_text_style.h"

#include "ui/kit/mivo_focus_watcher.h"

#include <QWidget>

#include <optional>

class QLineEdit;

namespace mivo {

class DirectedText;
class MivoFieldBox;
class MivoLineEditor;
class MivoTextEditor;

// The labelled form field: an optional label above a rounded box (with optional glyphs at both
// ends) holding Qt's own editor, and under it the error or else the note. The border is red with
// an error, blue while focused, light while hovered and grey otherwise. A field is multi-line
// when it may hold more than one line; it then grows with its text up to its most lines.
//
// A read-only field with a tap action is a button that looks like a field (a date of birth that
// opens the date picker): its text cannot be selected, and a tap, or Enter or Space once Tab has
// reached it, emits tapped(). A read-only field without a tap action takes no focus. The error
// is part of the input's accessible description and is announced when it shows.
class MivoTextField : public QWidget {
    Q_OBJECT

public:
    // The base style of the text; setTextStyle() replaces it.
    static MivoTextStyle baseStyle();

    explicit MivoTextField(int minLines = 1, int maxLines = 1, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    void setLabel(const std::optional<QString>& label);
    void setHint(const std::optional<QString>& hint);
    void setNote(const std::optional<QString>& note);
    void setError(const std::optional<QString>& error);
    const std::optional<QString>& error() const { return _error; }
    void setLeadingIcon(std::optional<MivoIcon> icon);
    void setTrailingIcon(std::optional<MivoIcon> icon, const QColor& color);
    // The direction of the text and the hint; by default the field's own.
    void setTextDirection(Qt::LayoutDirection direction);
    void setTextAlignment(Qt::Alignment alignment);
    void setTextStyle(const MivoTextStyle& style);
    // The caller's filters, then the length limit, on every edit.
    void setFormatters(const QList<MivoTextFormatter>& formatters,
                       std::optional<int> maxLength = std::nullopt);
    void setMaxLength(std::optional<int> maxLength);
    void setReadOnly(bool readOnly);
    // Makes a read-only field a button that emits tapped().
    void setTapAction(bool tappable);
    void setAutofocus(bool autofocus);

    bool isFocused() const;
    // The editor underneath (a QLineEdit or a QTextEdit).
    QWidget* editor() const;

signals:
    // After each edit by the learner.
    void textEdited(const QString& text);
    // The action key (Enter) in a single-line field.
    void submitted(const QString& text);
    // A tap on a read-only field with a tap action.
    void tapped();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _restyle();
    void _tap();
    void _applyFilter();
    // The accessible description: the error, when there is one, then the hint.
    void _describe();

    MivoFieldBox* _box;
    MivoLineEditor* _lineEditor = nullptr;
    MivoTextEditor* _textEditor = nullptr;
    DirectedText* _label;
    DirectedText* _message;
    std::optional<QString> _labelText;
    std::optional<QString> _hint;
    std::optional<QString> _error;
    std::optional<QString> _note;
    QList<MivoTextFormatter> _formatters;
    std::optional<int> _maxLength;
    bool _readOnly = false;
    bool _tappable = false;
    bool _autofocus = false;
    MivoFocusWatcher _focus;
};

} // namespace mivo
