#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/kit/path_section.h"

#include <QPointer>

namespace mivo {

class MivoProgressBar;
class MivoTextPainter;

// One row of the section list: a mark (a check once finished, the section's number on gold
// while active, else a ring with the number or a lock), the section's title, the count of done
// lessons with the exam's state, a progress bar and, on the active row, the next lesson.
class MivoSectionRow : public MivoPressable {
    Q_OBJECT

public:
    enum class Mark { finished, active, locked, waiting };

    MivoSectionRow(int index, PathSection section, bool active, bool tappable,
                   QWidget* parent = nullptr);

    static Mark markOf(const PathSection& section, bool active);
    // The state of the section's exam as the row writes it beside the count; empty when it
    // writes none. An exam the placement test passed has no score of its own.
    QString examLine() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    bool acceptsTaps() const override { return _tappable; }
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout;

    bool _dim() const;
    bool _showsNext() const;
    MivoTextPainter _title() const;
    Layout _layout(qreal width) const;
    void _paintMark(QPainter& painter, const QRectF& box) const;
    void _paintCounts(QPainter& painter, const QRectF& line) const;
    void _paintNext(QPainter& painter, const QRectF& line) const;
    void _placeBar();

    int _index;
    PathSection _section;
    bool _active;
    bool _tappable;
    QPointer<MivoProgressBar> _bar;
};

} // namespace mivo
