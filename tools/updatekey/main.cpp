// Makes and uses the Ed25519 key that signs the update offers of development builds.

#include "update_key.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <stdexcept>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mivo_updatekey"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes the update key in the folder when it holds none and prints its "
                       "public half (Base64). With --sign, prints the Base64 signature of an "
                       "archive instead."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The folder of the key (outside the sources)."));
    const QCommandLineOption signOption(
        QStringLiteral("sign"),
        QStringLiteral("Sign an archive: give its platform, version and SHA-256 after the "
                       "folder."));
    parser.addOption(signOption);
    // Handles --help and unknown options itself and ends the program there, so the code below sees
    // only a parsed command line.
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = parser.positionalArguments();
    const bool signing = parser.isSet(signOption);
    // The sign option takes no value of its own, so the platform, version and hash count as
    // positional: 1 + 3 = 4 with it, the folder alone without. A wrong count exits with 2, a
    // failed operation with 1.
    if (arguments.size() != (signing ? 4 : 1)) {
        err << "Usage: mivo_updatekey <folder> [--sign <platform> <version> <sha256>]\n";
        return 2;
    }

    try {
        const QString& folder = arguments[0];
        if (signing) {
            const mivo::dev::UpdateKey key = mivo::dev::UpdateKey::read(folder);
            out << key.sign(arguments[1], arguments[2], arguments[3]) << Qt::endl;
            return 0;
        }
        // An existing key is left as it is, and the read below serves both cases, so repeated runs
        // print the same public key. The notice goes to stderr, which leaves only the key on
        // stdout for scripts.
        if (mivo::dev::UpdateKey::create(folder))
            err << "Made a new update key in " << folder << Qt::endl;
        out << mivo::dev::UpdateKey::read(folder).publicKey() << Qt::endl;
        return 0;
    } catch (const std::exception& failure) {
        // Catches both the runtime_error of key files and the invalid_argument of sign.
        err << failure.what() << '\n';
        return 1;
    }
}
