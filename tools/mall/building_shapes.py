"""Flat-shaded low-poly solids for the mall's buildings, appended to a MeshBuilder: every face has
its own vertices and its own normal, so walls and roofs read as crisp planes. Every solid is
convex; each face is turned to face away from the solid's centre, so callers list corners in
any winding."""
import math

from shapes import cross as _cross, dot as _dot, sub as _sub  # tools/mixer, on the path

MATERIAL = "Mall_Building"


def _centre(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def solid(mb, color, faces, inside=None):
    """faces: convex polygons (lists of corners). Each becomes a fan facing away from `inside`
    (the centre of all corners when not given)."""
    inside = inside or _centre([p for f in faces for p in f])
    color = tuple(color[:3]) + (1.0,)  # vertex colours are RGBA
    for face in faces:
        normal = _cross(_sub(face[1], face[0]), _sub(face[2], face[0]))
        if _dot(normal, _sub(_centre(face), inside)) < 0:
            face = list(reversed(face))
            normal = (-normal[0], -normal[1], -normal[2])
        ids = [mb.vertex(p, normal, color, (0, 0, 0, 0), (1, 0, 0, 0)) for p in face]
        for i in range(1, len(ids) - 1):
            mb.triangle(MATERIAL, ids[0], ids[i], ids[i + 1])


def box(mb, color, centre, half):
    cx, cy, cz = centre
    hx, hy, hz = half
    c = {(sx, sy, sz): (cx + sx * hx, cy + sy * hy, cz + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)}
    faces = []
    for axis in range(3):
        for s in (-1, 1):
            corners = [k for k in c if k[axis] == s]
            # Order the four corners around the face.
            others = [a for a in range(3) if a != axis]
            corners.sort(key=lambda k: math.atan2(k[others[1]], k[others[0]]))
            faces.append([c[k] for k in corners])
    solid(mb, color, faces)


def prism(mb, color, base, radius, height, seg=8, top_radius=None, turn=0.0):
    """An upright n-sided prism, frustum (top_radius) or pyramid (top_radius 0) on base (x, y, z)."""
    top_radius = radius if top_radius is None else top_radius
    bx, by, bz = base

    def ring(r, y):
        return [(bx + r * math.cos(turn + 2 * math.pi * s / seg), y, bz + r * math.sin(turn + 2 * math.pi * s / seg))
                for s in range(seg)]

    low, high = ring(radius, by), ring(top_radius, by + height)
    faces = [low]
    if top_radius > 1e-6:
        faces.append(high)
        faces += [[low[s], low[(s + 1) % seg], high[(s + 1) % seg], high[s]] for s in range(seg)]
    else:
        tip = (bx, by + height, bz)
        faces += [[low[s], low[(s + 1) % seg], tip] for s in range(seg)]
    solid(mb, color, faces)


def gable(mb, color, base, half_x, half_z, height):
    """A pitched roof on a rectangle at height base[1]; the ridge runs along x."""
    bx, by, bz = base
    a, b = (bx - half_x, by, bz - half_z), (bx + half_x, by, bz - half_z)
    c, d = (bx + half_x, by, bz + half_z), (bx - half_x, by, bz + half_z)
    r0, r1 = (bx - half_x, by + height, bz), (bx + half_x, by + height, bz)
    solid(mb, color, [[a, b, c, d], [a, b, r1, r0], [d, c, r1, r0], [a, d, r0], [b, c, r1]])


def hip(mb, color, base, half_x, half_z, height, ridge=0.0):
    """A hipped roof: four slopes up to a ridge of half-length `ridge` along x (0: a pyramid)."""
    bx, by, bz = base
    a, b = (bx - half_x, by, bz - half_z), (bx + half_x, by, bz - half_z)
    c, d = (bx + half_x, by, bz + half_z), (bx - half_x, by, bz + half_z)
    if ridge <= 1e-6:
        tip = (bx, by + height, bz)
        solid(mb, color, [[a, b, c, d], [a, b, tip], [b, c, tip], [c, d, tip], [d, a, tip]])
        return
    r0, r1 = (bx - ridge, by + height, bz), (bx + ridge, by + height, bz)
    solid(mb, color, [[a, b, c, d], [a, b, r1, r0], [d, c, r1, r0], [a, d, r0], [b, c, r1]])


def dome(mb, color, base, radius, seg=10, rings=4):
    """A faceted half sphere on base."""
    bx, by, bz = base
    rows = []
    for r in range(rings + 1):
        phi = (math.pi / 2) * r / rings
        y, rr = by + radius * math.sin(phi), radius * math.cos(phi)
        if r == rings:
            rows.append([(bx, y, bz)])
        else:
            rows.append([(bx + rr * math.cos(2 * math.pi * s / seg), y, bz + rr * math.sin(2 * math.pi * s / seg))
                         for s in range(seg)])
    faces = [rows[0]]
    for r in range(rings):
        lo, hi = rows[r], rows[r + 1]
        for s in range(seg):
            t = (s + 1) % seg
            faces.append([lo[s], lo[t], hi[0]] if len(hi) == 1 else [lo[s], lo[t], hi[t], hi[s]])
    solid(mb, color, faces, inside=(bx, by + radius * 0.3, bz))


def gem(mb, color, centre, radius, height):
    cx, cy, cz = centre
    mid = [(cx + radius * math.cos(2 * math.pi * s / 4), cy, cz + radius * math.sin(2 * math.pi * s / 4)) for s in range(4)]
    top, bottom = (cx, cy + height, cz), (cx, cy - height, cz)
    solid(mb, color, [[mid[s], mid[(s + 1) % 4], top] for s in range(4)] +
          [[mid[s], mid[(s + 1) % 4], bottom] for s in range(4)])
