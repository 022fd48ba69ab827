#pragma once

#include <QColor>
#include <QWidget>

namespace mivo {

class DirectedText;

// A status label: the text in bold caption type on a fully rounded fill.
class TutorStatusPill : public QWidget {
    Q_OBJECT

public:
    TutorStatusPill(const QString& text, const QColor& background, const QColor& foreground,
                    QWidget* parent = nullptr);

    QString text() const;
    const QColor& background() const { return _background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _background;
    DirectedText* _text;
};

} // namespace mivo
