#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace mivo {

// One page of the navigator. Pages with the same name in two successive page lists are the same
// page: the navigator keeps its content (and its state) and only hands it the new arguments.
struct MivoRoutePage {
    QString name;                         // the page key
    QString title;                        // the window title while the page is on top
    std::function<QWidget*()> create;     // makes the page's content
    std::function<void(QWidget*)> update; // hands a kept page's content its new arguments
};

} // namespace mivo
