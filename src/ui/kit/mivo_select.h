#pragma once

#include "ui/kit/mivo_choice_sheet.h"

#include <QWidget>

#include <optional>

namespace mivo {

class DirectedText;
class MivoPressable;

// The form field of a choice: its label, a box showing the selected option's label (or the
// placeholder, muted, when no option has the selected value) with a downward chevron, and an
// optional error under it. A tap opens the choice sheet titled with the label; a pick emits
// changed(). It keeps no value of its own: the owner stores the value and sets it back.
class MivoSelect : public QWidget {
    Q_OBJECT

public:
    MivoSelect(const QString& label, const QString& placeholder, QWidget* parent = nullptr);

    void setOptions(const QList<MivoChoiceOption>& options);
    void setSelected(const QVariant& value);
    // The error shows under the box, is the box's accessible description and is announced when
    // it shows.
    void setError(const std::optional<QString>& error);
    const std::optional<QString>& error() const { return _error; }

    // The text the box shows: the selected option's label or the placeholder.
    QString shownText() const;
    bool showsPlaceholder() const;
    MivoPressable* box() const { return _box; }

signals:
    void changed(const QVariant& value);

private:
    QCoro::Task<> _open();
    const MivoChoiceOption* _selectedOption() const;
    void _shownChanged(const QString& before);

    QString _label;
    QString _placeholder;
    QList<MivoChoiceOption> _options;
    QVariant _selected;
    std::optional<QString> _error;
    MivoPressable* _box;
    DirectedText* _errorText;
};

} // namespace mivo
