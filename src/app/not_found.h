#pragma once

#include <QWidget>

namespace mivo {

class ProblemColumn;

// The page of a path the application does not know, inside the frame, with the way back to the
// learn page.
class NotFound : public QWidget {
    Q_OBJECT

public:
    explicit NotFound(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _translate();

    ProblemColumn* _column;
};

} // namespace mivo
