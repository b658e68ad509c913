/*
 * Stores nodes by id and links them both ways: a mixer's input holds the source's id, and the
 * source's parent holds the mixer's id, so connect, disconnect and destroy must change both sides
 * together. Both advance and evaluate walk down from the output node, the first moving times, the
 * second handing weighted clip poses to a PoseBlender. The walks end because connect allows one
 * parent per node and no cycles. Although evaluate is const, it writes the cached bindings and the
 * shared _rest and _scratch poses, so two evaluations of one graph must not overlap.
 */
#include "engine/mesh/AnimationGraph.h"

#include <algorithm>

#include "engine/mesh/Skeleton.h"

namespace engine {

AnimationGraph::Node* AnimationGraph::find(NodeId node) {
    const auto it = _nodes.find(node);
    return it == _nodes.end() ? nullptr : &it->second;
}

const AnimationGraph::Node* AnimationGraph::find(NodeId node) const {
    const auto it = _nodes.find(node);
    return it == _nodes.end() ? nullptr : &it->second;
}

AnimationGraph::NodeId AnimationGraph::createClip(std::shared_ptr<const AnimationClip> clip) {
    const NodeId id = _nextId++;
    Node& n = _nodes[id];
    n.clip = std::move(clip);
    return id;
}

AnimationGraph::NodeId AnimationGraph::createMixer(int inputCount) {
    const NodeId id = _nextId++;
    // A negative count gives a mixer without inputs.
    _nodes[id].inputs.resize(static_cast<size_t>(std::max(0, inputCount)));
    return id;
}

void AnimationGraph::destroy(NodeId node) {
    Node* n = find(node);
    if (!n) return;
    if (Node* parent = find(n->parent))
        for (Input& in : parent->inputs)
            if (in.node == node) in = Input{};
    const std::vector<Input> inputs = n->inputs;
    // Clearing the child's parent first keeps the recursive call from searching this node's
    // inputs. The loop runs over a copy of the links, so it does not depend on the node while the
    // map shrinks.
    for (const Input& in : inputs) {
        if (Node* child = find(in.node)) child->parent = None;  // already detached from us
        destroy(in.node);
    }
    _nodes.erase(node);
    if (_output == node) _output = None;
}

bool AnimationGraph::connect(NodeId source, NodeId mixer, int input, float weight) {
    Node* s = find(source);
    Node* m = find(mixer);
    if (!s || !m || source == mixer || s->parent != None) return false;
    if (input < 0 || static_cast<size_t>(input) >= m->inputs.size()) return false;
    if (m->inputs[static_cast<size_t>(input)].node != None) return false;
    // Walks from the mixer up to its topmost parent. If A already feeds B, connecting B into A
    // reaches B on the way up and is refused.
    for (NodeId up = mixer; up != None;) {  // no cycles
        if (up == source) return false;
        const Node* u = find(up);
        up = u ? u->parent : None;
    }
    m->inputs[static_cast<size_t>(input)] = Input{source, weight};
    s->parent = mixer;
    return true;
}

// Only the link is cut: the source and everything below it stay in the graph and can be connected
// again. The slot's weight falls back to 0.
void AnimationGraph::disconnect(NodeId mixer, int input) {
    Node* m = find(mixer);
    if (!m || input < 0 || static_cast<size_t>(input) >= m->inputs.size()) return;
    Input& in = m->inputs[static_cast<size_t>(input)];
    if (Node* s = find(in.node)) s->parent = None;
    in = Input{};
}

AnimationGraph::NodeId AnimationGraph::input(NodeId mixer, int input) const {
    const Node* m = find(mixer);
    if (!m || input < 0 || static_cast<size_t>(input) >= m->inputs.size()) return None;
    return m->inputs[static_cast<size_t>(input)].node;
}

int AnimationGraph::inputCount(NodeId mixer) const {
    const Node* m = find(mixer);
    return m ? static_cast<int>(m->inputs.size()) : 0;
}

float AnimationGraph::inputWeight(NodeId mixer, int input) const {
    const Node* m = find(mixer);
    if (!m || input < 0 || static_cast<size_t>(input) >= m->inputs.size()) return 0.f;
    return m->inputs[static_cast<size_t>(input)].weight;
}

// A weight set on an empty input lasts only until connect overwrites it with its own.
void AnimationGraph::setInputWeight(NodeId mixer, int input, float weight) {
    Node* m = find(mixer);
    if (!m || input < 0 || static_cast<size_t>(input) >= m->inputs.size()) return;
    m->inputs[static_cast<size_t>(input)].weight = weight;
}

double AnimationGraph::time(NodeId node) const {
    const Node* n = find(node);
    return n ? n->time : 0.0;
}

void AnimationGraph::setTime(NodeId node, double seconds) {
    // Only the upper end is limited; a negative time is kept, and sampling then gives the first
    // key.
    if (Node* n = find(node)) n->time = std::min(seconds, n->duration);
}

double AnimationGraph::speed(NodeId node) const {
    const Node* n = find(node);
    return n ? n->speed : 0.0;
}

void AnimationGraph::setSpeed(NodeId node, double speed) {
    if (Node* n = find(node)) n->speed = speed;
}

double AnimationGraph::duration(NodeId node) const {
    const Node* n = find(node);
    return n ? n->duration : Infinite;
}

void AnimationGraph::setDuration(NodeId node, double seconds) {
    if (Node* n = find(node)) {
        n->duration = seconds;
        // Shortening the duration pulls the time back at once, so time never stays beyond it.
        n->time = std::min(n->time, seconds);
    }
}

std::shared_ptr<const AnimationClip> AnimationGraph::clip(NodeId node) const {
    const Node* n = find(node);
    return n ? n->clip : nullptr;
}

// Speeds multiply on the way down: a step of 0.1 through a mixer at speed 2 reaches a clip at
// speed 0.5 as 0.2 and moves it by 0.1. Children get the full local step even when this node has
// stopped at its own duration.
void AnimationGraph::advanceNode(Node& node, double step) {
    const double local = step * node.speed;
    node.time = std::min(node.time + local, node.duration);
    for (const Input& in : node.inputs)
        if (Node* child = find(in.node)) advanceNode(*child, local);
}

void AnimationGraph::advance(float deltaTime) {
    if (!_playing) return;
    if (Node* root = find(_output)) advanceNode(*root, deltaTime);
}

void AnimationGraph::gather(const Node& node, float weight, const Skeleton& skeleton, PoseBlender& blender) const {
    // A branch without weight is skipped whole, so its clips are neither bound nor sampled.
    if (weight <= 0.f) return;
    if (node.clip) {
        if (node.boundSkeleton != skeleton.id()) {
            node.binding = node.clip->bind(skeleton);
            node.boundSkeleton = skeleton.id();
        }
        // Sampling writes only the animated joints, so the scratch pose starts from rest each
        // time; otherwise joints would keep values from the clip sampled before.
        _scratch.joints = _rest.joints;
        node.clip->sample(static_cast<float>(node.time), node.binding, _scratch);
        blender.add(_scratch, weight);
        return;
    }
    // Weights multiply along the path: an input of 0.4 under one of 0.5 adds its clip at 0.2.
    for (const Input& in : node.inputs)
        if (const Node* child = find(in.node)) gather(*child, weight * in.weight, skeleton, blender);
}

void AnimationGraph::evaluate(const Skeleton& skeleton, Pose& out) const {
    // Must be set before gather, which copies it for each clip.
    _rest = skeleton.restPose();
    PoseBlender blender;
    blender.begin(_rest);
    if (const Node* root = find(_output)) gather(*root, 1.f, skeleton, blender);
    blender.finish(out);
}

}  // namespace engine
