#pragma once

#include <QString>

namespace mivo {

class AppSession;
class LanguageLook;

// "Hello" in the language a course teaches, by the language's own name: "Hej" for Swedish and
// for any language the application does not know.
QString greetingWord(const LanguageLook& look);

// The learn tab's title: the greeting word of the current course's language (Swedish without a
// current course), then ", " and the learner's first name when there is one.
QString learnTitle(const AppSession& session);

// The key of the learn tab's subtitle for an hour of the local day (0 to 23): morning from 5,
// noon from 12, afternoon from 16, evening from 19 through the night.
QString greetingKey(int hour);

} // namespace mivo
