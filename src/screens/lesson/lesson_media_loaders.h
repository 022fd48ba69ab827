#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>

namespace mivo {

// Fetches the bytes of one lesson medium by its asset id. Empty where the lesson has no service
// behind it (the sample lesson): every media element then shows its disabled look.
using MediaLoader = std::function<QCoro::Task<QByteArray>(QString assetId)>;

// Fetches a playable network address for one lesson video by its asset id; empty as above.
using VideoLinker = std::function<QCoro::Task<QUrl>(QString assetId)>;

} // namespace mivo
