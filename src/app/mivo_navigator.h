#pragma once

#include "app/mivo_route_page.h"

#include "ui/kit/mivo_focus_order.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

namespace mivo {

// The page stack of the application. It shows the top page of the list it is given; pages keep
// their content (and its state) exactly while their names stay in the list. Each page is a focus
// scope (MivoFocusScope): the keyboard enters the page on top and stays in it. New top pages fade
// and slide in and removed top pages out, on windows narrower than 900 logical pixels; wider
// windows and reduced motion switch pages at once.
class MivoNavigator : public QWidget {
    Q_OBJECT

public:
    explicit MivoNavigator(QWidget* parent = nullptr);

    // Brings the stack in line with `pages`, bottom page first. A new top page takes the keyboard:
    // at its entry on a new visit, where it was left when the learner returns (`visit`).
    void setPages(const QList<MivoRoutePage>& pages, MivoVisit visit = MivoVisit::inPlace);
    QStringList pageNames() const;
    QWidget* content(const QString& name) const;
    // The window title of the top page; empty when there is none.
    QString topTitle() const;
    // A back request of the platform: reports the top page as removed; the new page list that
    // follows removes it.
    void popTop();

    // Page transitions on a window `width` logical pixels wide.
    static std::chrono::milliseconds enterDuration(int width);
    static std::chrono::milliseconds exitDuration(int width);

signals:
    void pageRemoved(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A control of the page on top that went keeps the keyboard in the page (its focus scope).
    bool focusNextPrevChild(bool next) override;

private:
    struct Page {
        QString name;
        QString title;
        QPointer<QWidget> content;
    };

    void _place(QWidget* content) const;
    // Runs `progress` from 0 to 1 (or 1 to 0 when leaving) over the transition, moving and
    // fading the content; `done` runs at the end, at once when there is no transition.
    void _animate(QWidget* content, bool entering, std::function<void()> done);
    void _showOnlyTop();
    // The page now on top takes the keyboard, unless a dialog above the pages holds it: where
    // the learner left it on that page, or else the page's entry.
    void _enter(QWidget* top);

    QList<Page> _pages;
    // Where the keyboard was left in pages gone with their stack, by page name: a few at most,
    // for the same visit only (Back to them); a new visit, and a sign-out, forget them.
    static constexpr qsizetype keptMarks = 16;
    QHash<QString, MivoFocusMark> _leftAt;
};

} // namespace mivo
