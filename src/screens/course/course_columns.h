#pragma once

#include <QList>
#include <QWidget>

namespace mivo {

// The two lists of blocks of a course's roadmap: the main blocks (hero, placement, sections) and
// the side blocks (about card, leave button). From `splitWidth` on they stand side by side, the
// side blocks in a column of `sideWidth` at the end; narrower, the side blocks follow the main
// ones in one column.
class CourseColumns : public QWidget {
    Q_OBJECT

public:
    static constexpr int splitWidth = 980;
    static constexpr int sideWidth = 340;
    static constexpr int columnGap = 28;
    static constexpr int mainGap = 14;
    static constexpr int sideGap = 18;

    // Takes the blocks over.
    CourseColumns(const QList<QWidget*>& main, const QList<QWidget*>& side,
                  QWidget* parent = nullptr);

    // Whether the width given shows two columns.
    static bool splitAt(int width) { return width >= splitWidth; }
    bool isSplit() const { return splitAt(width()); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The blocks placed for the width (placing them only when asked); gives the height used.
    int _arrange(int width, bool place) const;

    QList<QWidget*> _main;
    QList<QWidget*> _side;
};

} // namespace mivo
