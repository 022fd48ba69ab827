#pragma once

#include "ui/kit/path_section.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace mivo {

// A course's sections as a compact column of rows with dividers between them: how far the
// learner has come in each, which lesson is next, and whether the section's exam is open or
// passed. Every row opens the course (opened()); without an action every row is inert.
class MivoSectionList : public QWidget {
    Q_OBJECT

public:
    MivoSectionList(QList<PathSection> sections, bool tappable, QWidget* parent = nullptr);

    // The first section with a current lesson; else the first that is not complete; else none.
    static std::optional<qsizetype> activeIndex(const QList<PathSection>& sections);

    void setSections(QList<PathSection> sections, bool tappable);

signals:
    void opened();

private:
    void _rebuild();

    QList<PathSection> _sections;
    bool _tappable;
    QVBoxLayout* _rows;
};

} // namespace mivo
