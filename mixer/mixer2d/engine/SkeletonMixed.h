#pragma once
// Turns a MixedSkeletonData into the 2D runtime's SkeletonData, as the runtime's own file
// reader would from a file, applying one scale to every length and position. Each slot's
// colour carries its splat palette pick: red = colour variant / 255, green = shift / 255.
// A broken reference (a parent, slot bone, IK bone, animated bone/slot/event the skeleton
// lacks) throws std::invalid_argument / std::runtime_error; one bad skin attachment is
// skipped with a warning instead.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton2d/Animation.h"
#include "engine/skeleton2d/Atlas.h"
#include "engine/skeleton2d/SkeletonData.h"
#include "mixer/mixer2d/mixing/MixedSkeletonData.h"

namespace Halvane::MorbleMixer::Engine {

namespace sk = engine::skeleton2d;

// Makes attachments whose paths name regions of the given atlases.
class AtlasAttachmentLoader {
public:
    explicit AtlasAttachmentLoader(std::vector<std::shared_ptr<const sk::Atlas>> atlases) : _atlases(std::move(atlases)) {}
    // Throws std::runtime_error when no atlas holds the region.
    std::shared_ptr<sk::RegionAttachment> newRegionAttachment(const std::string& name, const std::string& path) const;
    std::shared_ptr<sk::MeshAttachment> newMeshAttachment(const std::string& name, const std::string& path) const;
    std::shared_ptr<sk::ClippingAttachment> newClippingAttachment(const std::string& name) const;

private:
    std::pair<const sk::AtlasRegion*, std::shared_ptr<const sk::Atlas>> find(const std::string& path) const;
    std::vector<std::shared_ptr<const sk::Atlas>> _atlases;
};

class SkeletonMixed {
public:
    explicit SkeletonMixed(std::vector<std::shared_ptr<const sk::Atlas>> atlasArray);
    explicit SkeletonMixed(std::shared_ptr<AtlasAttachmentLoader> attachmentLoader);

    float Scale = 1;

    std::shared_ptr<sk::SkeletonData> ReadSkeletonData(const MixedSkeletonData* jData, bool logError);

    // Hexadecimal pair colorIndex of an expectedLength-character text, / 255.
    static float ToColor(const std::string& hexString, int colorIndex, size_t expectedLength);

private:
    std::shared_ptr<sk::Attachment> ReadAttachment(const SampleSkinAttachmentData& map, const std::string& name,
                                                   const sk::SkeletonData& skeletonData);
    void ReadVertices(const std::vector<float>* vertices, sk::VertexAttachment& attachment, int verticesLength) const;
    void ReadAnimation(const SampleAnimationData& map, const std::string& name, sk::SkeletonData& skeletonData) const;

    std::shared_ptr<AtlasAttachmentLoader> _attachmentLoader;
};

}  // namespace Halvane::MorbleMixer::Engine
