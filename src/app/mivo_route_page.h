#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace mivo {

// One page of the navigator. Pages with the same name in two successive page lists are the same
// page: the navigator keeps its content (and its state) and only hands it the new arguments.
struct MivoRoutePage {
    QString name;  // the page key
    QString title; // the window title while the page is on top
    // Makes the page's content as a child of the parent, so that it finds the scopes at once.
    std::function<QWidget*(QWidget* parent)> create;
    std::function<void(QWidget*)> update; // hands a kept page's content its new arguments
};

// How the learner came to a page list, for where the keyboard starts on the page on top.
enum class MivoVisit {
    // The same pages again: rebuilt in place (the session changed, a query changed).
    inPlace,
    // A new visit: a link followed, a destination chosen in the side bar or tab bar. The page
    // on top starts at its entry, even where it was shown before.
    fresh,
    // Back: the page on top is where the learner was, and the keyboard returns where it was.
    returning,
    // A learner signed out: nothing the last one did is remembered.
    startOver,
};

} // namespace mivo
