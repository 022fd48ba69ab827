#pragma once

#include <QWidget>

class QPauseAnimation;
class QVariantAnimation;

namespace mivo {

class MivoTextPainter;

// A short message at the bottom centre of the window, raised above a button it would cover, that
// removes itself: it fades in over
// 180 ms, stays 4 s from its insertion, fades out and goes. Clicks pass through it to the page.
// Toasts are independent of each other and of the page that showed them.
class MivoToast : public QWidget {
    Q_OBJECT

public:
    static constexpr int fade = 180;
    static constexpr int lifetime = 4000;

    // Use showMivoToast.
    explicit MivoToast(const QString& message);

    const QString& message() const { return _message; }
    // The bubble's place within the toast.
    QRectF bubbleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MivoTextPainter _text() const;
    // Lays the text out for the toast's width; gives the bubble around it.
    QRectF _bubbleAround(MivoTextPainter& text) const;
    // The bubble moved up clear of the window's buttons, or as it is when that would take it
    // above the middle.
    QRectF _clearOfButtons(const QRectF& bubble) const;
    void _fadeOut();

    QString _message;
    QVariantAnimation* _opacity;
    // The 4 s it stays, on the animation clock like its fades.
    QPauseAnimation* _stay;
};

// Shows the message as a toast on the overlay of the context's window, at once.
void showMivoToast(const QWidget* context, const QString& message);

} // namespace mivo
