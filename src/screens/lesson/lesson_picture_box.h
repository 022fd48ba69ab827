#pragma once

#include <QImage>
#include <QWidget>

namespace mivo {

class MivoSpinner;

// The rounded box of a lesson picture: a dark placeholder with a spinner while the picture
// loads, or the unavailable glyph when it cannot come; then the picture at the box's full width
// with its own proportions, never cropped. Screen readers hear it as an image named by its
// alternative text.
class LessonPictureBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int placeholderHeight = 180;
    static constexpr qreal cornerRadius = 14;

    explicit LessonPictureBox(const QString& altText, QWidget* parent = nullptr);

    enum class Phase { loading, shown, unavailable };
    Phase phase() const { return _phase; }
    void setLoading();
    void setUnavailable();
    void setPicture(QImage picture);
    const QImage& picture() const { return _picture; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _placeSpinner();

    Phase _phase = Phase::loading;
    QImage _picture;
    MivoSpinner* _spinner;
};

} // namespace mivo
