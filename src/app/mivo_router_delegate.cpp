#include "app/mivo_router_delegate.h"

#include "app/app_session.h"
#include "app/mivo_links.h"
#include "app/uri_segments.h"

#include <QDebug>

#include <utility>

namespace mivo {

MivoRouterDelegate::MivoRouterDelegate(AppSession& session, PageBuilder pages, QObject* parent)
    : QObject(parent)
    , _pages(std::move(pages)) {
    if (session.account())
        _learner = session.account()->id();
    // A learner who signs out leaves nothing to go back to: the next one starts at the home page.
    connect(&session, &AppSession::learnerLeft, this, [this] {
        _startOver();
        _visit = MivoVisit::startOver;
        _learner.reset();
    });
    // The page stack follows the phase. A session that ended on its own (401) comes back to the
    // same page for the same learner, but never shows another learner the pages of the last.
    connect(&session, &AppSession::changed, this, [this, &session] {
        if (const std::optional<AccountProfile>& account = session.account()) {
            if (_learner && *_learner != account->id()) {
                _startOver();
                _visit = MivoVisit::startOver;
            }
            _learner = account->id();
        }
        emit changed();
    });
}

void MivoRouterDelegate::_startOver() {
    _current = QUrl(MivoLinks::home());
    _history.clear();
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
        _moveTo(*uri, MivoVisit::fresh);
    }
    return true;
}

bool MivoRouterDelegate::replace(const QString& path) {
    const std::optional<QUrl> uri = _parse(path);
    if (!uri)
        return false;
    if (*uri != _current)
        _moveTo(*uri, MivoVisit::fresh);
    return true;
}

void MivoRouterDelegate::back() {
    _moveTo(_history.isEmpty() ? parentOf(_current) : _history.takeLast(), MivoVisit::returning);
}

bool MivoRouterDelegate::backTo(const QString& path) {
    const std::optional<QUrl> uri = _parse(path);
    if (!uri)
        return false;
    if (!_history.isEmpty() && _history.last() == *uri)
        _history.removeLast();
    if (*uri != _current)
        _moveTo(*uri, MivoVisit::returning);
    return true;
}

void MivoRouterDelegate::setNewRoutePath(const QUrl& uri) {
    _current = uri;
    _history.clear();
}

void MivoRouterDelegate::_moveTo(const QUrl& uri, MivoVisit visit) {
    _current = uri;
    // A sign-out not yet shown stays a start over.
    if (_visit != MivoVisit::startOver)
        _visit = visit;
    // The page stack first: a page that reads the address rebuilds knowing whether it is still
    // shown, and where the keyboard was on a page going under is taken as it left, not after.
    emit changed();
    emit uriChanged();
}

QList<MivoRoutePage> MivoRouterDelegate::build(QWidget* context) {
    QList<MivoRoutePage> pages = _pages(context, _current);
    _topPage = pages.isEmpty() ? QString() : pages.last().name;
    _builtVisit = std::exchange(_visit, MivoVisit::inPlace);
    return pages;
}

void MivoRouterDelegate::pageRemoved(const QString& name) {
    // Removals of other pages come from a new page list and need nothing more.
    if (!name.isEmpty() && name == _topPage)
        back();
}

QUrl MivoRouterDelegate::parentOf(const QUrl& uri) {
    const QStringList segments = uriSegments(uri);
    const auto is = [&segments](const char* segment) {
        return segments.first() == QLatin1String(segment);
    };
    const auto url = [](const QString& path) { return QUrl(path); };
    if (segments.size() < 2)
        return url(MivoLinks::home());
    if (is(MivoSegment::courses))
        return url(segments.size() == 2 ? MivoLinks::courses() : MivoLinks::course(segments[1]));
    if (is(MivoSegment::library))
        return url(segments.size() > 2 ? MivoLinks::library() : MivoLinks::home());
    if (is(MivoSegment::badges))
        return url(MivoLinks::progress());
    if (is(MivoSegment::store))
        return url(MivoLinks::store());
    if (is(MivoSegment::account))
        return url(MivoLinks::account());
    return url(MivoLinks::home());
}

} // namespace mivo
