#pragma once
// Skeleton data made at run time: the atlases its attachments draw from, the scale it was
// read at and the ready SkeletonData installed into it (no file is parsed).
#include <memory>
#include <vector>

#include "engine/skeleton2d/Atlas.h"
#include "engine/skeleton2d/SkeletonData.h"

namespace engine::skeleton2d {

class SkeletonDataAsset {
public:
    std::vector<std::shared_ptr<const Atlas>> atlases;
    float scale = 1;

    void installSkeletonData(std::shared_ptr<const SkeletonData> data) { _data = std::move(data); }
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return _data; }

private:
    std::shared_ptr<const SkeletonData> _data;
};

}  // namespace engine::skeleton2d
