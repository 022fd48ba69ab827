/*
 * Swaps Qt's process-wide message handler for one that appends each message's text to a list, and
 * reinstalls the previous handler on destruction.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace mivo::test {

// Collects every diagnostic line written while it lives, instead of printing it.
class MessageCapture {
public:
    MessageCapture()
        : _previous(qInstallMessageHandler(&MessageCapture::collect)) {
        _active = this;
    }
    ~MessageCapture() {
        // Goes before the reset of _active, so that a later message does not reach collect with a
        // null pointer.
        qInstallMessageHandler(_previous);
        _active = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& messages() const { return _messages; }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
        _active->_messages.append(message);
    }

    // Qt's handler is a plain function pointer that gets no object, so the static collect finds
    // its list through this.
    static inline MessageCapture* _active = nullptr;
    QtMessageHandler _previous;
    QStringList _messages;
};

} // namespace mivo::test
