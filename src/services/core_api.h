#pragma once

#include "services/delete_later.h"
#include "services/lazy_network.h"
#include "services/secure_store.h"
#include "services/shared_load.h"
#include "services/single_flight.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHttpMultiPart;
class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace mivo {

class NetworkImageLoader;

class AccountProfile;
class BadgeCollection;
class BillingPrice;
class BookAnnotation;
class CoreApiException;
class CourseSummary;
class ExerciseCheck;
class LearnerActivity;
class LearnerEnrollment;
class LearnerLesson;
class LearnerRoadmap;
class LearnerSubscription;
class LibraryBook;
class NodeGradeResult;
class NotificationFeed;
class ReadingAnnotation;
class ReadingBookmark;
class ReadingPosition;
class ReadingState;
class StoreBook;
class StoreBookPage;
class StoreCategory;
class StoreOrder;
class StoreQuote;
class StudyStats;
class TutorSession;
class TutorSlot;
class TutorSubmission;
class TutoringOverview;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Named arguments of CoreApi::_send.
struct SendOptions {
    std::optional<QJsonObject> body;
    bool authorized = true;
    bool retryAfterRefresh = true;
    HttpHeaders extraHeaders; // replace headers of the same name

    static SendOptions withBody(QJsonObject body) {
        SendOptions options;
        options.body = std::move(body);
        return options;
    }
    // Without the bearer token and never renewed.
    static SendOptions anonymous(std::optional<QJsonObject> body = std::nullopt) {
        SendOptions options;
        options.body = std::move(body);
        options.authorized = false;
        return options;
    }
};

// What a learner fills in when completing or changing the profile.
struct ProfileUpdate {
    QString firstName;
    QString lastName;
    QString birthDate;
    QString city;
    QString occupation;
    QString gender;
    QString nationality;
    QString nationalId;
};

// Named arguments of CoreApi::storeBooks.
struct StoreBooksQuery {
    QString query;
    QString category;
    bool freeOnly = false;
    bool onSale = false;
    bool featured = false;
    QString sort;
    int page = 1;
};

// The production base URL of the learning service, as configured for this build.
QCoro::Task<QString> resolveCoreApiBaseUrl();

// The application's one client of the learning service. Every operation goes through one
// request pipeline (`_send`): bearer token, JSON body, time-out, reply decoding, one token
// renewal on 401, failures as exceptions. The client lives for the whole run; its requests
// must have finished before it is destroyed.
class CoreApi : public QObject {
    Q_OBJECT

public:
    // Limits of one exchange; tests shorten them.
    struct Timeouts {
        std::chrono::milliseconds request{25'000};
        std::chrono::milliseconds refresh{20'000};
        std::chrono::milliseconds media{120'000};
        std::chrono::milliseconds upload{180'000}; // until the head, and again for the body
        std::chrono::milliseconds bookDownload{300'000};
    };

    // The largest body of each kind of reply, in bytes: far above any real reply, so that only
    // an endless or hostile body reaches it. Tests lower them.
    struct Limits {
        qint64 reply = 32LL << 20;   // JSON replies of the service, uploads' answers included
        qint64 media = 256LL << 20;  // one lesson picture or sound
        qint64 bookFile = 1LL << 30; // one book file
        qint64 image = 32LL << 20;   // one picture of the image loader
    };

    // Keychain items and the account name they are filed under.
    static constexpr char accessTokenKey[] = "mivo-access-token";
    static constexpr char refreshTokenKey[] = "mivo-refresh-token";
    static constexpr char deviceIdKey[] = "mivo-device-id";
    static constexpr char keychainAccount[] = "Mivo Tarvoli";

    // Without a base URL the client talks to the local development service. Without a store
    // it keeps its items in the platform keychain.
    explicit CoreApi(std::optional<QString> baseUrl = std::nullopt,
                     std::unique_ptr<SecureStore> store = nullptr, QObject* parent = nullptr);
    ~CoreApi() override;

    const QString& baseUrl() const { return _baseUrl; }
    void setTimeouts(Timeouts timeouts) { _timeouts = timeouts; }
    void setLimits(Limits limits);

    // The pictures the service points to (covers, avatars), fetched without credentials and
    // kept for the run; handed to the elements that show them.
    NetworkImageLoader& images() const { return *_images; }

    // The reference resolved against the base URL (RFC 3986).
    QString resolve(const QString& reference) const;

    // Sign-in and account.

    QCoro::Task<> startOtp(QString phone);
    // Stores the tokens of the new session.
    QCoro::Task<> verifyOtp(QString phone, QString code);
    // The tokens are deleted afterwards even when the request fails.
    QCoro::Task<> logout();
    // Whether a stored access token is still accepted; nothing is sent when none is stored.
    QCoro::Task<bool> restoreSession();
    QCoro::Task<AccountProfile> account();
    QCoro::Task<AccountProfile> updateProfile(ProfileUpdate profile);
    QCoro::Task<> sendDeletionCode();
    QCoro::Task<> deleteAccount(QString code);

    // Catalogue, enrolments, plans and library.

    QCoro::Task<QList<CourseSummary>> courses();
    QCoro::Task<QList<LearnerEnrollment>> enrollments();
    QCoro::Task<LearnerEnrollment> enroll(QString courseId);
    QCoro::Task<> leaveCourse(QString enrollmentId);
    // The state of one plan: "mivo_plus" or "tutoring".
    QCoro::Task<LearnerSubscription> subscription(QString plan = QStringLiteral("mivo_plus"));
    QCoro::Task<QList<LibraryBook>> library();

    // Store catalogue, cart and orders.

    QCoro::Task<StoreBookPage> storeBooks(int pageSize, StoreBooksQuery query = {});
    QCoro::Task<StoreBook> storeBook(QString idOrSlug);
    QCoro::Task<QList<StoreCategory>> storeCategories();
    // The priced cart; an empty code asks for the plain one.
    QCoro::Task<StoreQuote> cart(QString couponCode);
    QCoro::Task<StoreQuote> addToCart(QStringList bookIds);
    QCoro::Task<StoreQuote> removeFromCart(QString bookId);
    QCoro::Task<StoreOrder> checkoutStore(QString couponCode, QString idempotencyKey);
    QCoro::Task<QList<StoreOrder>> storeOrders();
    QCoro::Task<StoreOrder> storeOrder(QString orderId);
    QCoro::Task<StoreOrder> simulateStorePayment(QString orderId, QString outcome);
    QCoro::Task<> claimFreeBook(QString bookId);

    // Subscriptions and billing.

    QCoro::Task<LearnerSubscription> cancelSubscription(QString subscriptionId);
    QCoro::Task<LearnerSubscription> resumeSubscription(QString subscriptionId);
    QCoro::Task<QList<BillingPrice>> billingPrices();
    // The order as the service sent it. The skill id is sent only when set, the quantity only
    // when above 0.
    QCoro::Task<QJsonObject> createBillingOrder(QString idempotencyKey, QString paymentMode,
                                                QString productCode, int quantity, QString skillId);
    QCoro::Task<QJsonObject> simulateBillingPayment(QString orderId, QString outcome);

    // Reading state of a book ("pdf" or "epub").

    QCoro::Task<ReadingState> readingState(QString bookId, QString format);
    QCoro::Task<ReadingPosition> saveReadingPosition(QString bookId, QString format,
                                                     QString locator,
                                                     std::optional<double> progress, QDateTime at);
    QCoro::Task<ReadingBookmark> addBookmark(QString bookId, QString format, QString locator,
                                             QString label, std::optional<double> progress);
    QCoro::Task<> deleteBookmark(QString bookId, QString bookmarkId);
    // The annotation as stored by the service, with the service's id.
    QCoro::Task<ReadingAnnotation> addAnnotation(QString bookId, QString format,
                                                 ReadingAnnotation annotation);
    // Only the values given are sent.
    QCoro::Task<ReadingAnnotation> updateAnnotation(QString bookId, QString annotationId,
                                                    std::optional<QString> color,
                                                    std::optional<QString> note);
    QCoro::Task<> deleteAnnotation(QString bookId, QString annotationId);
    QCoro::Task<QList<BookAnnotation>> allAnnotations();

    // Roadmaps, lessons and exams.

    QCoro::Task<LearnerRoadmap> roadmap(QString enrollmentId);
    QCoro::Task<LearnerLesson> lesson(QString enrollmentId, QString nodeKey);
    // "answer" is sent only when given, "reveal" only when asked for.
    QCoro::Task<ExerciseCheck> checkExercise(QString enrollmentId, QString nodeKey, QString blockId,
                                             std::optional<QJsonValue> answer, bool reveal);
    QCoro::Task<NodeGradeResult> submitLesson(QString enrollmentId, QString nodeKey,
                                              QJsonObject answers);
    QCoro::Task<QJsonObject> placementTest(QString enrollmentId);
    QCoro::Task<QJsonObject> submitPlacement(QString enrollmentId, QJsonObject answers);
    QCoro::Task<QJsonObject> confirmPlacement(QString enrollmentId, QString attemptId);
    QCoro::Task<QJsonObject> sectionExam(QString enrollmentId, QString sectionKey);
    QCoro::Task<QJsonObject> submitSectionExam(QString enrollmentId, QString sectionKey,
                                               QJsonObject answers);

    // Study time, goals, badges, activity and notifications.

    // Counted on today's local day.
    QCoro::Task<> recordStudyTime(QString courseId, int seconds, QString source);
    QCoro::Task<StudyStats> studyStats();
    // The goal the service keeps: its echo, or the minutes sent when it echoes none.
    QCoro::Task<int> setStudyGoal(int minutes);
    QCoro::Task<BadgeCollection> badges();
    QCoro::Task<> markBadgesSeen();
    QCoro::Task<LearnerActivity> activity();
    QCoro::Task<NotificationFeed> notifications();
    QCoro::Task<> markNotificationRead(QString notificationId);
    QCoro::Task<> markAllNotificationsRead();

    // Tutoring.

    QCoro::Task<TutoringOverview> tutoring();
    QCoro::Task<QList<TutorSlot>> tutorSlots();
    QCoro::Task<TutorSession> bookTutorSession(QString slotId);
    QCoro::Task<TutorSession> cancelTutorSession(QString sessionId);
    QCoro::Task<TutorSubmission> tutorSubmission(QString submissionId);
    QCoro::Task<TutorSubmission> submitToTutor(QString enrollmentId, QString nodeKey, QString text,
                                               QStringList assetIds);
    // The submission id is sent only when set.
    QCoro::Task<> escalateTutoring(QString kind, QString message, QString submissionId);

    // Media and files.

    // A lesson's picture or sound, fetched once per run: callers asking while it downloads share
    // the download, and a failed download is forgotten so that the next call tries again.
    QCoro::Task<QByteArray> lessonMedia(QString enrollmentId, QString mediaId);
    QCoro::Task<QUrl> lessonVideoLink(QString enrollmentId, QString mediaId);
    // The id of the stored upload, empty when the reply names none.
    QCoro::Task<QString> uploadTutoringFile(QByteArray bytes, QString fileName, QString kind,
                                            bool examAnswer = false);
    // Writes the book's file in `format` to `path`, replacing what is there, only once it has
    // arrived whole; on any failure `path` is as it was and nothing else is left beside it.
    QCoro::Task<> downloadBook(QString bookId, QString format, QString path);

signals:
    // A request made with the learner's tokens ended in 401 (after the renewal, unreadable, or
    // with no token stored): the session is gone. Emitted once per such request, before its
    // failure reaches the caller; never for the sign-in operations, which send no tokens.
    void signedOut();

protected:
    // The decoded JSON value of a 2xx reply. `method` is GET, POST, PUT or DELETE; `path` is
    // appended to the base URL as it is and may carry an encoded query.
    QCoro::Task<QJsonValue> _send(QString method, QString path, SendOptions options = {});

    // The body text of a finished reply read by its charset, parsed as any JSON value (an
    // empty body reads as an empty object).
    static QJsonValue _decode(QNetworkReply& reply);
    static CoreApiException _apiError(int status, const QJsonValue& decoded);

    // Whether a request answered 401 may be sent again; one renewal serves all callers.
    QCoro::Task<bool> _refreshTokens();
    QCoro::Task<bool> _doRefresh();
    QCoro::Task<> _saveTokens(QJsonObject reply);
    QCoro::Task<> _clearTokens();
    QCoro::Task<QString> _deviceID();
    QCoro::Task<QByteArray> _downloadLessonMedia(QString enrollmentId, QString mediaId);

    SecureStore& _store() const { return *_secureStore; }

    // An address handed out by the service, resolved against the base URL; only http and https
    // are accepted, so a reply cannot point the client at local files, and only https from a
    // service reached over https.
    QUrl _serviceAddress(const QString& reference) const;

private:
    using ReplyTask = QCoro::Task<DeleteLaterPtr<QNetworkReply>>;

    static bool _isSuccess(int status);
    static int _statusOf(const QNetworkReply& reply);
    // The raw body of a finished 2xx reply; any other status fails as the service's error.
    static QByteArray _bodyOf(QNetworkReply& reply);
    // Continuations check this after each wait: the client may have been destroyed meanwhile.
    static void _throwIfGone(const QPointer<CoreApi>& self);

    // Sends a request made by `send` with the value of its Authorization header ("Bearer " and
    // the stored access token; without one nothing is sent and the call fails as signed out);
    // answered 401, the tokens are renewed once and the request made and sent again. Gives the
    // last reply.
    ReplyTask _sendWithBearer(std::function<ReplyTask(QByteArray authorization)> send);
    ReplyTask _upload(QNetworkRequest request, QHttpMultiPart* form);
    // Sends the request and waits for its whole reply, at most `sizeLimit` bytes, within
    // `timeout`. Answers the finished reply when the service gave an HTTP answer; throws for
    // time-outs, transport failures and bodies over the limit. With a `sink`, a successful
    // reply's body goes there as it arrives (see ReplySizeLimit).
    ReplyTask _exchange(QNetworkRequest request, QByteArray method, std::optional<QByteArray> body,
                        std::chrono::milliseconds timeout, qint64 sizeLimit,
                        QIODevice* sink = nullptr);
    // Waits until the reply has ended within `timeout`; throws for time-outs, transport failures,
    // bodies over the reply's size limit and bodies its sink did not take.
    ReplyTask _finish(DeleteLaterPtr<QNetworkReply> reply, std::chrono::milliseconds timeout);
    // A stored token ("mivo-access-token" or "mivo-refresh-token"), or none when it is missing or
    // empty. Read from the keychain once, then from memory.
    QCoro::Task<std::optional<QString>> _readToken(QString key);
    QCoro::Task<> _loadTokens();

    // The two tokens as stored, once read: every save, clear and renewal writes the keychain
    // and this copy alike, so requests do not ask the keychain each time.
    struct TokenCache {
        bool loaded = false;
        std::optional<QString> access;
        std::optional<QString> refresh;
    };

    QString _baseUrl;
    LazyNetwork _network;
    NetworkImageLoader* _images;
    std::unique_ptr<SecureStore> _secureStore;
    TokenCache _tokens;
    SingleFlight<void> _tokenLoad;
    SingleFlight<bool> _refreshInFlight;
    QHash<QString, SharedLoad<QByteArray>> _mediaCache; // key: the media path
    Timeouts _timeouts;
    Limits _limits;
};

} // namespace mivo
