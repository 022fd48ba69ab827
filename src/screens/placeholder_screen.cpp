#include "screens/placeholder_screen.h"

#include "ui/kit/directed_text.h"
#include "ui/mivo_text.h"

#include <QVBoxLayout>

namespace mivo {

PlaceholderScreen::PlaceholderScreen(const QString& name, const QStringList& arguments,
                                     QWidget* parent)
    : QWidget(parent)
    , _shown(new DirectedText(QString(), MivoText::body())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 48, 32, 32);
    layout->addWidget(new DirectedText(name, mivoDisplay(this, 28)));
    layout->addWidget(_shown);
    layout->addStretch();
    setArguments(arguments);
}

void PlaceholderScreen::setArguments(const QStringList& arguments) {
    _arguments = arguments;
    _shown->setText(arguments.join(QStringLiteral(" · ")));
}

} // namespace mivo
