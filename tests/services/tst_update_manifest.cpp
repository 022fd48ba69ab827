/*
 * Checks how an update manifest becomes an offer, how version numbers compare, and how the
 * manifest is fetched. Entries are built by signedEntry, altered by with and without, wrapped by
 * manifest and run through parse, which folds the result of parseManifest or its failure into an
 * Outcome to compare with the row. The signatures are real Ed25519 ones from fixed seeds, so a row
 * can break one property and leave the rest valid. The fetch tests run fetchManifest against a
 * FakeService and look at the failure code, the separate time limits and the heap peak.
 */
#include "await.h"
#include "fake_service.h"
#include "heap_peak.h"
#include "services/updates/update_exception.h"
#include "services/updates/update_manifest.h"
#include "services/updates/versions.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sodium.h>

using namespace mivo;
using namespace mivo::test;
using namespace std::chrono_literals;

namespace {

// Relative archive addresses resolve against this one: "../1.2.0/Mivo.zip" leaves the latest
// folder and becomes /downloads/app/1.2.0/Mivo.zip. Its scheme, host and port are also the origin
// that the address rows are measured against.
const QUrl manifestAddress(
    QStringLiteral("https://downloads.example.org/downloads/app/latest/latest.json"));
// The rows depend on the order 1.0.9 < installed < newer, so changing either constant can turn an
// offer into no offer.
const QString installed = QStringLiteral("1.1.0");
const QString newer = QStringLiteral("1.2.0");
// toHex writes 64 lower-case digits, the form in which the hash is signed and in which an offer is
// expected to return it.
const QString hash =
    QString::fromLatin1(QCryptographicHash::hash("archive", QCryptographicHash::Sha256).toHex());

// An Ed25519 key pair made from a fixed seed, so that every run signs alike.
struct KeyPair {
    // Raw bytes, not Base64: 32 for the public key and 64 for the secret one.
    QByteArray publicKey;
    QByteArray secretKey;

    explicit KeyPair(char seed) {
        // A repeated sodium_init returns 1 and only a failure is negative, so building a second
        // pair passes this check.
        if (sodium_init() < 0)
            qFatal("libsodium did not start");
        // The seed is one character repeated to the full length, so different characters give
        // different pairs.
        const QByteArray seedBytes(crypto_sign_SEEDBYTES, seed);
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                                 reinterpret_cast<unsigned char*>(secretKey.data()),
                                 reinterpret_cast<const unsigned char*>(seedBytes.constData()));
    }

    QString key() const { return QString::fromLatin1(publicKey.toBase64()); }

