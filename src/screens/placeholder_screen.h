#pragma once

#include "app/mivo_screen_options.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

class MivoScreen;
class PlaceholderBody;

// Stands in for a screen that is not built yet: inside the frame the page will have (or alone,
// for the pages without one) it shows the screen's name, the arguments its route gave it as
// "name=value" texts, and links for the actions it will offer, so that every path can be
// followed.
class PlaceholderScreen : public QWidget {
    Q_OBJECT

public:
    PlaceholderScreen(const QString& name, std::optional<MivoScreenOptions> frame, QWidget* parent);

    const QStringList& arguments() const { return _arguments; }
    // None for the pages without a frame.
    MivoScreen* frame() const { return _frame; }

protected:
    void _setArguments(const QStringList& arguments);
    void _addAction(const QString& label, std::function<void()> action);

private:
    QStringList _arguments;
    PlaceholderBody* _body;
    MivoScreen* _frame = nullptr;
};

// The frame of a placeholder page: the destination it marks, a back button or the tabs, and the
// width of its column; the rest as the frame's defaults.
MivoScreenOptions placeholderFrame(std::optional<MivoDest> dest, bool showBack, bool showTabs,
                                   int maxWidth = MivoScreenOptions().maxWidth);

// The frame of the book readers: no bell, the bar above the page, a wider column.
MivoScreenOptions readerFrame();

// One argument shown as "name=value"; none as "name=none", a flag as "yes" or "no".
QString placeholderArgument(const QString& name, const std::optional<QString>& value);
QString placeholderArgument(const QString& name, bool value);

} // namespace mivo
