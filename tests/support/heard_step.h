#pragma once

#include "focus_guard.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace mivo::test {

// A control a screen reader should be told of, noted as it is now: also found in what was heard
// once it has gone (a form replaced since), by its description.
struct Told {
    Told(const QWidget* widget) // NOLINT(google-explicit-constructor): lists of widgets read best
        : widget(widget)
        , what(FocusGuard::describe(const_cast<QWidget*>(widget))) {}
    bool is(const FocusGuard::Heard& heard) const {
        if (widget)
            return heard.object.data() == widget.data();
        return !heard.object && heard.what == what;
    }
    QPointer<const QWidget> widget;
    QString what;
};

// What is wrong with what a screen reader heard since `FocusGuard::listen`, for a step inside one
// page: exactly the controls `told`, in that order, each once, each as the keyboard was on it and
// shown; nothing else on the way (no control told as it lost the keyboard, none twice). An item
// told inside the control just told (a list's row) goes with it; dialogs above the page are left
// aside. Empty when nothing is wrong.
inline QString heardStepFault(const QList<Told>& told) {
    const auto among = [&told](const FocusGuard::Heard& heard) {
        return std::any_of(told.begin(), told.end(),
                           [&heard](const Told& control) { return control.is(heard); });
    };
    qsizetype next = 0;
    const QObject* last = nullptr;
    for (const FocusGuard::Heard& heard : FocusGuard::heard()) {
        if (heard.inDialog || (heard.item && heard.object && heard.object.data() == last))
            continue;
        QString wrong;
        if (!heard.holding)
            wrong = QStringLiteral("told of as it lost the keyboard");
        else if (!heard.shown)
            wrong = QStringLiteral("told of while not shown");
        else if (next >= told.size())
            wrong = among(heard) ? QStringLiteral("told again")
                                 : QStringLiteral("told of after the last");
        else if (!told.at(next).is(heard))
            wrong = among(heard) ? QStringLiteral("told out of turn")
                                 : QStringLiteral("told of on the way");
        if (!wrong.isEmpty())
            return QStringLiteral("%1: %2 \"%3\"; heard: %4")
                .arg(wrong, heard.what, heard.name, FocusGuard::describeHeard());
        last = heard.object.data();
        ++next;
    }
    if (next < told.size())
        return QStringLiteral("%1 was never told; heard: %2")
            .arg(told.at(next).what, FocusGuard::describeHeard());
    return {};
}

} // namespace mivo::test
