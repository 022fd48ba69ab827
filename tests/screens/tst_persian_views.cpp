/*
 * Builds lesson content, exercises and exam inputs one at a time with Persian texts, shows them in
 * a right-to-left Persian window, and fails on a Latin letter in what they paint or tell a screen
 * reader. The data function turns JSON or constructor arguments into one factory per row; the test
 * runs the factory, places its page in the window, collects the texts and filters them. The
 * interface language is state shared by the rows: it is set before the first one and put back to
 * English after the last.
 */
#include "focus_guard.h"
#include "l10n/interface_language.h"
#include "screens/exam/exam_blank_sentence.h"
#include "screens/exam/exam_choice_row.h"
#include "screens/exam/exam_listen_player.h"
#include "screens/exam/exam_match_board.h"
#include "screens/exam/exam_order_list.h"
#include "screens/exam/exam_recorder.h"
#include "screens/exam/exam_true_false.h"
#include "screens/lesson/exercise_view.h"
#include "screens/lesson/lesson_content_view.h"
#include "scripted_media.h"
#include "ui/kit/directed_text.h"

#include <QAccessible>
#include <QCoro/QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace mivo;
using namespace mivo::test;

namespace {

using Build = std::function<QWidget*(QWidget* parent)>;

// Every text a learner reads or hears in the widget: painted texts and the names and
// descriptions screen readers get.
QStringList textsIn(QWidget* root) {
    // The list takes in the root itself, which findChildren leaves out, and goes down through all
    // levels below it. A DirectedText may add the same string twice, as painted text and as
    // accessible name; the caller looks for letters and does not count, so repeats do no harm.
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // Visibility is judged relative to the root, so a part kept hidden for another state does
        // not fail the row.
        if (!widget->isVisibleTo(root))
            continue;
        if (auto* text = qobject_cast<DirectedText*>(widget))
            texts << text->text();
        // Asking the accessible interface, not the widget's own properties, also catches names
        // that Qt derives, for example from a button's text.
        if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget)) {
            texts << node->text(QAccessible::Name) << node->text(QAccessible::Description);
        }
    }
    // A null QString equals an empty one, so this drops blank names and descriptions too.
    texts.removeAll(QString());
    return texts;
}

// Whatever asset is asked for, the answer is the four bytes "clip". The lambda captures nothing,
// which matters for a coroutine: captures live in the lambda object, not in the coroutine frame,
// and could be gone when it resumes.
MediaLoader noMedia() {
    return [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray("clip"); };
}

// The JSON is parsed while the rows are made, but the view is created when the returned function
// runs, so payload and result are captured by value. Without a result the exercise is open; with
// one it is locked, and false locks it just as true does, because locked is has_value().
Build exercise(const QByteArray& json, std::optional<bool> result = std::nullopt) {
    const QJsonObject payload = QJsonDocument::fromJson(json).object();
    return [payload, result](QWidget* parent) -> QWidget* {
        return new ExerciseView({.blockKey = QStringLiteral("b1"),
                                 .payload = ExercisePayload::fromJson(payload, "b1"),
                                 .answer = std::nullopt,
                                 .onChanged = {},
                                 .controllerFor = {},
                                 .locked = result.has_value(),
                                 .result = result,
                                 .loadMedia = noMedia()},
                                parent);
    };
}

// Takes the whole block, type and payload together, where exercise() takes the payload alone.
Build content(const QByteArray& json) {
    const QJsonObject block = QJsonDocument::fromJson(json).object();
    return [block](QWidget* parent) -> QWidget* {
        return new LessonContentView(LessonContentBlock::fromJson(block), noMedia(), {}, parent);
    };
}

} // namespace

// QTest keeps column values by their meta type, so Build needs one for addColumn and QFETCH. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Build)

