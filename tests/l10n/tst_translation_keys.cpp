#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <utility>

// Every translation key the code asks for exists in both language files. The sources are read as
// text: a call of `text` or `list` on a table whose key is written out as a literal names its keys
// itself; a call with any other key must be listed in `indirectCalls` below, and the keys it can
// take must then come from one of the `keyTables`.

namespace {

// The folders whose code holds translation tables (the layers below have none).
const QStringList scannedFolders{QStringLiteral("src/app"), QStringLiteral("src/l10n"),
                                 QStringLiteral("src/screens"), QStringLiteral("src/ui"),
                                 QStringLiteral("tools/gallery")};

// Calls whose key is not a literal: the file and the key expression as written there.
const QSet<std::pair<QString, QString>> indirectCalls{
    // The destinations' labels: from the destination table.
    {QStringLiteral("src/app/mivo_destination.h"), QStringLiteral("destinations[i].labelKey")},
    // Window titles: the second argument of every `titled`.
    {QStringLiteral("src/app/route_table.cpp"), QStringLiteral("titleKey")},
    // What the update controller gives back after a failed install.
    {QStringLiteral("src/app/mivo_top_bar.cpp"), QStringLiteral("*key")},
    // Likewise on the account page.
    {QStringLiteral("src/screens/account_screen.cpp"), QStringLiteral("*key")},
    // The PDF heading scan reads its cache from the preferences: no translation.
    {QStringLiteral("src/screens/reader/pdf_heading_scan.cpp"),
     QStringLiteral("cacheKey(_bookId, _pageCount)")},
    // A notification's title and body: from its kind's row.
    {QStringLiteral("src/l10n/notification_texts.cpp"), QStringLiteral("titleKey")},
    {QStringLiteral("src/l10n/notification_texts.cpp"), QStringLiteral("bodyKey")},
    // The profile form: the nationalities' and genders' labels, and the identity number's error.
    {QStringLiteral("src/screens/profile_completion_screen.cpp"), QStringLiteral("label")},
    {QStringLiteral("src/screens/profile_completion_screen.cpp"), QStringLiteral("*idError")},
    // The course page's roadmap texts: the keys the roadmap rules hand back (their table below).
    {QStringLiteral("src/screens/course_screen.cpp"), QStringLiteral("key.key")},
    // The lesson player's panels: the button, result and completion tables.
    {QStringLiteral("src/screens/lesson_player_panels.cpp"), QStringLiteral("look.titleKey")},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"), QStringLiteral("_button.labelKey")},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"), QStringLiteral("texts.titleKey")},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"), QStringLiteral("texts.subtitleKey")},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"), QStringLiteral("*texts.statLabelKey")},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"), QStringLiteral("texts.footnoteKey")},
    // The study sources' names: from the sources' table.
    {QStringLiteral("src/screens/home/study_insights.cpp"),
     QStringLiteral("StudyInsights::sourceKey(source.source())")},
    // The learn tab's subtitle: the greeting of the hour (its table below).
    {QStringLiteral("src/screens/home_screen.cpp"), QStringLiteral("greetingKeyNow()")},
    // The highlight colours' names: from the colour table (below).
    {QStringLiteral("src/screens/reader/highlight_editor.cpp"),
     QStringLiteral("highlightColorKey(name)")},
    // The orders' status table, the order page's buttons and the billing page's buttons,
    // notices and errors (their tables below).
    {QStringLiteral("src/screens/store_orders_screen.cpp"), QStringLiteral("look.tagKey")},
    {QStringLiteral("src/screens/store_order_screen.cpp"), QStringLiteral("look.titleKey")},
    {QStringLiteral("src/screens/store_order_screen.cpp"), QStringLiteral("look.bodyKey")},
    {QStringLiteral("src/screens/store_order_screen.cpp"), QStringLiteral("QLatin1String(key)")},
    {QStringLiteral("src/screens/billing_screen.cpp"), QStringLiteral("_errorKey")},
    {QStringLiteral("src/screens/billing_screen.cpp"), QStringLiteral("key")},
    // The EPUB reader: the colour names for the page's popup, the panel buttons' labels (written
    // out at each button), the failure cover's reason (written out where the opening fails), and
    // two preference keys read from the preferences, not the table.
    {QStringLiteral("src/screens/epub_reader_screen.cpp"),
     QStringLiteral("highlightColorKey(color)")},
    {QStringLiteral("src/screens/epub_reader_screen.cpp"), QStringLiteral("key")},
    {QStringLiteral("src/screens/epub_reader_screen.cpp"), QStringLiteral("settingsKey")},
    {QStringLiteral("src/screens/epub_reader_screen.cpp"), QStringLiteral("reason")},
    {QStringLiteral("src/screens/epub_reader_screen.cpp"),
     QStringLiteral("_headingsKey(_book.id())")},
    // The language names, from their table.
    {QStringLiteral("src/l10n/language_names.cpp"), QStringLiteral("*key")},
    // Texts that carry a coupon code: the key the caller names (each caller passes a literal).
    {QStringLiteral("src/l10n/store_texts.cpp"), QStringLiteral("key")},
};

