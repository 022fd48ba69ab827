#pragma once

#include "ui/kit/mivo_pressable.h"

#include <optional>

namespace mivo {

class MivoAnimatedValue;

// The signed-in learner at the foot of the side bar: the avatar, the name and the phone number.
class MivoProfileEntry : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int entryHeight = 52;

    explicit MivoProfileEntry(QWidget* parent = nullptr);

    // An empty phone leaves its line out. The accessibility label joins `title` and the name.
    void setProfile(const QString& title, std::optional<QString> initial, const QString& name,
                    const QString& phone);
    void setSelected(bool selected);

    QSize sizeHint() const override { return {220, entryHeight}; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    void _retarget(const MivoPressState& state);

    std::optional<QString> _initial;
    QString _name;
    QString _phone;
    bool _selected = false;
    MivoAnimatedValue* _fill;
};

} // namespace mivo
