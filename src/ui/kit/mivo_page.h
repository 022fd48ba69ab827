#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace mivo {

// A page's column: the child, at most the maximum width, at the top centre of the space. With an
// inner width the child is limited further and stands at the start side of that column.
class MivoPage : public QWidget {
    Q_OBJECT

public:
    // Takes the child over.
    MivoPage(QWidget* child, int maxWidth, QWidget* parent = nullptr);

    void setInnerWidth(std::optional<int> innerWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _place();
    // The child's place when the page is the width given.
    QRect _childRect(int width, int height) const;
    int _childHeight(int width) const;

    QPointer<QWidget> _child;
    int _maxWidth;
    std::optional<int> _innerWidth;
};

} // namespace mivo
