/*
 * Poses a skeleton: local bone values go in, world matrices come out. The constructor ties each
 * bone and slot to its data and sets the setup pose; after that, callers change local values and
 * call updateWorldTransform. That call runs updateBone over the bones in index order, then lets
 * applyIk adjust local rotations and recompute the bones that may depend on them. All of this
 * relies on a parent having a lower index than its children.
 */
#include "engine/skeleton2d/Skeleton.h"

#include "engine/skeleton2d/Angles.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton2d {

namespace {
constexpr float kDegRad = 3.14159265358979f / 180.f;
constexpr float kRadDeg = 180.f / 3.14159265358979f;
float cosDeg(float d) { return std::cos(d * kDegRad); }
float sinDeg(float d) { return std::sin(d * kDegRad); }
}  // namespace

// Only the local values are reset; the world matrix stays as it was until the next
// updateWorldTransform.
void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

// (a, c) is the bone's x axis in skeleton space, so a 0 and c 1 give 90 degrees.
float Bone::worldRotationX() const { return std::atan2(c, a) * kRadDeg; }

void Slot::setToSetupPose(const Skeleton& skeleton) {
    color = data->color;
    attachment = data->attachmentName.empty() ? nullptr : skeleton.getAttachment(data->index, data->attachmentName);
}

// Bones and slots keep raw pointers into the data's vectors. _data keeps the object alive, but
// those vectors must not be reallocated while a skeleton uses them. The pointers are set before
// setToSetupPose, which reads through them.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    _bones.resize(_data->bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        _bones[i].data = &_data->bones[i];
        _bones[i].parent = _data->bones[i].parent;
    }
    _slots.resize(_data->slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) _slots[i].data = &_data->slots[i];
    setToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) {
    const int index = _data->findBone(name);
    return index < 0 ? nullptr : &_bones[static_cast<size_t>(index)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int index = _data->findSlot(name);
    return index < 0 ? nullptr : &_slots[static_cast<size_t>(index)];
}

// The new skin is stored first so that the slots look their attachments up in it. Resetting every
// slot also drops pointers into the old skin, which may be destroyed here. Slot colours, the draw
// order and attachments chosen with setAttachment are reset as well.
void Skeleton::setSkin(std::shared_ptr<const Skin> skin) {
    _skin = std::move(skin);
    setSlotsToSetupPose();
}

// The fallback works name by name, so a skin needs to hold only the attachments that differ from
// the default skin.
const Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (_skin)
        if (const Attachment* found = _skin->attachment(slotIndex, name)) return found;
    return _data->defaultSkin ? _data->defaultSkin->attachment(slotIndex, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    const int index = _data->findSlot(slotName);
    if (index < 0) return false;
    if (attachmentName.empty()) {
        _slots[static_cast<size_t>(index)].attachment = nullptr;
        return true;
    }
    const Attachment* attachment = getAttachment(index, attachmentName);
    if (!attachment) return false;
    _slots[static_cast<size_t>(index)].attachment = attachment;
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : _bones) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    _drawOrder.resize(_slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) {
        _drawOrder[i] = static_cast<int>(i);
        _slots[i].setToSetupPose(*this);
    }
}

