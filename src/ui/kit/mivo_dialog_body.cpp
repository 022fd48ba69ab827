/*
 * Builds the dialog's content once, in the constructor, as a single column. The column's own
 * spacing is zero, so the message and the actions each bring the gap above them and leave no empty
 * space when they are absent.
 */
#include "ui/kit/mivo_dialog_body.h"

#include "ui/kit/directed_text.h"
#include "ui/mivo_text.h"
#include "ui/mivo_wrap_layout.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int padding = 24;
constexpr int bottomPadding = 20;
constexpr int messageGap = 8;
constexpr int actionsGap = 22;
constexpr int actionSpacing = 8;

} // namespace

MivoDialogBody::MivoDialogBody(const QString& title, const std::optional<QString>& message,
                               const QList<QWidget*>& actions, QWidget* extra, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, bottomPadding);
    column->setSpacing(0);
    auto* heading = new DirectedText(title, MivoText::heading());
    heading->setHeading(true);
    column->addWidget(heading);
    if (message) {
        column->addSpacing(messageGap);
        column->addWidget(
            new DirectedText(*message, MivoText::body().withColor(MivoColors::muted)));
    }
    // No gap is added above the extra content, so space there has to come from the content itself.
    if (extra)
        column->addWidget(extra);
    if (!actions.isEmpty()) {
        column->addSpacing(actionsGap);
        // Created without a parent; adding it to the column makes it a child of this body.
        auto* row = new QWidget;
        auto* wrap = new MivoWrapLayout(row, actionSpacing, actionSpacing, Qt::AlignTrailing);
        for (QWidget* action : actions)
            wrap->addWidget(action);
        column->addWidget(row);
    }
}

} // namespace mivo
