#pragma once

#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace mivo {

class RouteLoaderFrame;

// The pages of the route table that load before they show their screen, with their time-outs.

using namespace std::chrono_literals;

// A lesson of a course, played in the lesson player.
RouteLoaderFrame* lessonRoute(QString courseId, QString nodeKey, QWidget* parent,
                              std::chrono::milliseconds timeout = 45s);
// A section exam, or the placement test without a section.
RouteLoaderFrame* examRoute(QString courseId, std::optional<QString> sectionKey, QWidget* parent,
                            std::chrono::milliseconds timeout = 45s);
// An owned book in the reader of its format, EPUB ones opened at the location given.
RouteLoaderFrame* readRoute(QString bookId, std::optional<QString> format,
                            std::optional<QString> location, QWidget* parent,
                            std::chrono::milliseconds timeout = 180s);
// The plans page in its exam-retake form for a course.
RouteLoaderFrame* retakeRoute(QString courseId, QWidget* parent,
                              std::chrono::milliseconds timeout = 45s);

} // namespace mivo
