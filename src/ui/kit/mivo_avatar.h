#pragma once

#include <QWidget>

#include <optional>

namespace mivo {

// A peach circle with the initials in the display face, or a person glyph when there are none.
class MivoAvatar : public QWidget {
    Q_OBJECT

public:
    explicit MivoAvatar(std::optional<QString> initials, int diameter, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> _initials;
    int _diameter;
};

} // namespace mivo
