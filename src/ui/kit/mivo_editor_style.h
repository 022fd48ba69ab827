#pragma once

#include "ui/mivo_text_style.h"

#include <QProxyStyle>

namespace mivo {

// The look the kit gives the toolkit's editors: no caret of the toolkit's own (the kit draws
// MivoCaret), and the theme's colours and font through applyTo().
class MivoEditorStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Styles the editor: its font, text, hint and selection colours, no frame and no
    // background. Styling it again changes only the font and colours.
    static void applyTo(QWidget* editor, const MivoTextStyle& style);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace mivo