// Builds the local matrix, whose columns are the bone's x and y axes, then combines it with the
// parent's world matrix as the transform mode asks. The parent must already be up to date.
// Rotation 90 with scaleX 2, scaleY 1 and no shear gives la 0, lc 2, lb -1, ld 0.
void Skeleton::updateBone(Bone& bone) const {
    const float sx = scaleX, sy = scaleY;
    const float rotationY = bone.rotation + 90 + bone.shearY;
    float la = cosDeg(bone.rotation + bone.shearX) * bone.scaleX;
    float lb = cosDeg(rotationY) * bone.scaleY;
    float lc = sinDeg(bone.rotation + bone.shearX) * bone.scaleX;
    float ld = sinDeg(rotationY) * bone.scaleY;
    // A root takes the skeleton's scale and position directly: with scaleX -1 and skeleton x 100,
    // a bone at x 10 lands at 90.
    if (bone.parent < 0) {
        bone.a = la * sx;
        bone.b = lb * sx;
        bone.c = lc * sy;
        bone.d = ld * sy;
        bone.worldX = bone.x * sx + x;
        bone.worldY = bone.y * sy + y;
        return;
    }
    const Bone& parent = _bones[static_cast<size_t>(bone.parent)];
    float pa = parent.a, pb = parent.b, pc = parent.c, pd = parent.d;
    // The origin follows the parent's full matrix in every mode; the modes differ only in the
    // axes.
    bone.worldX = pa * bone.x + pb * bone.y + parent.worldX;
    bone.worldY = pc * bone.x + pd * bone.y + parent.worldY;
    switch (bone.data->transformMode) {
        // The parent's matrix already contains the skeleton's scale, so this case returns before
        // the scaling at the end.
        case TransformMode::Normal:
            bone.a = pa * la + pb * lc;
            bone.b = pa * lb + pb * ld;
            bone.c = pc * la + pd * lc;
            bone.d = pc * lb + pd * ld;
            return;
        case TransformMode::OnlyTranslation:
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            break;
        // Cancels the parent's rotation by subtracting its angle prx from the bone's, and rebuilds
        // the parent's y axis at right angles to its x axis, so no mirroring remains. With
        // skeleton scale 1, a parent turned 90 degrees with scales 2 and 3 leaves an unrotated,
        // unscaled bone with a 3, b 0, c 0, d 2.
        case TransformMode::NoRotationOrReflection: {
            float s = pa * pa + pc * pc;
            float prx;
            if (s > 0.0001f) {
                s = std::abs(pa * pd - pb * pc) / s;
                pa /= sx;
                pc /= sy;
                pb = pc * s;
                pd = pa * s;
                prx = std::atan2(pc, pa) * kRadDeg;
            } else {
                // The parent's x axis is too short to give an angle, so prx is taken from its y
                // axis; an upright one gives 0.
                pa = 0;
                pc = 0;
                prx = 90 - std::atan2(pd, pb) * kRadDeg;
            }
            const float rx = bone.rotation + bone.shearX - prx;
            const float ry = bone.rotation + bone.shearY - prx + 90;
            la = cosDeg(rx) * bone.scaleX;
            lb = cosDeg(ry) * bone.scaleY;
            lc = sinDeg(rx) * bone.scaleX;
            ld = sinDeg(ry) * bone.scaleY;
            bone.a = pa * la - pb * lc;
            bone.b = pa * lb - pb * ld;
            bone.c = pc * la + pd * lc;
            bone.d = pc * lb + pd * ld;
            break;
        }
        case TransformMode::NoScale:
        // Carries the bone's direction through the parent, then normalises it so the parent's
        // scale drops out; the bone's own scale and shear are applied afterwards. Under an
        // unrotated parent scaled by 3, an unrotated bone gets za 1 and zc 0.
        case TransformMode::NoScaleOrReflection: {
            const float cosine = cosDeg(bone.rotation), sine = sinDeg(bone.rotation);
            float za = (pa * cosine + pb * sine) / (sx == 0 ? 1 : sx);
            float zc = (pc * cosine + pd * sine) / (sy == 0 ? 1 : sy);
            float s = std::sqrt(za * za + zc * zc);
            if (s > 0.00001f) s = 1 / s;
            za *= s;
            zc *= s;
            s = std::sqrt(za * za + zc * zc);
            // The parent's determinant includes the skeleton's own mirroring. Only a reflection
            // beyond that flips the y axis: with scaleX -1 and an otherwise plain parent both
            // sides are true, so s keeps its sign.
            if (bone.data->transformMode == TransformMode::NoScale && (pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0)))
                s = -s;
            const float r = 3.14159265358979f / 2 + std::atan2(zc, za);
            const float zb = std::cos(r) * s;
            const float zd = std::sin(r) * s;
            la = cosDeg(bone.shearX) * bone.scaleX;
            lb = cosDeg(90 + bone.shearY) * bone.scaleY;
            lc = sinDeg(bone.shearX) * bone.scaleX;
            ld = sinDeg(90 + bone.shearY) * bone.scaleY;
            bone.a = za * la + zb * lc;
            bone.b = za * lb + zb * ld;
            bone.c = zc * la + zd * lc;
            bone.d = zc * lb + zd * ld;
            break;
        }
    }
    // These modes worked without the skeleton's scale, so it is applied here, scaleX to the x row
    // and scaleY to the y row.
    bone.a *= sx;
    bone.b *= sx;
    bone.c *= sy;
    bone.d *= sy;
}

