#include "data/demo_lesson.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

// In the global namespace, as Qt's resource initialiser requires. Referencing it also keeps the
// resource's object in every program that links the core.
static void initSampleResource() {
    Q_INIT_RESOURCE(mivo_sample_lesson);
}

namespace mivo {

namespace {

QJsonObject sampleObject() {
    initSampleResource();
    QFile file(QStringLiteral(":/data/demo_lesson.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "The sample lesson could not be read:" << file.errorString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qDebug().noquote() << "The sample lesson is not a JSON object:" << error.errorString();
        return {};
    }
    return document.object();
}

} // namespace

const Lesson& demoLesson() {
    // The data is the lesson service's lesson format, carried with the application; the same
    // object serves the whole run.
    static const Lesson lesson = Lesson::fromJson(sampleObject());
    return lesson;
}

} // namespace mivo
