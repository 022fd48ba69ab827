#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace mivo {

class DirectedText;

// What a placeholder screen shows: the screen's name, the arguments of its route and a link for
// each action the screen will offer, padded like a page's content.
class PlaceholderBody : public QWidget {
    Q_OBJECT

public:
    PlaceholderBody(const QString& name, QWidget* parent = nullptr);

    void setArguments(const QStringList& arguments);
    void addAction(const QString& label, std::function<void()> action);

public slots:
    // Keeps the content clear of the frame's bar.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* _column;
    DirectedText* _arguments;
};

} // namespace mivo
