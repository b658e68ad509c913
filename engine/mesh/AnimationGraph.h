#pragma once
// A small animation graph: clip nodes (a clip at a time, speed and duration) and mixer nodes
// (weighted inputs), one output node, advanced by a time step and evaluated into a pose.
//
// Node ids are never reused, so a stale id simply reads as invalid. A node feeds at most one
// mixer input. Destroying a node destroys everything connected below it. A node's time moves
// by step x its speed x the speeds of the mixers above it, and stops at its duration (so a
// finished clip holds its last frame). Evaluation blends the clips by the product of the
// input weights on their path; weight that adds up to less than one goes to the rest pose.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/Pose.h"

namespace engine {

class Skeleton;

class AnimationGraph {
public:
    using NodeId = uint32_t;
    static constexpr NodeId None = 0;
    static constexpr double Infinite = std::numeric_limits<double>::max();

    explicit AnimationGraph(std::string name = {}) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }

    NodeId createClip(std::shared_ptr<const AnimationClip> clip);
    NodeId createMixer(int inputCount);
    bool isValid(NodeId node) const { return _nodes.count(node) != 0; }
    // The node and every node connected below it; it is first disconnected from its mixer.
    void destroy(NodeId node);
    size_t nodeCount() const { return _nodes.size(); }

    // False (nothing changes) when a node is invalid, the input does not exist or is taken,
    // or the source already feeds a mixer or would feed itself.
    bool connect(NodeId source, NodeId mixer, int input, float weight = 1.f);
    void disconnect(NodeId mixer, int input);
    NodeId input(NodeId mixer, int input) const;
    int inputCount(NodeId mixer) const;
    float inputWeight(NodeId mixer, int input) const;
    void setInputWeight(NodeId mixer, int input, float weight);

    // Clip node state; reads of an invalid node give 0 (duration: Infinite).
    double time(NodeId node) const;
    void setTime(NodeId node, double seconds);
    double speed(NodeId node) const;
    void setSpeed(NodeId node, double speed);
    double duration(NodeId node) const;
    void setDuration(NodeId node, double seconds);
    std::shared_ptr<const AnimationClip> clip(NodeId node) const;

    void setOutput(NodeId node) { _output = node; }
    NodeId output() const { return isValid(_output) ? _output : None; }

    void play() { _playing = true; }
    void stop() { _playing = false; }
    bool isPlaying() const { return _playing; }

    // Moves the times of every node under the output by the step; nothing while stopped.
    void advance(float deltaTime);
    // The blended pose of the skeleton (its rest pose when nothing is connected).
    void evaluate(const Skeleton& skeleton, Pose& out) const;

private:
    struct Input {
        NodeId node = None;
        float weight = 0.f;
    };
    struct Node {
        std::shared_ptr<const AnimationClip> clip;  // none for a mixer
        std::vector<Input> inputs;
        NodeId parent = None;
        double time = 0.0;
        double speed = 1.0;
        double duration = Infinite;
        // Clip-to-skeleton binding, rebuilt when another skeleton is evaluated.
        mutable std::vector<int> binding;
        mutable uint64_t boundSkeleton = 0;
    };

    Node* find(NodeId node);
    const Node* find(NodeId node) const;
    void advanceNode(Node& node, double step);
    void gather(const Node& node, float weight, const Skeleton& skeleton, PoseBlender& blender) const;

    std::string _name;
    std::unordered_map<NodeId, Node> _nodes;
    NodeId _nextId = 1;
    NodeId _output = None;
    bool _playing = false;
    mutable Pose _rest;
    mutable Pose _scratch;
};

}  // namespace engine
