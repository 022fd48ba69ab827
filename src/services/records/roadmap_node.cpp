#include "services/records/roadmap_node.h"

#include "services/record_reader.h"

namespace mivo {

RoadmapNode RoadmapNode::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    RoadmapNode node;
    node._key = read.text("key");
    node._title = read.text("title");
    node._summary = read.text("summary");
    node._kind = read.text("kind", QStringLiteral("required"));
    node._parentKey = read.text("parent_key");
    node._sectionKey = read.text("section_key");
    node._sectionTitle = read.text("section_title");
    node._state = read.text("state", QStringLiteral("locked"));
    node._free = read.flag("free");
    node._requiredOrder = read.optionalInteger("required_order");
    return node;
}

} // namespace mivo
