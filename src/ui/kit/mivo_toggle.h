#pragma once

#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;

// An on/off switch: a 42 x 24 track with an 18 px knob at the end side when on and at the start
// side when off. It keeps no value of its own: a tap asks for the other value through changed(),
// and the owner sets it. Track colour and knob position move over 120 ms.
class MivoToggle : public MivoPressable {
    Q_OBJECT

public:
    explicit MivoToggle(bool value, const QString& label, QWidget* parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);

    QSize sizeHint() const override;

signals:
    void changed(bool value);

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    QColor _trackColor() const;
    void _restyle();

    bool _value;
    MivoAnimatedValue* _track;
    MivoAnimatedValue* _knob; // 0 at the start side, 1 at the end side
};

} // namespace mivo
