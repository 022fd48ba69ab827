#pragma once

#include "ui/kit/mivo_focus_watcher.h"

#include <QWidget>

class QLineEdit;

namespace mivo {

class MivoAnimatedValue;
class MivoLineEditor;

// The input of a one-time code: one box per digit, always left to right, over a hidden editor
// that takes typed, pasted and autofilled codes. Persian and Arabic-Indic digits become ASCII
// digits, everything else is dropped and the code keeps at most `length` digits. completed() is
// emitted once for each new complete code; the owner reads the code from text().
class MivoOtpField : public QWidget {
    Q_OBJECT

public:
    explicit MivoOtpField(const QString& accessibleLabel, int length = 6,
                          QWidget* parent = nullptr);

    QString text() const;
    // Follows every change, also those the owner makes.
    void setText(const QString& text);
    // The owner's last submission of this code failed: the boxes turn red, and the message (the
    // text the owner shows about the failure), when given, is the input's accessible description.
    // The box that has the focus keeps a light inner ring.
    void setError(bool error, const QString& message = QString());
    // Draw the digits in Persian shapes (the text keeps ASCII digits).
    void setPersianDigits(bool persian);
    // Take keyboard focus when first shown.
    void setAutofocus(bool autofocus);

    // The box that shows the focus, or -1 while the field has no keyboard focus.
    int activeIndex() const;
    // The box of the index, in the field's coordinates.
    QRectF boxRect(int index) const;
    QLineEdit* editor() const;

    QSize sizeHint() const override;

signals:
    void completed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _changed();
    void _restyle();

    int _length;
    MivoLineEditor* _editor;
    QString _lastSeen;
    bool _error = false;
    QString _errorMessage;
    bool _persian = false;
    bool _autofocus = false;
    QList<MivoAnimatedValue*> _fills;
    QList<MivoAnimatedValue*> _borders;
    MivoFocusWatcher _focus;
};

} // namespace mivo