// Changes local rotations only, then recomputes world matrices. It reads the world positions of
// the target and the chain, so those must be current when it is called.
void Skeleton::applyIk(const IkConstraintData& ik) {
    if (ik.bones.empty() || ik.mix <= 0) return;
    const Bone& target = _bones[static_cast<size_t>(ik.target)];
    // Goes through the inverse of the parent's matrix: under a parent at the origin turned 90
    // degrees, a target at (0, 10) becomes (10, 0), an angle of 0. A root uses the skeleton's
    // scale and position as its parent.
    auto aimLocal = [&](Bone& bone, float tx, float ty) {
        // The target in the bone's parent space, measured from the bone's origin.
        float pa = 1, pb = 0, pc = 0, pd = 1, px = x, py = y;
        if (bone.parent >= 0) {
            const Bone& p = _bones[static_cast<size_t>(bone.parent)];
            pa = p.a; pb = p.b; pc = p.c; pd = p.d; px = p.worldX; py = p.worldY;
        } else {
            pa = scaleX; pd = scaleY;
        }
        const float det = pa * pd - pb * pc;
        // A flattened parent has no inverse, so the bone keeps its rotation.
        if (std::abs(det) < 1e-8f) return;
        const float dx = tx - px, dy = ty - py;
        const float lx = (dx * pd - dy * pb) / det - bone.x;
        const float ly = (dy * pa - dx * pc) / det - bone.y;
        if (lx == 0 && ly == 0) return;
        // The bone's x axis points at rotation + shearX, so the shear is taken off the wanted
        // angle.
        const float wanted = std::atan2(ly, lx) * kRadDeg - bone.shearX;
        bone.rotation += wrapDegrees(wanted - bone.rotation) * ik.mix;
    };
    // Recomputing starts at this index, so the first bone listed must come before the others in
    // the chain.
    const size_t first = static_cast<size_t>(ik.bones.front());
    if (ik.bones.size() == 1) {
        aimLocal(_bones[first], target.worldX, target.worldY);
    } else {
        // Two bones: the law of cosines places the elbow, bent by bendDirection.
        Bone& parent = _bones[first];
        Bone& child = _bones[static_cast<size_t>(ik.bones[1])];
        const float l1 = std::sqrt(child.x * child.x + child.y * child.y) * std::abs(parent.scaleX);
        const float l2 = child.data->length * std::abs(child.scaleX);
        const float dx = target.worldX - parent.worldX, dy = target.worldY - parent.worldY;
        const float scale = std::sqrt(std::abs(parent.a * parent.d - parent.b * parent.c)) /
                            std::max(std::abs(parent.scaleX * parent.scaleY), 1e-6f);
        const float dist = std::sqrt(dx * dx + dy * dy) / std::max(std::sqrt(scale * scale), 1e-6f);
        if (l1 > 0 && l2 > 0) {
            // bend is the angle away from a straight limb. With both lengths 10 and dist 10 the
            // cosine is -0.5, so bend is 120 degrees and a1 is 60.
            float cosAngle = (dist * dist - l1 * l1 - l2 * l2) / (2 * l1 * l2);
            // A target out of reach gives a value outside -1 to 1, for which acos has no result.
            // Clamped, the limb is straight when the target is too far and folded when it is too
            // near.
            cosAngle = std::clamp(cosAngle, -1.f, 1.f);
            const float bend = std::acos(cosAngle) * static_cast<float>(ik.bendDirection);
            const float a1 = std::atan2(l2 * std::sin(bend), l1 + l2 * std::cos(bend));
            // The parent is aimed straight at the target, then turned back by a1 to make room for
            // the elbow.
            aimLocal(parent, target.worldX, target.worldY);
            parent.rotation -= a1 * kRadDeg * ik.mix;
            child.rotation += wrapDegrees(bend * kRadDeg - child.rotation) * ik.mix;
        } else {
            // Without two lengths there is no triangle to solve, so only the first bone turns.
            aimLocal(parent, target.worldX, target.worldY);
        }
    }
    // The moved bones and everything after them (children follow their parents).
    for (size_t i = first; i < _bones.size(); ++i) updateBone(_bones[i]);
}

// All bones are computed before any IK, since constraints read world positions. IK writes to the
// local rotations, so with a mix below 1 a second call without posing again turns the bones
// further.
void Skeleton::updateWorldTransform() {
    for (Bone& bone : _bones) updateBone(bone);
    if (_data->ikConstraints.empty()) return;
    std::vector<const IkConstraintData*> ordered;
    for (const IkConstraintData& ik : _data->ikConstraints) ordered.push_back(&ik);
    // A stable sort keeps constraints of equal order in the sequence the data lists them.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto* l, auto* r) { return l->order < r->order; });
    for (const IkConstraintData* ik : ordered) applyIk(*ik);
}

}  // namespace engine::skeleton2d
