/*
 * Checks the Persian and English translation files against each other and against what the code
 * expects of them. It reads the JSON straight from the compiled resources, without AppStrings, and
 * compares keys, value types and placeholders. It then checks some named keys, the lengths of the
 * month and weekday lists, and the letters and punctuation of the Persian texts.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

namespace {

// A file that is missing or isn't valid JSON gives an empty object, so callers must check for one
// or look for content that an empty object lacks.
QJsonObject asset(const QString& language) {
    QFile file(QStringLiteral(":/assets/translations/%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A set, so a translation may reorder or repeat its placeholders: "{h}h {m}m" and "{m} {h}" both
// give h and m.
QSet<QString> placeholdersOf(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QSet<QString> names;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        names.insert(match.captured(1));
    return names;
}

} // namespace

// The two language files are written by hand: they must stay in step.
class TestTranslationAssets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void filesMatch();
    void keysTheScreensName_data();
    void keysTheScreensName();
    void listsHoldWhatTheCodeIndexes_data();
    void listsHoldWhatTheCodeIndexes();
    void persianUsesPersianLettersAndPunctuation();
};

void TestTranslationAssets::initTestCase() {
    // Named, so that the test depends on the interface layer's assets in every build, whether or
    // not the linker would otherwise keep them.
    Q_INIT_RESOURCE(mivo_assets);
    QVERIFY(QFile::exists(QStringLiteral(":/assets/translations/fa.json")));
}

void TestTranslationAssets::filesMatch() {
    const QJsonObject fa = asset("fa");
    const QJsonObject en = asset("en");
    QVERIFY(!fa.isEmpty());
    QVERIFY(!en.isEmpty());
    const QStringList faKeys = fa.keys();
    const QStringList enKeys = en.keys();
    // A mismatch leaves the slot here, so the loop can look up each key in both objects.
    QCOMPARE(faKeys, enKeys); // both sorted
    for (const QString& key : faKeys) {
        QCOMPARE(fa[key].type(), en[key].type());
        QVERIFY2(fa[key].isString() || fa[key].isArray(), qPrintable(key));
        // toString gives an empty string for an array, so this compares the placeholders of single
        // texts.
        QVERIFY2(placeholdersOf(fa[key].toString()) == placeholdersOf(en[key].toString()),
                 qPrintable(key));
    }
}

void TestTranslationAssets::keysTheScreensName_data() {
    QTest::addColumn<QString>("key");
    // The one-time-code fields of sign-in and of account deletion are labelled with these.
    QTest::newRow("oneTimeCode") << "oneTimeCode";
    QTest::newRow("confirmDeletion") << "confirmDeletion";
}

void TestTranslationAssets::keysTheScreensName() {
    QFETCH(QString, key);
    // A missing key reads as an empty string and fails as well; the message names the language.
    for (const char* language : {"fa", "en"})
        QVERIFY2(!asset(language)[key].toString().isEmpty(), language);
}

void TestTranslationAssets::listsHoldWhatTheCodeIndexes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("length");
    QTest::newRow("gregorianMonths") << "gregorianMonths" << 12;
    QTest::newRow("jalaliMonths") << "jalaliMonths" << 12;
    QTest::newRow("monthsShort") << "monthsShort" << 12;
    QTest::newRow("weekdayNames") << "weekdayNames" << 7;
}

void TestTranslationAssets::listsHoldWhatTheCodeIndexes() {
    QFETCH(QString, key);
    QFETCH(int, length);
    for (const char* language : {"fa", "en"}) {
        const QJsonArray list = asset(language)[key].toArray();
        // A missing key or a value that is no list gives length 0 and fails here.
        QCOMPARE(list.size(), length);
        for (const QJsonValue& item : list)
            QVERIFY(!item.toString().isEmpty());
    }
}

void TestTranslationAssets::persianUsesPersianLettersAndPunctuation() {
    // Arabic yeh and kaf, and Latin comma, question mark and semicolon.
    static const QRegularExpression wrong(QStringLiteral("[\u064A\u0643,?;]"));
    const QJsonObject fa = asset("fa");
    for (const QString& key : fa.keys()) {
        // A single text is wrapped in a list so that one loop covers both kinds of value.
        const QJsonArray texts = fa[key].isArray() ? fa[key].toArray() : QJsonArray{fa[key]};
        for (const QJsonValue& text : texts)
            QVERIFY2(!wrong.match(text.toString()).hasMatch(), qPrintable(key));
    }
}

QTEST_MAIN(TestTranslationAssets)
#include "tst_translation_assets.moc"
