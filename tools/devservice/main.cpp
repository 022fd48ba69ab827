// The development service: a stand-in for the learning service, for running and testing the
// application end to end on one machine.

#include "dev_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

// Reads the options, checks the port, then builds the service and runs the event loop. The exit
// code is 2 for a bad port, 1 when the service cannot start or listen, and otherwise that of the
// event loop.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mivo_devservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Answers the learning service's operations on 127.0.0.1 from seed data."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The port to listen on (default 8080)."),
                                        QStringLiteral("port"), QStringLiteral("8080"));
    parser.addOption(portOption);
    const QCommandLineOption updateKeyOption(
        QStringLiteral("update-key"),
        QStringLiteral("The folder of the key that signs the offered update (made by "
                       "mivo_updatekey); without it no update is offered."),
        QStringLiteral("folder"));
    parser.addOption(updateKeyOption);
    const QCommandLineOption linuxUpdateOption(
        QStringLiteral("linux-update"),
        QStringLiteral("An update archive made by scripts/package.sh, offered for Linux with the "
                       "version its install folder names (with --update-key)."),
        QStringLiteral("archive"));
    parser.addOption(linuxUpdateOption);
    const QCommandLineOption ownNothingOption(
        QStringLiteral("new-learners-own-nothing"),
        QStringLiteral("Every learner who signs in for the first time starts with nothing (no "
                       "course, book, cart, order, plan, notification or study time), as on the "
                       "real service; without it each starts from the seed's learner."));
    parser.addOption(ownNothingOption);
    // Ends the program itself for --help or an unknown option, so all options must be added before
    // this call.
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    // Port 0 is refused because it would ask the system for any free port, and below it stands for
    // a failed start. The upper bound keeps the cast to quint16 from wrapping, which would turn
    // 70000 into 4464.
    if (!portValid || port == 0 || port > 65535) {
        err << "The port must be a number from 1 to 65535.\n";
        return 2;
    }

    // The one-time codes go to this console, as a real service would send them by text message.
    const auto printCode = [&out](const QString& purpose, const QString& phone,
                                  const QString& code) {
        // Set apart from the application's own output, which shares the terminal.
        out << "\n>>> One-time " << purpose << " code for " << phone << ": " << code << " <<<\n"
            << Qt::endl;
    };
    try {
        mivo::dev::DevService service(QStringLiteral(MIVO_DEVSERVICE_DIR), quint16(port), printCode,
                                      parser.value(updateKeyOption),
                                      parser.value(linuxUpdateOption));
        // Set before the event loop starts, since a learner's starting state is chosen when the
        // learner is first made.
        if (parser.isSet(ownNothingOption))
            service.setNewLearners(mivo::dev::Learner::Start::ownsNothing);
        // A failed listen shows as port 0 and not as an exception, so it needs its own test beside
        // the catch below.
        if (service.port() == 0) {
            err << "Cannot listen on 127.0.0.1:" << port << " (is the port in use?)\n";
            return 1;
        }
        out << "Development service on " << service.baseUrl() << Qt::endl;
        return application.exec();
    } catch (const std::runtime_error& failure) {
        err << failure.what() << '\n';
        return 1;
    }
}