// Places that hold keys outside a call: each pattern's first group is a stretch of code whose
// string literals are keys.
struct KeyTable {
    QString file;
    QString pattern;
    // The least number of keys it must give: a pattern that no longer matches fails.
    int least;
};

const QList<KeyTable> keyTables{
    {QStringLiteral("src/app/mivo_destination.cpp"),
     QString::fromLatin1("MivoIcon::\\w+,\\s*(QStringLiteral\\(\"\\w+\"\\))"), 6},
    {QStringLiteral("src/app/route_table.cpp"),
     QString::fromLatin1("titled\\(\\s*[^,]*,\\s*([^,]*),"), 20},
    {QStringLiteral("src/app/route_table.cpp"), QString::fromLatin1("titleKey\\s*=([^;]*);"), 3},
    // The failure messages: the service's codes to keys, and the fallbacks.
    {QStringLiteral("src/l10n/app_strings.cpp"),
     QString::fromLatin1("\\{QStringLiteral\\(\"\\w+\"\\),\\s*(QStringLiteral\\(\"\\w+\"\\))\\}"),
     9},
    {QStringLiteral("src/l10n/app_strings.cpp"),
     QString::fromLatin1("return\\s+(QStringLiteral\\(\"\\w+\"\\));"), 1},
    {QStringLiteral("src/app/update_controller.cpp"), QString::fromLatin1("(\"updateError\\w*\")"),
     0},
    {QStringLiteral("src/l10n/language_names.cpp"),
     QString::fromLatin1("(QStringLiteral\\(\"languageName\\w+\"\\))"), 6},
    // The notifications' titles and bodies, written out in full in their kinds' rows.
    {QStringLiteral("src/l10n/notification_texts.cpp"),
     QString::fromLatin1("(\"notif\\.\\w+\\.(?:title|body)\")"), 38},
    // The texts of the course roadmap, which the course page translates.
    {QStringLiteral("src/models/course_roadmap_rules.cpp"),
     QString::fromLatin1("keyed\\((\"\\w+\")"), 31},
    {QStringLiteral("src/screens/profile_completion_screen.cpp"),
     QString::fromLatin1("\\{QStringLiteral\\(\"\\w+\"\\),\\s*(QStringLiteral\\(\"(?:country\\.\\w+"
                         "|gender\\w+)\"\\))\\}"),
     23},
    {QStringLiteral("src/screens/profile_completion_screen.cpp"),
     QString::fromLatin1("return\\s+(QStringLiteral\\(\"\\w+\"\\));"), 3},
    // The lesson player's tables, each written out in its function.
    {QStringLiteral("src/screens/lesson_player_panels.cpp"),
     QString::fromLatin1("\\nQString (?:finalLabel|goOnLabel)\\(([\\s\\S]*?)\\n\\}"), 4},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"),
     QString::fromLatin1("\\nLessonPrimaryButton lessonPrimaryButton\\(([\\s\\S]*?)\\n\\}"), 3},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"),
     QString::fromLatin1("\\nLessonCheckLook lessonCheckLook\\(([\\s\\S]*?)\\n\\}"), 3},
    {QStringLiteral("src/screens/lesson_player_panels.cpp"),
     QString::fromLatin1("\\nLessonCompletionTexts lessonCompletionTexts\\(([\\s\\S]*?)\\n\\}"),
     12},
    {QStringLiteral("src/screens/home/study_insights.cpp"),
     QString::fromLatin1("(\"studySrc\\.\\w+\")"), 4},
    {QStringLiteral("src/screens/reader/highlight_editor.cpp"),
     QString::fromLatin1("\\nQString highlightColorKey\\(([\\s\\S]*?)\\n\\}"), 4},
    // The orders' status table and the order page's buttons.
    {QStringLiteral("src/screens/store_orders_screen.cpp"),
     QString::fromLatin1("(QStringLiteral\\(\"order\\w+\"\\))"), 9},
    {QStringLiteral("src/screens/store_order_screen.cpp"), QString::fromLatin1("add\\((\"\\w+\")"),
     5},
    // The billing page's buttons, notices and errors.
    {QStringLiteral("src/screens/billing_screen.cpp"),
     QString::fromLatin1("_button\\(([^;]*?\"\\))\\s*,"), 6},
    {QStringLiteral("src/screens/billing_screen.cpp"),
     QString::fromLatin1("notice\\((QStringLiteral\\(\"\\w+\"\\))"), 2},
    {QStringLiteral("src/screens/billing_screen.cpp"),
     QString::fromLatin1("_setErrorKey\\((QStringLiteral\\(\"\\w+\"\\))"), 1},
    // The greetings of the learn tab by the hour.
    {QStringLiteral("src/screens/home/home_greeting.cpp"),
     QString::fromLatin1("return\\s+(QStringLiteral\\(\"greeting\\w+\"\\));"), 4},
};

