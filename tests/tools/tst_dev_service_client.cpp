// The application's client against the development service: the operations a learner's first
// minutes go through, end to end.

#include "await.h"
#include "dev_service.h"
#include "services/core_api.h"
#include "services/memory_secure_store.h"
#include "services/records/account_profile.h"
#include "services/records/course_summary.h"
#include "services/records/learner_enrollment.h"
#include "services/records/learner_lesson.h"
#include "services/records/learner_roadmap.h"
#include "services/records/library_book.h"
#include "services/records/reading_state.h"
#include "services/records/store_book_page.h"
#include "services/records/store_quote.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivo;
using namespace mivo::test;

// Qt Test runs each private slot as a test, so this class is one scenario with its steps in a
// fixed order: sign in, learn, shop, read, sign out.
class TestDevServiceClient : public QObject {
    Q_OBJECT

private slots:
    void firstMinutesOfALearner();
};

void TestDevServiceClient::firstMinutesOfALearner() {
    QString sentCode;
    // The 0 leaves the choice of port to the system, so runs side by side don't collide. sentCode
    // is declared first because the callback holds a reference to it and the service must be
    // destroyed before it.
    dev::DevService service(
        QStringLiteral(MIVO_DEVSERVICE_DIR), 0,
        [&sentCode](const QString&, const QString&, const QString& code) { sentCode = code; });
    QVERIFY(service.port() != 0);
    CoreApi api(service.baseUrl(), std::make_unique<MemorySecureStore>());

    // The memory store starts empty, so there is no session to restore. The same call has to
    // succeed after verifyOtp and fail again after logout.
    QVERIFY(!await(api.restoreSession()));
    const QString phone = QStringLiteral("09123456789");
    await(api.startOtp(phone));
    // The code reaches the test through the service's callback while startOtp is awaited, so it
    // can't be read earlier.
    QVERIFY(!sentCode.isEmpty());
    await(api.verifyOtp(phone, sentCode));
    QVERIFY(await(api.restoreSession()));
    QVERIFY(!await(api.account()).phone().isEmpty());

    const QList<CourseSummary> courses = await(api.courses());
    QVERIFY(!courses.isEmpty());
    const QList<LearnerEnrollment> enrollments = await(api.enrollments());
    // A failed QVERIFY returns from the test, which keeps first() below from being called on an
    // empty list.
    QVERIFY(!enrollments.isEmpty());
    const LearnerRoadmap roadmap = await(api.roadmap(enrollments.first().id()));
    QVERIFY(!roadmap.nodes().isEmpty());
    const QString nodeKey = roadmap.nodes().first().key();
    const LearnerLesson lesson = await(api.lesson(enrollments.first().id(), nodeKey));
    QCOMPARE(lesson.enrollmentId(), enrollments.first().id());
    QVERIFY(!lesson.node().activities().isEmpty());

    const StoreBookPage page = await(api.storeBooks(12));
    QVERIFY(!page.items().isEmpty());
    await(api.cart(QString()));

    const QList<LibraryBook> library = await(api.library());
    QVERIFY(!library.isEmpty());
    const auto pdf = std::find_if(library.cbegin(), library.cend(),
                                  [](const LibraryBook& book) { return book.hasPdf(); });
    QVERIFY(pdf != library.cend());
    await(api.readingState(pdf->id(), QStringLiteral("pdf")));
    // The folder is declared before the file, so the file is closed before the folder is removed.
    const QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("book.pdf"));
    await(api.downloadBook(pdf->id(), QStringLiteral("pdf"), book));
    QFile file(book);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // PDF files start with these four bytes, so an error body saved under the book's name would
    // fail here.
    QVERIFY(file.read(4) == "%PDF");

    await(api.logout());
    QVERIFY(!await(api.restoreSession()));
}

QTEST_GUILESS_MAIN(TestDevServiceClient)
#include "tst_dev_service_client.moc"
