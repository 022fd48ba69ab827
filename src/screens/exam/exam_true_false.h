#pragma once

#include "ui/kit/mivo_pressable.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

// One answer pill of a true/false statement: 48 px high with fully rounded ends, its label
// centred; a selected "true" pill is pale green, a selected "false" pill red.
class ExamChoicePill : public MivoPressable {
    Q_OBJECT

public:
    ExamChoicePill(const QString& label, bool value, QWidget* parent = nullptr);

    bool value() const { return _value; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    bool _value;
    bool _selected = false;
};

// The statements of a true/false exam item, one card each with a true and a false pill. It
// keeps no answer: it shows the values it is given (the list may be shorter than the
// statements) and reports every tap with a new list exactly as long as the statements.
class ExamTrueFalse : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QStringList statements = {};
        QList<std::optional<bool>> values = {};
        bool enabled = true;
        std::function<void(const QList<std::optional<bool>>&)> onChanged = {};
    };

    explicit ExamTrueFalse(Inputs inputs, QWidget* parent = nullptr);

    // The same statements keep their cards (and the keyboard focus on a pill).
    void setInputs(Inputs inputs);

    // The pills of statement i: the true pill, then the false pill.
    QList<ExamChoicePill*> pills(int statement) const;
    int statementCount() const { return int(_cards.size()); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _build();
    void _apply();
    void _choose(int statement, bool value);

    Inputs _inputs;
    QList<QWidget*> _cards;
    QList<std::pair<ExamChoicePill*, ExamChoicePill*>> _pills;
};

} // namespace mivo