    // Signs the text that signedMessage builds from the three values. Anything else in an entry
    // stays outside the signature.
    QByteArray signatureBytes(const QString& platform, const QString& version,
                              const QString& sha256) const {
        const QByteArray message = signedMessage(platform, version, sha256).toUtf8();
        QByteArray signature(crypto_sign_BYTES, '\0');
        // The length pointer may be null because a detached Ed25519 signature has a fixed size, 64
        // bytes, which the buffer already has.
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             quint64(message.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }

    // 64 bytes become 88 Base64 characters ending in "==". The rows that cut or alter the padding
    // rely on that ending.
    QString sign(const QString& platform, const QString& version, const QString& sha256) const {
        return QString::fromLatin1(signatureBytes(platform, version, sha256).toBase64());
    }
};

const KeyPair& ours() {
    // Built on first call rather than at program start, then shared, so the tests sign and verify
    // with the same pair.
    static const KeyPair pair(1);
    return pair;
}

const KeyPair& theirs() {
    static const KeyPair pair(2);
    return pair;
}

// The macOS entry of a newer version, signed with our key.
QJsonObject signedEntry(const QString& version = newer) {
    // The signature covers platform, version and hash but not build, url or size, so a row may
    // change those three and still expect a valid signature. Another version has to come in
    // through the parameter, because replacing it afterwards would leave the old signature behind.
    return QJsonObject{
        {"version", version},
        {"build", 42},
        {"url", "../1.2.0/Mivo.zip"},
        {"sha256", hash},
        {"signature", ours().sign(macPlatform, version, hash)},
        {"size", 1234},
    };
}

// The object is taken by value, so the caller's entry stays intact and one entry can serve many
// rows. An existing member is replaced, a missing one added.
QJsonObject with(QJsonObject object, const QString& name, const QJsonValue& value) {
    object.insert(name, value);
    return object;
}

QJsonObject without(QJsonObject object, const QString& name) {
    object.remove(name);
    return object;
}

// The linux entry carries 9.9.9, above the other versions used here, so picking the wrong platform
// would show up as an offer in rows that expect none. Members passed in root stay beside "files",
// which lets a row test the fallback to the root's version or build.
QByteArray manifest(const QJsonObject& entry, QJsonObject root = {}) {
    root.insert("notes", "Faster lessons");
    root.insert("files", QJsonObject{{"macos", entry}, {"linux", signedEntry("9.9.9")}});
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// A Base64 text of the same bytes whose last character before the padding has stray low bits:
// decoders that ignore those bits read it as the same signature.
QString withStrayBits(const QString& base64) {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString changed = base64;
    // The text must contain padding, since the character to change is found from the first "=".
    const qsizetype at = changed.indexOf(u'=') - 1;
    // For 64 bytes the last character holds two bits of data and four zero bits, so it is A, Q, g
    // or w. Setting the lowest bit turns Q (16) into R (17), and the data bits stay the same.
    changed[at] = alphabet[alphabet.indexOf(changed[at]) | 1];
    return changed;
}

// How a manifest ends: an offer, no offer, or the failure "manifest".
enum class Verdict { offer, none, refused };

struct Outcome {
    Verdict verdict;
    // Stays false when there is no offer, which matches the default of valid in the row helper
    // below.
    bool signatureValid = false;
};

// Only an UpdateException with the code "manifest" counts as a refusal. Another code aborts the
// run, so a row expecting a refusal cannot pass because of some different failure.
Outcome parse(const QByteArray& text, const QStringList& keys,
              const QString& installedVersion = installed) {
    try {
        const std::optional<UpdateOffer> offer =
            parseManifest(QString::fromUtf8(text), installedVersion, QStringLiteral("fa"),
                          manifestAddress, macPlatform, keys);
        return offer ? Outcome{Verdict::offer, offer->signatureValid()} : Outcome{Verdict::none};
    } catch (const UpdateException& failure) {
        if (failure.code() != u"manifest")
            qFatal("unexpected failure %s", qPrintable(failure.code()));
        return {Verdict::refused};
    }
}

} // namespace

// The macro has to stand outside the namespace that holds Verdict. It lets the type serve as a
// column for addColumn and QFETCH.
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestUpdateManifest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots and pairs a test with its rows by name, the test's name plus
    // _data, so the two must be renamed together.
    void manifestDecidesTheOffer_data();
    void manifestDecidesTheOffer();
    void offerCarriesTheEntry_data();
    void offerCarriesTheEntry();
    void versionsCompare_data();
    void versionsCompare();

    void fetchAsksPastCaches();
    void fetchFailures_data();
    void fetchFailures();
    void eachStepHasItsOwnLimit();
    void unreachableServiceIsANetworkFailure();
};