QString sourceRoot() {
    return QStringLiteral(MIVO_SOURCE_DIR);
}

QString read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QJsonObject asset(const QString& language) {
    QFile file(QStringLiteral(":/assets/translations/%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The code with every comment blanked out, string literals kept.
QString withoutComments(const QString& code) {
    QString out = code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == u'"') {
            for (++i; i < out.size() && out[i] != u'"'; ++i) {
                if (out[i] == u'\\')
                    ++i;
            }
        } else if (out[i] == u'\'') {
            for (++i; i < out.size() && out[i] != u'\''; ++i) {
                if (out[i] == u'\\')
                    ++i;
            }
        } else if (out.mid(i, 2) == u"//") {
            for (; i < out.size() && out[i] != u'\n'; ++i)
                out[i] = u' ';
        } else if (out.mid(i, 2) == u"/*") {
            const qsizetype end = out.indexOf(u"*/", i + 2);
            const qsizetype stop = end < 0 ? out.size() : end + 2;
            for (; i < stop; ++i)
                out[i] = out[i] == u'\n' ? u'\n' : u' ';
            --i;
        }
    }
    return out;
}

// The first argument of the call whose parenthesis opens just before `from`: up to the first
// comma or closing parenthesis outside brackets and literals.
QString firstArgument(const QString& code, qsizetype from) {
    int depth = 0;
    for (qsizetype i = from; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            for (++i; i < code.size() && code[i] != u'"'; ++i) {
                if (code[i] == u'\\')
                    ++i;
            }
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (depth-- == 0)
                return code.mid(from, i - from).trimmed();
        } else if (c == u',' && depth == 0) {
            return code.mid(from, i - from).trimmed();
        }
    }
    return code.mid(from).trimmed();
}

