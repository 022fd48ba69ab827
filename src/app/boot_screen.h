#pragma once

#include <QWidget>

namespace mivo {

class MivoSpinner;

// What shows while the stored session is checked: the brand above a spinner, centred, without the
// frame. The brand is painted, so screen readers skip it.
class BootScreen : public QWidget {
    Q_OBJECT

public:
    explicit BootScreen(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The brand's top edge; the spinner follows below it.
    int _top() const;

    MivoSpinner* _spinner;
};

} // namespace mivo