void TestUpdateManifest::manifestDecidesTheOffer_data() {
    // Column names and types must agree with the QFETCH lines of the test, which look them up by
    // name at run time.
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<bool>("signatureValid");

    const QStringList keys{ours().key()};
    const QJsonObject entry = signedEntry();
    // An empty trusted list means our own key, so a row cannot ask for an empty list of keys
    // through this helper.
    const auto row = [&](const char* name, const QByteArray& text, Verdict verdict,
                         bool valid = false, const QStringList& trusted = {}) {
        QTest::newRow(name) << text << installed << (trusted.isEmpty() ? keys : trusted) << verdict
                            << valid;
    };
    const QString signature = entry.value("signature").toString();
    const QByteArray signatureBytes = ours().signatureBytes(macPlatform, newer, hash);

    // The signature.
    row("signed", manifest(entry), Verdict::offer, true);
    // The matching key comes second, so a first key that fails must not end the search.
    row("second key verifies", manifest(entry), Verdict::offer, true,
        {theirs().key(), ours().key()});
    // A signature that no key confirms does not refuse the manifest. The offer is still made with
    // signatureValid false, and whoever takes the offer has to look at that flag.
    row("untrusted key", manifest(entry), Verdict::offer, false, {theirs().key()});
    row("key not Base64", manifest(entry), Verdict::offer, false, {"not a key!"});
    // Valid Base64, but one byte short of an Ed25519 public key, so the decoded length has to be
    // checked before the key is used.
    row("key of 31 bytes", manifest(entry), Verdict::offer, false,
        {QString::fromLatin1(ours().publicKey.first(31).toBase64())});
    row("key with a line break", manifest(entry), Verdict::offer, false, {ours().key() + "\n"});
    // The list holds one default-constructed string, because row would replace an empty list with
    // our key.
    row("no keys", manifest(entry), Verdict::offer, false, {QString()});
    QByteArray flipped = signatureBytes;
    flipped[10] = char(flipped[10] ^ 0x01);
    row("flipped signature byte",
        manifest(with(entry, "signature", QString::fromLatin1(flipped.toBase64()))),
        Verdict::offer);
    // Made by our key and intact, but over the message of another platform, so it must not carry
    // over to this entry.
    row("another platform's signature",
        manifest(with(entry, "signature", ours().sign(linuxPlatform, newer, hash))),
        Verdict::offer);
    row("another version's signature",
        manifest(with(entry, "signature", ours().sign(macPlatform, "1.2.1", hash))),
        Verdict::offer);
    // 63 bytes encode to 84 characters with no padding. The Base64 is well formed, and only the
    // decoded length gives it away.
    row("signature of 63 bytes",
        manifest(
            with(entry, "signature", QString::fromLatin1(signatureBytes.first(63).toBase64()))),
        Verdict::offer);
    // Removes the "==", leaving a text that lenient decoders still read as the full 64 bytes.
    row("signature without padding", manifest(with(entry, "signature", signature.chopped(2))),
        Verdict::offer);
    row("signature with a line break", manifest(with(entry, "signature", signature + "\n")),
        Verdict::offer);
    row("signature with a space", manifest(with(entry, "signature", " " + signature)),
        Verdict::offer);
    row("signature with stray bits", manifest(with(entry, "signature", withStrayBits(signature))),
        Verdict::offer);
    // A missing or null signature only leaves the offer unverified, while a value of the wrong
    // type refuses the whole manifest.
    row("no signature", manifest(without(entry, "signature")), Verdict::offer);
    row("null signature", manifest(with(entry, "signature", QJsonValue::Null)), Verdict::offer);
    row("signature not text", manifest(with(entry, "signature", 64)), Verdict::refused);

    // The version, and the order of the rules.
    row("version from the root", manifest(without(entry, "version"), {{"version", newer}}),
        Verdict::offer, true);
    // The root's 0.0.1 is older than the installed version, so reading it first would give no
    // offer.
    row("entry's version first", manifest(entry, {{"version", "0.0.1"}}), Verdict::offer, true);
    row("no version", manifest(without(entry, "version")), Verdict::refused);
    // 2 is above the installed 1.1.0, so the refusal comes from the shape of the text and not from
    // the comparison.
    row("one group", manifest(signedEntry("2")), Verdict::refused);
    row("five groups", manifest(signedEntry("1.2.3.4.5")), Verdict::refused);
    row("four groups", manifest(signedEntry("1.2.3.4")), Verdict::offer, true);
    // In a regular expression "$" also matches before a final line break, so a pattern that ends
    // that way would let this text through.
    row("line break after the version", manifest(signedEntry("1.2.3\n")), Verdict::refused);
    // compareVersions ignores such a suffix, but a manifest must not contain one.
    row("pre-release suffix", manifest(signedEntry("1.2.3-beta")), Verdict::refused);
    row("space before the version", manifest(signedEntry(" 1.2.3")), Verdict::refused);
    // QChar::isDigit accepts these characters, so the check has to be for ASCII digits.
    row("Persian digits", manifest(signedEntry("۱.۲.۳")), Verdict::refused);
    row("version not text", manifest(with(entry, "version", 1.2)), Verdict::refused);
    row("same version", manifest(signedEntry(installed)), Verdict::none);
    row("downgrade", manifest(signedEntry("1.0.9")), Verdict::none);
    // The version is judged before the hash and the address: an entry that is not newer gives no
    // offer even when its other fields would be refused.
    row("same version with a broken hash and address",
        manifest(
            with(with(signedEntry(installed), "sha256", "xyz"), "url", "http://evil.example/")),
        Verdict::none);
    row("build not a number", manifest(with(entry, "build", "42")), Verdict::refused);
    // The root's build stands in for one missing from the entry, and its type is checked in the
    // same way.
    row("build of the root not a number", manifest(without(entry, "build"), {{"build", "42"}}),
        Verdict::refused);

    // The archive's address.
    row("absolute address on the manifest's origin",
        manifest(with(entry, "url", "https://downloads.example.org:443/Mivo.zip")), Verdict::offer,
        true);
    // Scheme, host and port must all match the manifest's. The explicit :443 in the row above
    // passes because it is the default port of https.
    row("another host", manifest(with(entry, "url", "https://evil.example/Mivo.zip")),
        Verdict::refused);
    // Comparing the addresses as text by their beginning would accept this one, so the host has to
    // be compared whole.
    row("host that only begins alike",
        manifest(with(entry, "url", "https://downloads.example.org.evil.example/Mivo.zip")),
        Verdict::refused);
    // What stands before the "@" is user information. The host here is evil.example.
    row("user part naming the host",
        manifest(with(entry, "url", "https://downloads.example.org@evil.example/Mivo.zip")),
        Verdict::refused);
    // Takes only the scheme from the manifest's address, so the origin has to be checked after the
    // address is resolved.
    row("scheme-relative to another host", manifest(with(entry, "url", "//evil.example/Mivo.zip")),
        Verdict::refused);
    row("http", manifest(with(entry, "url", "http://downloads.example.org/Mivo.zip")),
        Verdict::refused);
    row("another port", manifest(with(entry, "url", "https://downloads.example.org:8443/Mivo.zip")),
        Verdict::refused);
    row("a local file", manifest(with(entry, "url", "file:///tmp/Mivo.zip")), Verdict::refused);
    row("no address", manifest(without(entry, "url")), Verdict::refused);
    row("address not text", manifest(with(entry, "url", QJsonArray{"/Mivo.zip"})),
        Verdict::refused);

    // The hash.
    row("hash in upper case", manifest(with(entry, "sha256", hash.toUpper())), Verdict::offer,
        true);
    row("hash of 63 digits", manifest(with(entry, "sha256", hash.chopped(1))), Verdict::refused);
    row("hash with a line break", manifest(with(entry, "sha256", hash + "\n")), Verdict::refused);
    // Keeps the length at 64, so only the check of the characters can refuse it.
    row("hash not hexadecimal", manifest(with(entry, "sha256", hash.chopped(1) + "g")),
        Verdict::refused);
    row("no hash", manifest(without(entry, "sha256")), Verdict::refused);
    row("hash not text", manifest(with(entry, "sha256", 12)), Verdict::refused);

    // The size.
    row("size not a number", manifest(with(entry, "size", "1234")), Verdict::refused);
    // Far above the largest qint64, about 9.2e18. Converting such a double to an integer is
    // undefined in C++, so the range has to be checked before the conversion.
    row("size beyond any integer", manifest(with(entry, "size", 1e300)), Verdict::refused);

    // The shape.
    row("no entry for the platform", manifest(QJsonObject()).replace("macos", "windows"),
        Verdict::none);
    // A "files" or platform entry of the wrong type counts as absent and gives no offer. Refusal
    // is for text that does not parse to a JSON object, as in the rows further down.
    row("entry not an object", R"({"files":{"macos":"1.2.0"}})", Verdict::none);
    row("no files", R"({"version":"1.2.0"})", Verdict::none);
    row("files not an object", R"({"files":["macos"]})", Verdict::none);
    row("not JSON", "version=1.2.0", Verdict::refused);
    row("empty", "", Verdict::refused);
    row("a list", "[{}]", Verdict::refused);
    row("text after the object", manifest(entry) + "x", Verdict::refused);
}