QStringList literalsIn(const QString& code) {
    static const QRegularExpression literal(QString::fromLatin1("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList found;
    for (const QRegularExpressionMatch& match : literal.globalMatch(code))
        found.append(match.captured(1));
    return found;
}

// The key argument of every call of `text` or `list` that has one.
QStringList keyArguments(const QString& code) {
    static const QRegularExpression call(QString::fromLatin1("(?:\\.|->)\\s*(?:text|list)\\s*\\("));
    QStringList arguments;
    for (const QRegularExpressionMatch& match : call.globalMatch(code)) {
        const QString argument = firstArgument(code, match.capturedEnd());
        // An editor's own text() has no argument, and an accessibility node's text() takes a
        // QAccessible::Text: neither asks a translation table.
        if (!argument.isEmpty() && !argument.startsWith(QLatin1String("QAccessible::")))
            arguments.append(argument);
    }
    return arguments;
}

struct Scan {
    // Each key with the first file that uses it.
    QMap<QString, QString> keys;
    // Calls with a key that is no literal and is not listed: "file: expression".
    QStringList unlisted;
    QStringList problems;
};

Scan scan() {
    Scan result;
    const QDir root(sourceRoot());
    for (const QString& folder : scannedFolders) {
        QDirIterator files(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = root.relativeFilePath(path);
            const QString code = withoutComments(read(path));
            for (const QString& argument : keyArguments(code)) {
                const QStringList literals = literalsIn(argument);
                for (const QString& key : literals)
                    result.keys.insert(key, relative);
                if (literals.isEmpty() && !indirectCalls.contains({relative, argument}))
                    result.unlisted.append(relative + QStringLiteral(": ") + argument);
            }
        }
    }
    for (const KeyTable& table : keyTables) {
        const QString code = withoutComments(read(root.filePath(table.file)));
        if (code.isEmpty()) {
            result.problems.append(table.file + QStringLiteral(" cannot be read"));
            continue;
        }
        QSet<QString> found;
        for (const QRegularExpressionMatch& match :
             QRegularExpression(table.pattern).globalMatch(code)) {
            for (const QString& key : literalsIn(match.captured(1))) {
                found.insert(key);
                result.keys.insert(key, table.file);
            }
        }
        if (found.size() < table.least)
            result.problems.append(QStringLiteral("%1 gives %2 keys for %3, fewer than %4")
                                       .arg(table.file)
                                       .arg(found.size())
                                       .arg(table.pattern)
                                       .arg(table.least));
    }
    return result;
}

} // namespace

class TestTranslationKeys : public QObject {
    Q_OBJECT

private slots:
    void everyKeyOfTheCodeIsTranslated();
    void theScanSeesEveryKindOfCall();
};

void TestTranslationKeys::everyKeyOfTheCodeIsTranslated() {
    const Scan found = scan();
    QVERIFY2(found.problems.isEmpty(), qPrintable(found.problems.join(u'\n')));
    QVERIFY2(found.unlisted.isEmpty(),
             qPrintable(QStringLiteral("keys that are no literal; list them in this test:\n") +
                        found.unlisted.join(u'\n')));
    QVERIFY(found.keys.size() > 50);
    QStringList missing;
    for (const char* language : {"fa", "en"}) {
        const QJsonObject table = asset(QString::fromLatin1(language));
        QVERIFY(!table.isEmpty());
        for (auto key = found.keys.cbegin(); key != found.keys.cend(); ++key) {
            if (!table.contains(key.key()))
                missing.append(QStringLiteral("%1.json lacks \"%2\" (%3)")
                                   .arg(QString::fromLatin1(language), key.key(), key.value()));
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

// The parts of the scan on code written the ways the sources write calls.
void TestTranslationKeys::theScanSeesEveryKindOfCall() {
    const QString code = withoutComments(QString::fromLatin1(
        "\n"
        "        strings.text(QStringLiteral(\"a\"), {{QStringLiteral(\"n\"), 1}});\n"
        "        AppStrings::of(this)->list(\n"
        "            u\"b\"_s);\n"
        "        // strings.text(QStringLiteral(\"commented\"));\n"
        "        strings.text(missing ? QStringLiteral(\"c\") : QStringLiteral(\"d\"));\n"
        "        editor->text();\n"
        "        strings.text(table[i].key);\n"
        "    "));
    QStringList keys;
    QStringList others;
    for (const QString& argument : keyArguments(code)) {
        const QStringList literals = literalsIn(argument);
        keys += literals;
        if (literals.isEmpty())
            others.append(argument);
    }
    QCOMPARE(keys, (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(others, QStringList{"table[i].key"});
}

QTEST_MAIN(TestTranslationKeys)
#include "tst_translation_keys.moc"
