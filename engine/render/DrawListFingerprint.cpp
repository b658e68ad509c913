/*
 * Reduces a draw list to one 64-bit number by feeding its vertices, indices and commands, in
 * order, through FrameHash. Each command adds its index run plus drawStateFingerprint, which
 * covers clip, texture and material but no geometry.
 */
#include "engine/render/DrawListFingerprint.h"

#include "engine/render/FrameHash.h"

namespace engine {

namespace {

void addTexture(FrameHash& hash, const Texture* texture) {
    if (!texture) {
        hash.add(0);
        return;
    }
    // The pixels are not read: a texture counts as changed only when its id or version differs.
    hash.add(texture->id());
    hash.add(texture->version());
}

void addMaterial(FrameHash& hash, const DrawMaterial* material) {
    if (!material) {
        hash.add(0);
        return;
    }
    hash.addBytes(material->shader.data(), material->shader.size());
    hash.add(static_cast<uint64_t>(material->blend));
    // The count goes in ahead of the entries to mark where the floats stop and the textures begin.
    hash.add(material->floats.size());
    for (const auto& [name, value] : material->floats) {
        hash.addBytes(name.data(), name.size());
        hash.addValue(value);
    }
    hash.add(material->textures.size());
    for (const auto& [sampler, texture] : material->textures) {
        hash.addBytes(sampler.data(), sampler.size());
        addTexture(hash, texture.get());
    }
}

}  // namespace

uint64_t drawListFingerprint(const DrawList& list) {
    FrameHash hash;
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    hash.add(vertices.size());
    if (!vertices.empty()) hash.addBytes(vertices.data(), vertices.size() * sizeof(DrawVertex));
    hash.add(indices.size());
    if (!indices.empty()) hash.addBytes(indices.data(), indices.size() * sizeof(uint32_t));
    hash.add(list.commands().size());
    for (const DrawCommand& command : list.commands()) {
        hash.add(command.firstIndex);
        hash.add(command.indexCount);
        hash.add(drawStateFingerprint(command));
    }
    return hash.value();
}

uint64_t drawStateFingerprint(const DrawCommand& command) {
    FrameHash hash;
    hash.add(command.clipped ? 1 : 0);
    // The rect is left out when clipping is off, so a leftover value there cannot make two equal
    // states differ.
    if (command.clipped) hash.addValue(command.clip);
    addTexture(hash, command.texture.get());
    addMaterial(hash, command.material.get());
    return hash.value();
}

}  // namespace engine