// Lesson views and exam inputs are built as the player and the exam page build them: inside a
// page that is not yet in the window. In the Persian interface none of their own texts is
// English; the lesson's texts here are Persian, so any Latin letter is one of the interface's.
class TestPersianViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QAccessible::setActive(true);
        setInterfaceLanguage(QLocale(QLocale::Persian, QLocale::Iran));
    }
    void cleanupTestCase() { setInterfaceLanguage(QLocale(QLocale::English)); }

    // Keys, asset ids and question types are Latin in the JSON, so a view that painted one of them
    // in place of a text would fail its row.
    void noEnglish_data() {
        QTest::addColumn<Build>("build");
        // A fragment, not a document: it follows a prompt that ends in a comma and is closed with
        // "}", so both choice questions share the same two options.
        const char* options = R"("options":[{"key":"a","text":"خانه"},{"key":"b","text":"کتاب"}])";
        QTest::newRow("single choice") << exercise(
            QByteArray(R"({"question_type":"single_choice","prompt":"کدام؟",)") + options + "}");
        QTest::newRow("multiple choice") << exercise(
            QByteArray(R"({"question_type":"multiple_choice","prompt":"کدام‌ها؟",)") +
            options + "}");
        QTest::newRow("true or false")
            << exercise(R"({"question_type":"true_false","prompt":"خانه یعنی کتاب."})");
        QTest::newRow("short answer")
            << exercise(R"({"question_type":"short_answer","prompt":"بنویسید: سلام"})");
        QTest::newRow("fill the gaps")
            << exercise(R"({"question_type":"fill_blank","prompt":"من __ هستم."})");
        QTest::newRow("word bank") << exercise(
            R"({"question_type":"word_bank","prompt":"من __ هستم.","tiles":["سارا","خانه"]})");
        QTest::newRow("match pairs")
            << exercise(R"({"question_type":"match_pairs","left":[{"key":"a","text":"خانه"},)"
                        R"({"key":"b","text":"کتاب"}],"right":["منزل","دفتر"]})");
        QTest::newRow("word order") << exercise(
            R"({"question_type":"word_order","prompt":"جمله بسازید","tiles":["من","سارا","هستم"]})");
        QTest::newRow("listen and type")
            << exercise(R"({"question_type":"listen_type","asset_id":"a1"})");
        // These two rows repeat earlier payloads with a result, so the locked, checked state is
        // read as well as the open one.
        QTest::newRow("checked wrong")
            << exercise(R"({"question_type":"true_false","prompt":"خانه یعنی کتاب."})", false);
        QTest::newRow("checked right")
            << exercise(R"({"question_type":"short_answer","prompt":"بنویسید: سلام"})", true);

        QTest::newRow("text") << content(R"({"type":"text","payload":{"text":"سلام"}})");
        QTest::newRow("instruction")
            << content(R"({"type":"instruction","payload":{"text":"بخوانید."}})");
        // The variant goes into the row name as well as the JSON, so a failure tells which note it
        // was.
        for (const char* variant : {"tip", "warning", "grammar", "culture", ""}) {
            const QByteArray json = QByteArray("{\"type\":\"note\",\"payload\":{\"variant\":\"") +
                                    variant + "\",\"text\":\"آرام بگویید.\"}}";
            QTest::newRow(qPrintable(QStringLiteral("note ") + variant)) << content(json);
        }
        QTest::newRow("dialogue") << content(
            R"({"type":"dialogue","payload":{"asset_id":"d1","lines":[{"speaker":"آنا","text":"سلام"}]}})");
        QTest::newRow("vocabulary") << content(
            R"({"type":"vocabulary","payload":{"items":[{"term":"سلام","translation":"درود","asset_id":"v1"}]}})");
        QTest::newRow("table") << content(
            R"({"type":"table","payload":{"columns":["ضمیر","فعل"],"rows":[["من","هستم"]]}})");
        QTest::newRow("example") << content(
            R"({"type":"example","payload":{"text":"من سارا هستم.","asset_id":"e1"}})");
        QTest::newRow("audio") << content(R"({"type":"audio","payload":{"asset_id":"a1"}})");
        QTest::newRow("video") << content(R"({"type":"video","payload":{"asset_id":"m1"}})");

        // The lambda is wrapped in Build by hand because the << of a data row is a template: it
        // would take the closure's own type, which is not the type of the column.
        QTest::newRow("exam choice") << Build([](QWidget* parent) -> QWidget* {
            return new ExamChoiceRow(QStringLiteral("خانه"), true, parent);
        });
        QTest::newRow("exam blank sentence") << Build([](QWidget* parent) -> QWidget* {
            return new ExamBlankSentence({.text = QStringLiteral("من ____ هستم.")}, parent);
        });
        QTest::newRow("exam order") << Build([](QWidget* parent) -> QWidget* {
            return new ExamOrderList({.items = {QStringLiteral("من"), QStringLiteral("هستم")}},
                                     parent);
        });
        QTest::newRow("exam true or false") << Build([](QWidget* parent) -> QWidget* {
            return new ExamTrueFalse({.statements = {QStringLiteral("خانه یعنی کتاب.")}}, parent);
        });
        QTest::newRow("exam match") << Build([](QWidget* parent) -> QWidget* {
            return new ExamMatchBoard(
                {.leftItems = {QStringLiteral("خانه")}, .rightOptions = {QStringLiteral("منزل")}},
                parent);
        });
        QTest::newRow("exam recorder")
            << Build([](QWidget* parent) -> QWidget* { return new ExamRecorder({}, parent); });
        QTest::newRow("exam listening") << Build([](QWidget* parent) -> QWidget* {
            return new ExamListenPlayer({.clipAssetId = QStringLiteral("a1"), .loader = noMedia()},
                                        parent);
        });
    }

    void noEnglish() {
        QFETCH(Build, build);
        // Declared before the window, so it is destroyed after the widgets that may use it.
        ScriptedMediaBackend media;
        // The window speaks Persian, as the root does; the page is built before it is placed.
        QWidget window;
        window.setLocale(QLocale(QLocale::Persian, QLocale::Iran));
        window.setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(&window);
        // The page has no parent yet, so the view is constructed without the window's locale and
        // direction; it inherits both when the page joins the column below. A view that settled
        // its texts for good in its constructor, from its own locale, would be caught here.
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->addWidget(build(page));
        column->addWidget(page);
        window.resize(600, 800);
        window.show();
        QCoreApplication::processEvents();

        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        // Key caps are printed in Latin letters on Persian keyboards too.
        static const QRegularExpression keyCaps(QStringLiteral("\\b(Alt|Enter|Delete)\\b"));
        QStringList english;
        for (const QString& text : textsIn(page)) {
            // The caps are removed from a copy, and the word boundaries keep the exception narrow:
            // "Alt+1" becomes "+1" and passes, while "Alternative" keeps its letters and is
            // reported.
            if (QString(text).remove(keyCaps).contains(latin))
                english << text;
        }
        // The check comes after the loop, so the message lists all the offending texts of the view
        // at once.
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }
};

MIVO_GUARDED_TEST_MAIN(TestPersianViews)
#include "tst_persian_views.moc"
