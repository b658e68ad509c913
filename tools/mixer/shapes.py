"""Low-poly primitives appended to a MeshBuilder. Every primitive is closed, faces outwards
(counter-clockwise seen from outside) and gets smooth normals from its own faces."""
import math

from gltf_writer import r6


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    ln = math.sqrt(dot(a, a)) or 1.0
    return (a[0] / ln, a[1] / ln, a[2] / ln)


def frame(axis, hint=None):
    """Right-handed (u, v, w) with w along the axis."""
    w = norm(axis)
    hint = hint or ((0, 1, 0) if abs(w[1]) < 0.9 else (1, 0, 0))
    u = norm(cross(hint, w))
    v = cross(w, u)
    return u, v, w


class Primitive:
    """Collects one closed shape, then hands it to the builder with normals and weights."""

    def __init__(self, mb, material, color, weights_of=None):
        self.mb, self.material, self.color = mb, material, color
        self.weights_of = weights_of or (lambda p: ((0, 0, 0, 0), (1, 0, 0, 0)))
        self.points, self.tris = [], []

    def point(self, p):
        self.points.append(p)
        return len(self.points) - 1

    def tri(self, a, b, c):
        self.tris.append((a, b, c))

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def finish(self, deform=None, outward_from=None):
        pts = [deform(p) if deform else p for p in self.points]
        normals = [(0.0, 0.0, 0.0)] * len(pts)
        centre = mul(pts[0], 0)
        for p in pts:
            centre = add(centre, p)
        centre = mul(centre, 1.0 / len(pts))
        outward = 0
        for a, b, c in self.tris:
            fn = cross(sub(pts[b], pts[a]), sub(pts[c], pts[a]))
            mid = mul(add(add(pts[a], pts[b]), pts[c]), 1 / 3)
            inner = outward_from(mid) if outward_from else centre
            if dot(fn, sub(mid, inner)) >= 0:
                outward += 1
            for i in (a, b, c):
                normals[i] = add(normals[i], fn)
        assert outward >= 0.8 * len(self.tris), "a primitive faces inwards"
        base = self.mb.count()
        for p, n in zip(pts, normals):
            joints, weights = self.weights_of(p)
            self.mb.vertex(p, n if dot(n, n) > 0 else (0, 1, 0), self.color, joints, weights)
        for a, b, c in self.tris:
            self.mb.triangle(self.material, base + a, base + b, base + c)


def ellipsoid(mb, material, color, centre, radii, axis=(0, 1, 0), seg=8, rings=6, weights_of=None, deform=None,
              hint=None):
    """radii = (along u, along v, along the axis)."""
    u, v, w = frame(axis, hint)
    pr = Primitive(mb, material, color, weights_of)
    top = pr.point(add(centre, mul(w, radii[2])))
    grid = []
    for r in range(1, rings):
        phi = math.pi * r / rings
        row = []
        for s in range(seg):
            th = 2 * math.pi * s / seg
            d = add(add(mul(u, math.sin(phi) * math.cos(th) * radii[0]), mul(v, math.sin(phi) * math.sin(th) * radii[1])),
                    mul(w, math.cos(phi) * radii[2]))
            row.append(pr.point(add(centre, d)))
        grid.append(row)
    bottom = pr.point(add(centre, mul(w, -radii[2])))
    for s in range(seg):
        t = (s + 1) % seg
        pr.tri(top, grid[0][s], grid[0][t])
        for r in range(rings - 2):
            pr.quad(grid[r][s], grid[r + 1][s], grid[r + 1][t], grid[r][t])
        pr.tri(bottom, grid[-1][t], grid[-1][s])
    pr.finish(deform)


def sphere(mb, material, color, centre, radius, seg=8, rings=6, weights_of=None):
    ellipsoid(mb, material, color, centre, (radius, radius, radius), seg=seg, rings=rings, weights_of=weights_of)


def cone(mb, material, color, base, tip, radius, seg=7, flat=1.0, hint=None, weights_of=None, bend=None):
    """An elliptical cone: `radius` across u, radius * flat across v. `bend` moves each ring
    sideways by bend * t^2 (for curved horns and tails)."""
    axis = sub(tip, base)
    length = math.sqrt(dot(axis, axis))
    u, v, w = frame(axis, hint)
    pr = Primitive(mb, material, color, weights_of)
    rings = 3 if bend else 1
    ring_ids = []
    for k in range(rings):
        t = k / rings
        off = mul(bend, t * t) if bend else (0, 0, 0)
        c = add(add(base, mul(w, length * t)), off)
        rr = radius * (1 - t)
        ring_ids.append([pr.point(add(c, add(mul(u, math.cos(2 * math.pi * s / seg) * rr),
                                             mul(v, math.sin(2 * math.pi * s / seg) * rr * flat))))
                         for s in range(seg)])
    apex = pr.point(add(tip, bend) if bend else tip)
    centre = pr.point(base)
    for s in range(seg):
        t = (s + 1) % seg
        for k in range(rings - 1):
            pr.quad(ring_ids[k][s], ring_ids[k][t], ring_ids[k + 1][t], ring_ids[k + 1][s])
        pr.tri(ring_ids[-1][s], ring_ids[-1][t], apex)
        pr.tri(centre, ring_ids[0][t], ring_ids[0][s])

    def core(p):  # the nearest point of the (bent) axis
        t = max(0.1, min(0.9, dot(sub(p, base), w) / length))  # off the cap, so the cap reads outwards
        return add(add(base, mul(w, length * t)), mul(bend, t * t) if bend else (0, 0, 0))

    pr.finish(outward_from=core)


