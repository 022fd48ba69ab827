#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace mivo {

// The segments of the application's URL tree. The link functions build paths from them, and the
// route table and MivoRouterDelegate::parentOf match paths against them, so the tree is written
// here once.
struct MivoSegment {
    static constexpr char about[] = "about";
    static constexpr char account[] = "account";
    static constexpr char badges[] = "badges";
    static constexpr char book[] = "book";
    static constexpr char books[] = "books";
    static constexpr char cart[] = "cart";
    static constexpr char continueSignIn[] = "continue";
    static constexpr char courses[] = "courses";
    static constexpr char exams[] = "exams";
    static constexpr char highlights[] = "highlights";
    static constexpr char lessons[] = "lessons";
    static constexpr char library[] = "library";
    static constexpr char notifications[] = "notifications";
    static constexpr char orders[] = "orders";
    static constexpr char placement[] = "placement";
    static constexpr char plus[] = "plus";
    static constexpr char practice[] = "practice";
    static constexpr char profile[] = "profile";
    static constexpr char progress[] = "progress";
    static constexpr char read[] = "read";
    static constexpr char retake[] = "retake";
    static constexpr char sample[] = "sample";
    static constexpr char signIn[] = "sign-in";
    static constexpr char store[] = "store";
    static constexpr char submissions[] = "submissions";
    static constexpr char tutor[] = "tutor";
};

// The names of the query values the pages read.
struct MivoQueryName {
    // Of a book's reading path.
    static constexpr char format[] = "format";
    static constexpr char at[] = "at";
    // Of the store's browse path.
    static constexpr char query[] = "q";
    static constexpr char category[] = "category";
    static constexpr char sale[] = "sale";
    static constexpr char free[] = "free";
    static constexpr char sort[] = "sort";
};

// What the store's browse page lists; empty texts and false flags are left out of the path.
struct StoreBrowseLink {
    QString query{};
    QString category{};
    bool sale = false;
    bool free = false;
    QString sort{};
};

// Every in-app path, for MivoNav: screens never write a path themselves. Each identifier is
// percent-encoded as one segment and each query value in form encoding, so any id, key or text
// arrives at its page unchanged.
struct MivoLinks {
    static QString home();
    static QString signIn();
    static QString sample();
    static QString progress();
    static QString courses();
    static QString course(const QString& courseId);
    static QString lesson(const QString& courseId, const QString& nodeKey);
    static QString practice(const QString& courseId, const QString& nodeKey);
    static QString exam(const QString& courseId, const QString& sectionKey);
    static QString placement(const QString& courseId);
    static QString retake(const QString& courseId);
    static QString library();
    static QString highlights();
    // A book's reader; the format ("pdf" or "epub") and the reader's location only when given.
    static QString bookReader(const QString& bookId, const std::optional<QString>& format = {},
                              const std::optional<QString>& at = {});
    static QString store();
    static QString storeBrowse(const StoreBrowseLink& browse = {});
    static QString storeBook(const QString& slug);
    static QString cart();
    static QString orders();
    static QString order(const QString& orderId);
    static QString plus();
    static QString tutor();
    static QString submission(const QString& submissionId);
    static QString account();
    static QString profile();
    static QString notifications();
    static QString badges();
    static QString about();

    // A query value of a path these links built (form encoding: "+" is a space); none when the
    // path does not carry it.
    static std::optional<QString> queryValue(const QUrl& uri, const char* name);
};

} // namespace mivo