void TestUpdateManifest::manifestDecidesTheOffer() {
    // These locals hide the function manifest and the constant installed, so the call to parse
    // uses the row's values.
    QFETCH(QByteArray, manifest);
    QFETCH(QString, installed);
    QFETCH(QStringList, keys);
    QFETCH(Verdict, verdict);
    QFETCH(bool, signatureValid);

    const Outcome outcome = parse(manifest, keys, installed);
    QCOMPARE(outcome.verdict, verdict);
    QCOMPARE(outcome.signatureValid, signatureValid);
}

void TestUpdateManifest::offerCarriesTheEntry_data() {
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<std::optional<qint64>>("size");

    const QJsonObject entry = signedEntry();
    // The relative address of signedEntry after it is resolved against manifestAddress.
    const QUrl relative("https://downloads.example.org/downloads/app/1.2.0/Mivo.zip");
    QTest::newRow("relative address") << entry << relative << hash << std::optional<qint64>(1234);
    QTest::newRow("absolute address")
        << with(entry, "url", "https://downloads.example.org/a/Mivo.zip")
        << QUrl("https://downloads.example.org/a/Mivo.zip") << hash << std::optional<qint64>(1234);
    // The offer returns the hash in lower case. Its signature, made over the lower-case text, must
    // still verify, so the case is changed before the check.
    QTest::newRow("hash in upper case")
        << with(entry, "sha256", hash.toUpper()) << relative << hash << std::optional<qint64>(1234);
    // The fraction is dropped, not rounded: 1234.9 gives 1234, not 1235.
    QTest::newRow("size cut to an integer")
        << with(entry, "size", 1234.9) << relative << hash << std::optional<qint64>(1234);
    // The size is optional. Absent or null, it leaves an empty optional in the offer instead of
    // refusing the entry.
    QTest::newRow("no size") << without(entry, "size") << relative << hash
                             << std::optional<qint64>();
    QTest::newRow("null size") << with(entry, "size", QJsonValue::Null) << relative << hash
                               << std::optional<qint64>();
}

