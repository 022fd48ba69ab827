#pragma once

#include <QWidget>

#include <functional>

namespace mivo {

class ProblemColumn;

// The page shown when the account could not be loaded: the message and a retry, on a card
// without the frame.
class AccountProblem : public QWidget {
    Q_OBJECT

public:
    AccountProblem(QString message, std::function<void()> retry, QWidget* parent);

    void setMessage(QString message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _translate();

    QString _message;
    ProblemColumn* _column;
};

} // namespace mivo
