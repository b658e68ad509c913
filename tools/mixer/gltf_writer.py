"""A small glTF 2.0 writer: one JSON file and one .bin buffer, no dependencies."""
import json
import math
import struct

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


def r6(x):
    """Rounded so the files do not change between runs or machines."""
    v = round(float(x), 6)
    return 0.0 if v == 0 else v


class MeshBuilder:
    """Vertices with normal, colour (rgb base, alpha = share of the primary colour) and up to
    four joint weights, in sub-meshes that each have a material."""

    def __init__(self):
        self.positions, self.normals, self.colors, self.joints, self.weights = [], [], [], [], []
        self.submeshes = {}  # material name -> triangle index list
        self.order = []

    def vertex(self, p, n, color, joints=(0, 0, 0, 0), weights=(1, 0, 0, 0)):
        # Every row of COLOR_0 is four bytes; a short one would shift all the vertices after it.
        if len(color) != 4:
            raise ValueError("a vertex colour needs r, g, b and a, not %r" % (tuple(color),))
        self.positions.append(tuple(r6(c) for c in p))
        ln = math.sqrt(sum(c * c for c in n)) or 1.0
        self.normals.append(tuple(r6(c / ln) for c in n))
        self.colors.append(tuple(max(0, min(255, int(round(c * 255)))) for c in color))
        total = sum(weights) or 1.0
        w = [int(round(255 * x / total)) for x in weights]
        w[0] += 255 - sum(w)  # weights must add up to exactly one
        self.joints.append(tuple(joints))
        self.weights.append(tuple(w))
        return len(self.positions) - 1

    def triangle(self, material, a, b, c):
        if material not in self.submeshes:
            self.submeshes[material] = []
            self.order.append(material)
        self.submeshes[material] += [a, b, c]

    def transform(self, first, fn_point, fn_normal):
        for i in range(first, len(self.positions)):
            self.positions[i] = tuple(r6(c) for c in fn_point(self.positions[i]))
            self.normals[i] = tuple(r6(c) for c in fn_normal(self.normals[i]))

    def count(self):
        return len(self.positions)