void TestUpdateManifest::offerCarriesTheEntry() {
    QFETCH(QJsonObject, entry);
    QFETCH(QUrl, url);
    QFETCH(QString, sha256);
    QFETCH(std::optional<qint64>, size);

    const std::optional<UpdateOffer> offer =
        parseManifest(QString::fromUtf8(manifest(entry)), installed, QStringLiteral("en"),
                      manifestAddress, macPlatform, {ours().key()});
    // Returns from the test when there is no offer, so the lines below never dereference an empty
    // optional.
    QVERIFY(offer);
    QCOMPARE(offer->version(), newer);
    QCOMPARE(offer->url(), url);
    QCOMPARE(offer->sha256(), sha256);
    QCOMPARE(offer->size(), size);
    QVERIFY(offer->signatureValid());
}

void TestUpdateManifest::versionsCompare_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");

    // As text "1.10.0" would sort before "1.9.9", because "1" comes before "9".
    QTest::newRow("numbers, not text") << "1.10.0"
                                       << "1.9.9" << 1;
    QTest::newRow("older") << "1.9.9"
                           << "1.10.0" << -1;
    // Missing positions are filled up to four, so 1.2 equals 1.2.0.0.
    QTest::newRow("missing positions are 0") << "1.2"
                                             << "1.2.0.0" << 0;
    QTest::newRow("pre-release suffix ignored") << "1.2.3-beta"
                                                << "1.2.3" << 0;
    QTest::newRow("build suffix ignored") << "1.2.3+7"
                                          << "1.2.3" << 0;
    QTest::newRow("fifth position ignored") << "1.2.3.4.5"
                                            << "1.2.3.4" << 0;
    QTest::newRow("fourth position counts") << "1.2.3.5"
                                            << "1.2.3.4" << 1;
    QTest::newRow("piece that is not a number is 0") << "1.x"
                                                     << "1.0" << 0;
    QTest::newRow("first difference decides") << "2.0"
                                              << "1.99.99" << 1;
}

void TestUpdateManifest::versionsCompare() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);

    QCOMPARE(compareVersions(a, b), order);
    // Swapping the arguments must flip the sign. Both checks compare exact values, so the result
    // has to be -1, 0 or 1 and not just any negative or positive number.
    QCOMPARE(compareVersions(b, a), -order);
}

void TestUpdateManifest::fetchAsksPastCaches() {
    FakeService fake;
    const QByteArray body = manifest(signedEntry());
    fake.on("GET", "/latest.json", FakeReply::text(200, "application/json", body));

    const QString text = await(fetchManifest(QUrl(fake.baseUrl("/latest.json"))));
    QCOMPARE(text, QString::fromUtf8(body));
    const QList<FakeRequest> requests = fake.requestsTo("/latest.json");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    // On a request, no-cache tells caches to check with the origin before they answer, so a stored
    // older manifest is not returned unchecked.
    QCOMPARE(requests.first().header("Cache-Control"), QByteArray("no-cache"));
}

