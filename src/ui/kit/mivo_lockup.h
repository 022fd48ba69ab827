#pragma once

#include "ui/mivo_text_style.h"

#include <QWidget>

namespace mivo {

// The brand lockup: the brand image at the height given, 12 px, and the title in the display
// face at 0.42 of the height. As wide as its content.
class MivoLockup : public QWidget {
    Q_OBJECT

public:
    MivoLockup(const QString& title, int height, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoTextStyle _titleStyle() const;
    QSizeF _imageSize() const;

    QString _title;
    int _height;
};

} // namespace mivo
