#pragma once

#include <QStringList>
#include <QWidget>

namespace mivo {

class DirectedText;

// Stands in for a screen that is not built yet: it shows the screen's name and the arguments
// its route gave it, so that every path can be followed.
class PlaceholderScreen : public QWidget {
    Q_OBJECT

public:
    PlaceholderScreen(const QString& name, const QStringList& arguments, QWidget* parent = nullptr);

    const QStringList& arguments() const { return _arguments; }
    void setArguments(const QStringList& arguments);

private:
    QStringList _arguments;
    DirectedText* _shown;
};

} // namespace mivo
