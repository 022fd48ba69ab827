#include "app/mivo_router_delegate.h"

#include "app/app_session.h"
#include "app/uri_segments.h"
#include "services/uri_encoding.h"

#include <QDebug>

namespace mivo {

MivoRouterDelegate::MivoRouterDelegate(AppSession& session, PageBuilder pages, QObject* parent)
    : QObject(parent)
    , _pages(std::move(pages)) {
    // The page stack follows the phase.
    connect(&session, &AppSession::changed, this, &MivoRouterDelegate::changed);
}

std::optional<QUrl> MivoRouterDelegate::_parse(const QString& path) {
    const QUrl uri(path, QUrl::StrictMode);
    if (!uri.isValid()) {
        qDebug().noquote() << "Not a path of the application:" << path;
        return std::nullopt;
    }
    return uri;
}

bool MivoRouterDelegate::go(const QString& path) {
    const std::optional<QUrl> uri = _parse(path);
    if (!uri)
        return false;
    if (*uri != _current) {
        _history.append(_current);
        _moveTo(*uri);
    }
    return true;
}

bool MivoRouterDelegate::replace(const QString& path) {
    const std::optional<QUrl> uri = _parse(path);
    if (!uri)
        return false;
    if (*uri != _current)
        _moveTo(*uri);
    return true;
}

void MivoRouterDelegate::back() {
    _moveTo(_history.isEmpty() ? parentOf(_current) : _history.takeLast());
}

void MivoRouterDelegate::setNewRoutePath(const QUrl& uri) {
    _current = uri;
    _history.clear();
}

void MivoRouterDelegate::_moveTo(const QUrl& uri) {
    _current = uri;
    emit uriChanged();
    emit changed();
}

QList<MivoRoutePage> MivoRouterDelegate::build(QWidget* context) {
    QList<MivoRoutePage> pages = _pages(context, _current);
    _topPage = pages.isEmpty() ? QString() : pages.last().name;
    return pages;
}

void MivoRouterDelegate::pageRemoved(const QString& name) {
    // Removals of other pages come from a new page list and need nothing more.
    if (!name.isEmpty() && name == _topPage)
        back();
}

QUrl MivoRouterDelegate::parentOf(const QUrl& uri) {
    const QStringList segments = uriSegments(uri);
    const auto path = [](const QString& text) { return QUrl(text); };
    if (segments.size() < 2)
        return path(QStringLiteral("/"));
    const QString& first = segments.first();
    if (first == u"courses") {
        if (segments.size() == 2)
            return path(QStringLiteral("/courses"));
        return path(QStringLiteral("/courses/") + encodePathSegment(segments[1]));
    }
    if (first == u"library")
        return path(segments.size() > 2 ? QStringLiteral("/library") : QStringLiteral("/"));
    if (first == u"badges")
        return path(QStringLiteral("/progress"));
    if (first == u"store")
        return path(QStringLiteral("/store"));
    if (first == u"account")
        return path(QStringLiteral("/account"));
    return path(QStringLiteral("/"));
}

} // namespace mivo
