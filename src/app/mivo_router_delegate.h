#pragma once

#include "app/mivo_route_page.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace mivo {

class AppSession;

// Keeps the current URI and the history of earlier ones. What the navigator shows is a function
// of the current URI and the session's phase: on every change of either the delegate notifies,
// and the page list is built again.
class MivoRouterDelegate : public QObject {
    Q_OBJECT

public:
    // The route table: the whole page list for a URI, bottom page first. `context` is the
    // widget the pages are built for (it finds the scopes and the translations).
    using PageBuilder = std::function<QList<MivoRoutePage>(QWidget* context, const QUrl& uri)>;

    MivoRouterDelegate(AppSession& session, PageBuilder pages, QObject* parent = nullptr);

    const QUrl& currentUri() const { return _current; }
    const QList<QUrl>& history() const { return _history; }

    // Moves to the path (it may carry a query), remembering the current URI. Nothing happens
    // for the current URI itself; false when the path is not a URI.
    bool go(const QString& path);
    // As go, without touching the history.
    bool replace(const QString& path);
    // To the last URI of the history, or to the parent of the current URI; always notifies.
    void back();
    // A page's own Back that names where it leads: to the path without remembering the page left,
    // taking the path off the history when it is the last URI there. The page the learner leaves
    // backwards is never where the next Back leads (two pages whose Backs led to each other would
    // hold the learner between them). False when the path is not a URI.
    bool backTo(const QString& path);
    // Route information from the platform: becomes the current URI and clears the history.
    void setNewRoutePath(const QUrl& uri);

    // The page list for the current URI; the navigator shows it.
    QList<MivoRoutePage> build(QWidget* context);
    // How the learner came to the list last built: by a move (go and replace are new visits,
    // back returns), else in place; after a sign-out, a start over.
    MivoVisit visit() const { return _builtVisit; }
    // The navigator removed a page by itself (a back request of the platform): when it was the
    // top page of the last list, that is a step back.
    void pageRemoved(const QString& name);

    // Where back leads when there is no history.
    static QUrl parentOf(const QUrl& uri);

signals:
    void changed();
    // After changed(), once the navigator shows the new page list.
    void uriChanged();

private:
    // The path as a URI; none when it is not one.
    static std::optional<QUrl> _parse(const QString& path);
    void _moveTo(const QUrl& uri, MivoVisit visit);
    // The home page with no history, without notifying.
    void _startOver();

    PageBuilder _pages;
    QUrl _current = QUrl(QStringLiteral("/"));
    QList<QUrl> _history;
    QString _topPage; // name of the top page of the last list built
    // How the next list is reached, and how the last one was.
    MivoVisit _visit = MivoVisit::inPlace;
    MivoVisit _builtVisit = MivoVisit::inPlace;
    std::optional<QString> _learner; // the account whose pages these are
};

} // namespace mivo
