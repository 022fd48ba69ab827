/*
 * Reads a roadmap node from JSON, checking its kind and state against the word lists below.
 */
#include "services/records/roadmap_node.h"

#include "services/record_reader.h"

namespace mivo {

namespace {

// Index 0 of each list is the fallback, so reordering changes what an unknown word becomes.
const QString kinds[] = {QStringLiteral("required"), QStringLiteral("bonus")};
// The unnamed namespace keeps this array apart from the one of the same name for exams.
const QString states[] = {QStringLiteral("locked"), QStringLiteral("current"),
                          QStringLiteral("completed"), QStringLiteral("placed")};

} // namespace

RoadmapNode RoadmapNode::fromJson(const QJsonObject& json) {
    const RecordReader read(json);
    RoadmapNode node;
    node._key = read.text("key");
    node._title = read.text("title");
    node._summary = read.text("summary");
    node._kind = read.knownText("kind", kinds, kinds[0]);
    node._parentKey = read.text("parent_key");
    node._sectionKey = read.sharedText("section_key");
    node._sectionTitle = read.sharedText("section_title");
    node._state = read.knownText("state", states, states[0]);
    node._free = read.flag("free");
    // Empty when there is no order, so 0 needs no special meaning.
    node._requiredOrder = read.optionalInteger("required_order");
    return node;
}

} // namespace mivo
