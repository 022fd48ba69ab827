#pragma once

#include "seed_data.h"

#include <QDateTime>
#include <QHash>
#include <QString>

namespace mivo::dev {

class DevRouter;

// Files rather than records: lesson media, playable video addresses, uploads of the learner's
// files, and book files through download addresses that work once.
class TransferOperations {
public:
    static constexpr qint64 uploadLimitBytes = 20 * 1024 * 1024;
    static constexpr qint64 downloadLinkSeconds = 10 * 60;
    static constexpr qint64 videoLinkSeconds = 60 * 60;

    explicit TransferOperations(const SeedData& seed);

    void addTo(DevRouter& router);

private:
    struct Link {
        SeedData::File file;
        QDateTime expires;
        bool singleUse;
    };

    // A new address under the path prefix for the file; its token is random.
    QString _issue(const QString& prefix, const SeedData::File& file, qint64 lifetimeSeconds,
                   bool singleUse);
    // The file of a token, which a single-use address gives up; none when unknown or expired.
    std::optional<SeedData::File> _redeem(const QString& token);

    const SeedData& _seed;
    QHash<QString, Link> _links; // by token
};

} // namespace mivo::dev
