// Feeds arbitrary bytes through the update manifest's parser: as the manifest, and as the
// installed version and signature where those are text. A refusal ("manifest") is expected for
// most inputs; any other failure, a crash, a sanitizer report or a hang is a fault.

#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"
#include "services/updates/versions.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>

using namespace mivo;

namespace {

const QUrl manifestAddress(
    QStringLiteral("https://downloads.example.org/downloads/app/latest/latest.json"));
// A real key (from a fixed seed), so that signatures reach the Ed25519 check.
const QStringList keys{QStringLiteral("iojj3XQJ8ZX9UtstPLpdcspnCb8dlBIb83SIAbQPb1w=")};

void parse(const QString& text, const QString& installed) {
    try {
        parseManifest(text, installed, QStringLiteral("fa"), manifestAddress, macPlatform, keys);
    } catch (const UpdateException&) {
        // A manifest that breaks a rule: expected for most inputs.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // An old installed version lets most versions through to the later rules.
    parse(text, QStringLiteral("0.0.1"));
    parse(text, text);
    compareVersions(text, QStringLiteral("1.2.3"));
    verifySignature(keys, QStringLiteral("macos"), text, text, text);
    return 0;
}
