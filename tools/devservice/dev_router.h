#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

namespace mivo::dev {

struct Learner;
struct DevCall;

// Matches a request against the routes of the development service and answers it. A route is
// a method and a path pattern whose {} segments match any one segment; a learner route needs
// the bearer token of a signed-in learner. Refusals (DevError) become JSON error replies.
class DevRouter {
public:
    enum class Access { Public, Learner };
    using Operation = std::function<test::FakeReply(DevCall&)>;
    // The learner a bearer token belongs to, or none.
    using Authorizer = std::function<Learner*(const QString& token)>;

    explicit DevRouter(Authorizer authorize);

    void add(const QByteArray& method, const QByteArray& pattern, Access access,
             Operation operation);
    test::FakeReply answer(const test::FakeRequest& request) const;

    static test::FakeReply error(int status, const QString& code, const QString& message);

private:
    struct Route {
        QByteArray method;
        QList<QByteArray> segments; // "{}" matches any one segment
        Access access;
        Operation operation;
    };

    static bool matches(const Route& route, const QList<QByteArray>& segments);
    test::FakeReply _call(const Route& route, const test::FakeRequest& request,
                          const QList<QByteArray>& segments) const;

    Authorizer _authorize;
    QList<Route> _routes;
};

} // namespace mivo::dev
