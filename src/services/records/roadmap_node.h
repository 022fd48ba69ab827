#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace mivo {

// One lesson node of a roadmap. Nodes of kind "required" make the course's main path; the others
// hang beside the required node named by parentKey.
class RoadmapNode {
public:
    static RoadmapNode fromJson(const QJsonObject& json);

    const QString& key() const { return _key; }
    const QString& title() const { return _title; }
    const QString& summary() const { return _summary; }
    const QString& kind() const { return _kind; }
    const QString& parentKey() const { return _parentKey; }
    const QString& sectionKey() const { return _sectionKey; }
    const QString& sectionTitle() const { return _sectionTitle; }
    const QString& state() const { return _state; }
    bool free() const { return _free; }
    const std::optional<int>& requiredOrder() const { return _requiredOrder; }

private:
    RoadmapNode() = default;

    QString _key;
    QString _title;
    QString _summary;
    QString _kind;
    QString _parentKey;
    QString _sectionKey;
    QString _sectionTitle;
    QString _state;
    bool _free = false;
    std::optional<int> _requiredOrder;
};

} // namespace mivo