void TestUpdateManifest::fetchFailures_data() {
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("code");

    const QByteArray body = manifest(signedEntry());
    const FakeReply good = FakeReply::text(200, "application/json", body);
    FakeReply slowHead = good;
    // Ten times the 300 ms limit that the test sets for slow replies.
    slowHead.delay = 3s;
    FakeReply slowBody = good;
    slowBody.stall = 3s;
    FakeReply cut = good;
    cut.cut = true;

    QTest::newRow("not found") << FakeReply::text(404, "text/html", "<p>gone</p>") << "manifest";
    QTest::newRow("server error") << FakeReply::text(500, "", "") << "manifest";
    QTest::newRow("no content") << FakeReply::text(204, "", "") << "manifest";
    // The byte E9 opens a three-byte sequence in UTF-8, but a quotation mark follows it. The
    // literal is split because a raw string does not interpret \x escapes.
    QTest::newRow("invalid UTF-8") << FakeReply::text(200, "application/json",
                                                      R"({"notes":"caf)"
                                                      "\xE9"
                                                      R"("})")
                                   << "manifest";
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 does not allow.
    QTest::newRow("encoded surrogate")
        << FakeReply::text(200, "application/json", "{\"notes\":\"\xED\xA0\x80\"}") << "manifest";
    QTest::newRow("slow head") << slowHead << "network";
    QTest::newRow("slow body") << slowBody << "network";
    QTest::newRow("body broken off") << cut << "network";

    // Past the size limit (lowered to 4 KB here), 64 MB written as fast as the connection takes
    // it, however it is framed.
    const auto flood = [](FakeReply::Framing framing, qsizetype piece) {
        FakeReply reply = FakeReply::text(200, "application/json", QByteArray(piece, ' '));
        reply.flood = 64LL << 20;
        reply.framing = framing;
        return reply;
    };
    QTest::newRow("length flood") << flood(FakeReply::Framing::length, 64) << "manifest";
    QTest::newRow("small-chunk flood") << flood(FakeReply::Framing::chunked, 64) << "manifest";
    // One chunk of 65,536 bytes is already 16 times the limit of 4096, so the limit must hold
    // within a chunk and not just between chunks.
    QTest::newRow("large-chunk flood")
        << flood(FakeReply::Framing::chunked, 64 << 10) << "manifest";
    QTest::newRow("close-delimited flood") << flood(FakeReply::Framing::close, 64) << "manifest";
}

void TestUpdateManifest::fetchFailures() {
    QFETCH(FakeReply, reply);
    QFETCH(QString, code);

    FakeService fake;
    fake.on("GET", "/latest.json", reply);
    // Short limits where the reply is slow on purpose; elsewhere room for a busy machine, so only
    // the failure asked for can end the fetch.
    const bool slow = reply.delay > 0ms || reply.stall > 0ms;
    const ManifestTimeouts timeouts{
        .connect = 2s, .head = slow ? 300ms : 10s, .body = slow ? 300ms : 10s};
    HeapPeak heap;
    const auto failure = failureOf<UpdateException>(
        fetchManifest(QUrl(fake.baseUrl("/latest.json")), timeouts, 4096));
    QVERIFY(failure);
    QCOMPARE(failure->code(), code);
    // The heap may grow to a sixteenth of the 64 MB flood at most, so a fetch that gathered the
    // whole body before checking its size would fail here.
    QVERIFY2(heap.peak() < (4LL << 20), qPrintable(QString::number(heap.peak())));
}

void TestUpdateManifest::eachStepHasItsOwnLimit() {
    FakeService fake;
    FakeReply slow = FakeReply::text(200, "application/json", "{}");
    // The two waits add up to about a second. A connect limit that kept running after the
    // connection was made would end the fetch at 400 ms.
    slow.delay = 500ms;
    slow.stall = 500ms;
    fake.on("GET", "/latest.json", slow);

    // Each wait is within its own limit, though together they pass every one of them.
    const ManifestTimeouts timeouts{.connect = 400ms, .head = 2s, .body = 2s};
    QCOMPARE(await(fetchManifest(QUrl(fake.baseUrl("/latest.json")), timeouts)),
             QStringLiteral("{}"));
}

void TestUpdateManifest::unreachableServiceIsANetworkFailure() {
    QUrl address;
    {
        // The inner block destroys the service before the fetch starts, which leaves an address
        // where it no longer answers.
        FakeService gone;
        address = QUrl(gone.baseUrl("/latest.json"));
    }
    const auto failure = failureOf<UpdateException>(fetchManifest(address));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("network"));
}

// Runs the tests with a QCoreApplication, whose event loop the network code needs, and without a
// display. The moc file is included because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestUpdateManifest)
#include "tst_update_manifest.moc"
