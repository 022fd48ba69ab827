/*
 * Puts a PlaceholderBody into a layout without margins, either inside a MivoScreen frame or
 * straight on the widget, then passes arguments and actions on to it. The free functions build the
 * frame options and the "name=value" texts for the arguments.
 */
#include "screens/placeholder_screen.h"

#include "app/mivo_screen.h"
#include "screens/placeholder_body.h"

#include <QVBoxLayout>

namespace mivo {

PlaceholderScreen::PlaceholderScreen(const QString& name, std::optional<MivoScreenOptions> frame,
                                     QWidget* parent)
    : QWidget(parent)
    , _body(new PlaceholderBody(name)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (frame) {
        _frame = new MivoScreen(_body, std::move(*frame), this);
        layout->addWidget(_frame);
    } else {
        // The body was made without a parent, so here the screen has to adopt it; in the framed
        // case it goes to MivoScreen instead.
        _body->setParent(this);
        layout->addWidget(_body);
    }
    _body->rebuild();
}

void PlaceholderScreen::_setArguments(const QStringList& arguments) {
    _arguments = arguments;
    _body->setArguments(arguments);
}

void PlaceholderScreen::_addAction(const QString& label, std::function<void()> action) {
    _body->addAction(label, std::move(action));
}

MivoScreenOptions placeholderFrame(std::optional<MivoDest> dest, bool showBack, bool showTabs,
                                   int maxWidth) {
    MivoScreenOptions options;
    options.dest = dest;
    options.showBack = showBack;
    options.showTabs = showTabs;
    options.maxWidth = maxWidth;
    return options;
}

MivoScreenOptions readerFrame() {
    return MivoScreenOptions::reader();
}

// A missing value reads as none, so an unset id gives "id=none".
QString placeholderArgument(const QString& name, const std::optional<QString>& value) {
    return name + u'=' + value.value_or(QStringLiteral("none"));
}

QString placeholderArgument(const QString& name, bool value) {
    return placeholderArgument(name, value ? QStringLiteral("yes") : QStringLiteral("no"));
}

} // namespace mivo
