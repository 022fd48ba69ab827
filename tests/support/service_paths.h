#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QJsonObject>

// The raw paths of the service operations that the client and session tests script, and the
// plain refusal they answer with.
namespace mivo::test::paths {

inline const QByteArray me = "/api/v1/me";
inline const QByteArray courses = "/api/v1/courses";
inline const QByteArray enrollments = "/api/v1/me/enrollments";
inline const QByteArray subscription = "/api/v1/me/subscription";
inline const QByteArray library = "/api/v1/me/library";
inline const QByteArray refresh = "/api/v1/auth/refresh";
inline const QByteArray logout = "/api/v1/auth/logout";

// A refusal with the given status and a message the client never shows.
inline FakeReply failure(int status) {
    return FakeReply::json(QJsonObject{{"message", "no"}}, status);
}

} // namespace mivo::test::paths
