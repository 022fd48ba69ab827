/*
 * Fills an AccountProfile from a JSON object through RecordReader: missing or null members leave
 * empty texts and false, while a single member of the wrong type throws and no profile is made.
 */
#include "services/records/account_profile.h"

#include "services/record_reader.h"

namespace mivo {

AccountProfile AccountProfile::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    // The value is not kept, yet anything but text, null or absence still fails the whole record.
    read.typeOnly("avatar_asset_id", QJsonValue::String);
    AccountProfile profile;
    profile._id = read.text("id");
    profile._displayName = read.text("display_name");
    profile._firstName = read.text("first_name");
    profile._lastName = read.text("last_name");
    profile._birthDate = read.text("birth_date");
    profile._city = read.text("city");
    profile._occupation = read.text("occupation");
    profile._gender = read.text("gender");
    profile._profileComplete = read.flag("profile_complete");
    profile._phone = read.text("phone");
    profile._nationality = read.text("nationality");
    profile._nationalId = read.text("national_id");
    return profile;
}

} // namespace mivo
