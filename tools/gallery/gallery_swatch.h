#pragma once

#include <QWidget>

namespace mivo {

// A colour sample with a caption under it: palette entries and language looks.
class GallerySwatch : public QWidget {
    Q_OBJECT

public:
    GallerySwatch(const QColor& color, const QString& caption, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    QString _caption;
};

} // namespace mivo
