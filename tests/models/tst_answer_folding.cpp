/*
 * Folds texts with foldAnswer and compares answers with candidates through matchesAny, under two
 * foldings. The clean rows lower the case and tidy white space, while the spoken rows also turn
 * most other characters that are neither letters nor digits into word breaks. Each check is a pair
 * of slots: the one ending in _data fills a table, and its partner runs once per row and reads the
 * cells with QFETCH by column name, so names and types must agree in both.
 */
#include "models/answer_folding.h"

#include <QTest>

using namespace mivo;

// Lets the folding type serve as a test column, whose cells are stored by meta-type. The macro
// belongs at global scope, hence the qualified name.
Q_DECLARE_METATYPE(mivo::AnswerFolding)

class TestAnswerFolding : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the table by name: renaming folds without folds_data would leave QFETCH with
    // no data to read.
    void folds_data();
    void folds();
    void matchesCandidates_data();
    void matchesCandidates();
};

void TestAnswerFolding::folds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<AnswerFolding>("folding");
    QTest::addColumn<QString>("expected");

    const auto clean = AnswerFolding::clean;
    const auto spoken = AnswerFolding::spoken;
    // The outer blanks and the newline go, and the run of space, tab, space becomes one space.
    QTest::newRow("clean: case and white space") << "  God \t Morgon\n" << clean << "god morgon";
    QTest::newRow("clean keeps punctuation") << "Hej då!" << clean << "hej då!";
    QTest::newRow("clean: Swedish capitals") << "ÅSA ÄR ÖVER" << clean << "åsa är över";
    QTest::newRow("spoken: punctuation") << "Hej, hur mår du?" << spoken << "hej hur mår du";
    // The opening quotation mark becomes a break, but the closing one is also the typographic
    // apostrophe and stays, even at the end of a word.
    QTest::newRow("spoken keeps apostrophes and hyphens")
        << "It's a well-known ‘fact’." << spoken << "it's a well-known fact’";
    // Nothing is composed first: the ring is no letter, so it splits the word instead of making
    // "gång".
    QTest::newRow("spoken: combining ring") << "Ga\u030Ang" << spoken << "ga ng";
    QTest::newRow("spoken: zero-width non-joiner") << "می\u200Cخواهم" << spoken << "می خواهم";
    QTest::newRow("spoken: Persian punctuation") << "سلام، خوبی؟" << spoken << "سلام خوبی";
    QTest::newRow("spoken: Arabic vowel marks") << "كَتَب" << spoken << "ك ت ب";
    QTest::newRow("spoken keeps Persian and Arabic-Indic digits")
        << "۱۲ سیب و ٣ موز" << spoken << "۱۲ سیب و ٣ موز";
    // The emoji takes two QChars, so the text has to be read by code point. It separates the words
    // like punctuation does.
    QTest::newRow("spoken: symbols beyond U+FFFF") << "Hej😀då" << spoken << "hej då";
    // Looking at single QChars would see two surrogates, not a letter, and drop this one.
    QTest::newRow("spoken keeps letters beyond U+FFFF") << "𝒜!" << spoken << "𝒜";
    QTest::newRow("spoken: only punctuation") << "?!." << spoken << "";
}

void TestAnswerFolding::folds() {
    QFETCH(QString, text);
    QFETCH(AnswerFolding, folding);
    QFETCH(QString, expected);
    QCOMPARE(foldAnswer(text, folding), expected);
}

void TestAnswerFolding::matchesCandidates_data() {
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<AnswerFolding>("folding");
    QTest::addColumn<bool>("matches");

    const auto clean = AnswerFolding::clean;
    const auto spoken = AnswerFolding::spoken;
    const QStringList godMorgon = {"God morgon"};
    QTest::newRow("clean: spaces and case") << godMorgon << "  god   MORGON " << clean << true;
    QTest::newRow("clean: hyphen differs") << godMorgon << "god-morgon" << clean << false;
    QTest::newRow("clean: punctuation counts") << godMorgon << "God morgon!" << clean << false;
    QTest::newRow("second candidate")
        << QStringList{"Tack", "Tack så mycket"} << "tack så MYCKET" << clean << true;
    // Both sides fold to the same empty text, so equality alone would report a match; an empty
    // fold must not count.
    QTest::newRow("blank candidate, blank answer") << QStringList{"  "} << " " << clean << false;
    QTest::newRow("empty candidate, empty answer") << QStringList{""} << "" << spoken << false;
    QTest::newRow("no candidates") << QStringList() << "x" << clean << false;
    QTest::newRow("spoken: full stop against !")
        << QStringList{"Hej då."} << "hej då!" << spoken << true;
    QTest::newRow("spoken: full stop against none")
        << QStringList{"Hej då."} << "Hej då" << spoken << true;
    QTest::newRow("spoken: apostrophe typed") << QStringList{"Don't"} << "don't" << spoken << true;
    QTest::newRow("spoken: apostrophe left out")
        << QStringList{"Don't"} << "dont" << spoken << false;
    // Both marks are kept but not unified, so the two spellings stay different.
    QTest::newRow("spoken: quotation mark for apostrophe")
        << QStringList{"Don't"} << "Don’t" << spoken << false;
    QTest::newRow("spoken: non-joiner against space")
        << QStringList{"می\u200Cخواهم"} << "می خواهم" << spoken << true;
    QTest::newRow("spoken: non-joiner against nothing")
        << QStringList{"می\u200Cخواهم"} << "میخواهم" << spoken << false;
    QTest::newRow("spoken: combining mark on both sides")
        << QStringList{"Ga\u030Ar"} << "GA\u030AR" << spoken << true;
    // The candidate folds to "går" and the answer to "ga r".
    QTest::newRow("spoken: combining mark against precomposed")
        << QStringList{"Går"} << "Ga\u030Ar" << spoken << false;
    QTest::newRow("spoken: Arabic question mark")
        << QStringList{"چطوری؟"} << "چطوری" << spoken << true;
    QTest::newRow("spoken: Persian digits are not ASCII digits")
        << QStringList{"۱۲"} << "12" << spoken << false;
}

void TestAnswerFolding::matchesCandidates() {
    QFETCH(QStringList, candidates);
    QFETCH(QString, answer);
    QFETCH(AnswerFolding, folding);
    QFETCH(bool, matches);
    QCOMPARE(matchesAny(candidates, answer, folding), matches);
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAnswerFolding)
#include "tst_answer_folding.moc"
