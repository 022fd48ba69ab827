#pragma once

#include "ui/mivo_icon.h"

#include <QWidget>

namespace mivo {

class DirectedText;
class MivoLink;

// An inline notice: a glyph, the text filling the row and an optional link at the end, on the
// surface colour, or in red on the error fill. An error notice is announced to screen readers
// when it shows and whenever its text changes.
class MivoNotice : public QWidget {
    Q_OBJECT

public:
    // Takes the link over.
    MivoNotice(MivoIcon icon, const QString& text, bool error, MivoLink* link = nullptr,
               QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    bool isError() const { return _error; }
    // Brings the notice into the sight of the scroll view around it once the page it stands on
    // has been laid out: a notice put above the fold while the page is scrolled down is seen
    // where the learner is. Nothing happens outside a scroll view or once the notice is hidden.
    void reveal();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color() const;

    MivoIcon _icon;
    bool _error;
    DirectedText* _text;
};

} // namespace mivo