class GltfWriter:
    """Accessors of one kind share one buffer view, which keeps the JSON small."""

    # view key -> (target, byteStride)
    VIEWS = {"vec3": (ARRAY_BUFFER, 12), "byte4": (ARRAY_BUFFER, 4), "index8": (ELEMENT_ARRAY_BUFFER, None),
             "index16": (ELEMENT_ARRAY_BUFFER, None), "data": (None, None)}

    def __init__(self, generator="pellucine tools/mixer"):
        self.doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0, "scenes": [{"nodes": []}],
                    "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": [], "buffers": []}
        self.views = {}  # key -> [view index, bytearray]
        self.material_index = {}
        self.material_rank = {}  # name -> place in its material set, for the file's material order
        self.identity_ibm = None

    # ---- raw data -----------------------------------------------------------------------
    def _view(self, key, data, align):
        if key not in self.views:
            target, stride = self.VIEWS[key]
            view = {"buffer": 0}
            if stride:
                view["byteStride"] = stride
            if target:
                view["target"] = target
            self.doc["bufferViews"].append(view)
            self.views[key] = [len(self.doc["bufferViews"]) - 1, bytearray()]
        index, blob = self.views[key]
        while len(blob) % align:
            blob.append(0)
        offset = len(blob)
        blob += data
        return index, offset

    def _accessor(self, key, data, component, count, kind, normalized=False, minmax=None, align=4):
        view, offset = self._view(key, data, align)
        acc = {"bufferView": view, "componentType": component, "count": count, "type": kind}
        if offset:
            acc["byteOffset"] = offset
        if normalized:
            acc["normalized"] = True
        if minmax:
            acc["min"], acc["max"] = [r6(v) for v in minmax[0]], [r6(v) for v in minmax[1]]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def floats(self, rows, kind, minmax=False, key="data"):
        flat = [c for row in rows for c in row]
        data = struct.pack("<%df" % len(flat), *flat)
        mm = None
        if minmax:
            n = len(rows[0])
            mm = ([min(r[i] for r in rows) for i in range(n)], [max(r[i] for r in rows) for i in range(n)])
        return self._accessor(key, data, FLOAT, len(rows), kind, minmax=mm)

    def scalars(self, values, minmax=True):
        data = struct.pack("<%df" % len(values), *values)
        return self._accessor("data", data, FLOAT, len(values), "SCALAR",
                              minmax=([min(values)], [max(values)]) if minmax else None)

    # ---- model pieces -------------------------------------------------------------------
    def material(self, name, shader, colors=None, base=(1, 1, 1, 1)):
        if name in self.material_index:
            return self.material_index[name]
        extras = {"shader": shader}
        if colors:
            extras["colors"] = {k: [r6(c) for c in v] for k, v in colors.items()}
        self.doc["materials"].append({"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": [r6(c) for c in base], "metallicFactor": 0.0, "roughnessFactor": 0.8},
            "extras": extras})
        self.material_index[name] = len(self.doc["materials"]) - 1
        return self.material_index[name]

    def mesh(self, name, builder, materials, skinned=True):
        """`materials` is the material set, sub-mesh material name -> (shader, colours). Sub-meshes
        are written in the set's order, not the order they were drawn in: the skin, listed first,
        is then every mesh's first slot, the one a built creature recolours. A mesh that is not
        skinned carries no joints or weights."""
        n = builder.count()
        pos = self.floats(builder.positions, "VEC3", minmax=True, key="vec3")
        nor = self.floats(builder.normals, "VEC3", key="vec3")
        col = self._accessor("byte4", bytes(c for row in builder.colors for c in row), UBYTE, n, "VEC4",
                             normalized=True)
        attributes = {"POSITION": pos, "NORMAL": nor, "COLOR_0": col}
        if skinned:
            attributes["JOINTS_0"] = self._accessor("byte4", bytes(c for row in builder.joints for c in row), UBYTE,
                                                    n, "VEC4")
            attributes["WEIGHTS_0"] = self._accessor("byte4", bytes(c for row in builder.weights for c in row),
                                                     UBYTE, n, "VEC4", normalized=True)
        primitives = []
        rank = list(materials)
        for mat in sorted(builder.order, key=rank.index):
            self.material_rank.setdefault(mat, rank.index(mat))
            idx = builder.submeshes[mat]
            if n <= 255:
                ind = self._accessor("index8", bytes(idx), UBYTE, len(idx), "SCALAR", align=1)
            else:
                ind = self._accessor("index16", struct.pack("<%dH" % len(idx), *idx), USHORT, len(idx), "SCALAR",
                                     align=2)
            shader, colors = materials[mat]
            primitives.append({"attributes": dict(attributes), "indices": ind, "mode": 4,
                               "material": self.material(mat, shader, colors)})
        self.doc["meshes"].append({"name": name, "primitives": primitives})
        return len(self.doc["meshes"]) - 1

    def node(self, name, parent=None, translation=None, scale=None, mesh=None, skin=None, root=False):
        node = {"name": name}
        if translation and any(abs(c) > 1e-9 for c in translation):
            node["translation"] = [r6(c) for c in translation]
        if scale and any(abs(c - 1) > 1e-9 for c in scale):
            node["scale"] = [r6(c) for c in scale]
        if mesh is not None:
            node["mesh"] = mesh
        if skin is not None:
            node["skin"] = skin
        self.doc["nodes"].append(node)
        index = len(self.doc["nodes"]) - 1
        if parent is not None:
            self.doc["nodes"][parent].setdefault("children", []).append(index)
        if root:
            self.doc["scenes"][0]["nodes"].append(index)
        return index

    def skin(self, name, joints, inverse_binds):
        rows = [[c for col in m for c in col] for m in inverse_binds]  # column-major
        identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
        if len(rows) == 1 and rows[0] == identity:  # every one-bone part shares one matrix
            if self.identity_ibm is None:
                self.identity_ibm = self.floats(rows, "MAT4")
            ibm = self.identity_ibm
        else:
            ibm = self.floats(rows, "MAT4")
        self.doc.setdefault("skins", []).append({"name": name, "joints": joints, "inverseBindMatrices": ibm})
        return len(self.doc["skins"]) - 1

    def animation(self, name, channels):
        """channels: list of (node, path, times, values)."""
        anim = {"name": name, "samplers": [], "channels": []}
        for node, path, times, values in channels:
            inp = self.scalars(times)
            out = self.floats([[r6(c) for c in v] for v in values], "VEC4" if path == "rotation" else "VEC3")
            anim["samplers"].append({"input": inp, "output": out, "interpolation": "LINEAR"})
            anim["channels"].append({"sampler": len(anim["samplers"]) - 1,
                                     "target": {"node": node, "path": path}})
        self.doc.setdefault("animations", []).append(anim)

    def _sort_materials(self):
        """Every file lists its materials in the set's order, so a name has one place in all of them."""
        mats = self.doc["materials"]
        order = sorted(range(len(mats)), key=lambda i: self.material_rank[mats[i]["name"]])
        new_index = {old: new for new, old in enumerate(order)}
        self.doc["materials"] = [mats[i] for i in order]
        for mesh in self.doc["meshes"]:
            for prim in mesh["primitives"]:
                prim["material"] = new_index[prim["material"]]
        self.material_index = {m["name"]: i for i, m in enumerate(self.doc["materials"])}

    def save(self, gltf_path, bin_name):
        self._sort_materials()
        blob = bytearray()
        for key in sorted(self.views, key=lambda k: self.views[k][0]):
            index, data = self.views[key]
            while len(blob) % 4:
                blob.append(0)
            self.doc["bufferViews"][index].update({"byteOffset": len(blob), "byteLength": len(data)})
            blob += data
        while len(blob) % 4:
            blob.append(0)
        self.bin = blob
        self.doc["buffers"] = [{"uri": bin_name, "byteLength": len(self.bin)}]
        for key in ("meshes", "materials", "accessors", "bufferViews"):
            if not self.doc[key]:
                del self.doc[key]
        with open(gltf_path, "w") as f:
            json.dump(self.doc, f, separators=(",", ":"))
            f.write("\n")
        with open(gltf_path.parent / bin_name, "wb") as f:
            f.write(self.bin)