def cylinder(mb, material, color, a, b, radius, seg=7, radius_b=None, weights_of=None):
    u, v, w = frame(sub(b, a))
    rb = radius if radius_b is None else radius_b
    pr = Primitive(mb, material, color, weights_of)
    ra = [pr.point(add(a, add(mul(u, math.cos(2 * math.pi * s / seg) * radius), mul(v, math.sin(2 * math.pi * s / seg) * radius))))
          for s in range(seg)]
    rbi = [pr.point(add(b, add(mul(u, math.cos(2 * math.pi * s / seg) * rb), mul(v, math.sin(2 * math.pi * s / seg) * rb))))
           for s in range(seg)]
    ca, cb = pr.point(a), pr.point(b)
    for s in range(seg):
        t = (s + 1) % seg
        pr.quad(ra[s], ra[t], rbi[t], rbi[s])
        pr.tri(ca, ra[t], ra[s])
        pr.tri(cb, rbi[s], rbi[t])
    pr.finish()


def box(mb, material, color, centre, half, weights_of=None):
    pr = Primitive(mb, material, color, weights_of)
    x, y, z = half
    c = [pr.point(add(centre, (sx * x, sy * y, sz * z))) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    # corner index = 4*ix + 2*iy + iz
    for q in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
        pr.quad(*[c[i] for i in q])
    pr.finish()


def octahedron(mb, material, color, centre, radii, axis=(0, 1, 0), weights_of=None):
    u, v, w = frame(axis)
    pr = Primitive(mb, material, color, weights_of)
    px, nx = pr.point(add(centre, mul(u, radii[0]))), pr.point(add(centre, mul(u, -radii[0])))
    py, ny = pr.point(add(centre, mul(v, radii[1]))), pr.point(add(centre, mul(v, -radii[1])))
    pz, nz = pr.point(add(centre, mul(w, radii[2]))), pr.point(add(centre, mul(w, -radii[2])))
    for a, b in ((px, py), (py, nx), (nx, ny), (ny, px)):
        pr.tri(a, b, pz)
        pr.tri(b, a, nz)
    pr.finish()


def torus(mb, material, color, centre, axis, major, minor, seg=10, sides=5, arc=2 * math.pi, weights_of=None,
          start=0.0):
    """A ring around the axis; a partial arc (from angle `start`) gets flat caps at its two ends."""
    u, v, w = frame(axis)
    pr = Primitive(mb, material, color, weights_of)
    full = arc >= 2 * math.pi - 1e-6
    count = seg if full else seg + 1
    rows = []
    for i in range(count):
        th = start + arc * i / seg
        radial = add(mul(u, math.cos(th)), mul(v, math.sin(th)))
        ring_c = add(centre, mul(radial, major))
        rows.append([pr.point(add(ring_c, add(mul(radial, math.cos(2 * math.pi * k / sides) * minor),
                                              mul(w, math.sin(2 * math.pi * k / sides) * minor))))
                     for k in range(sides)])
    for i in range(seg):
        j = (i + 1) % count if full else i + 1
        for k in range(sides):
            l = (k + 1) % sides
            pr.quad(rows[i][k], rows[j][k], rows[j][l], rows[i][l])
    if not full:
        for row, first in ((rows[0], True), (rows[-1], False)):
            mid = pr.point(mul(add(pr.points[row[0]], pr.points[row[sides // 2]]), 0.5))
            for k in range(sides):
                l = (k + 1) % sides
                if first:
                    pr.tri(mid, row[k], row[l])
                else:
                    pr.tri(mid, row[l], row[k])

    # A ring is not convex around its centre: its faces must point away from the tube's core.
    def core(p):
        d = sub(p, centre)
        flat = sub(d, mul(w, dot(d, w)))
        return add(centre, mul(norm(flat), major))

    pr.finish(outward_from=core)


def r3(p):
    return tuple(r6(c) for c in p)
