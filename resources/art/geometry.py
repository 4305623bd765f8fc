"""Mesh primitives in panel coordinates: lofted rings, lathed profiles, rounded plates.

Panel point (x, y) maps to world (x, -y); heights are z above the panel face.
"""

import math

import bpy


def world(x, y, z=0.0):
    return (x, -y, z)


def link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


def mesh_object(name, verts, faces, materials, face_materials=None, uvs=None, smooth=True, location=(0, 0, 0)):
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    for mat in materials:
        mesh.materials.append(mat)
    if face_materials:
        mesh.polygons.foreach_set("material_index", face_materials)
    if uvs is not None:
        layer = mesh.uv_layers.new(name="UVMap")
        for poly in mesh.polygons:
            for li in poly.loop_indices:
                layer.data[li].uv = uvs[mesh.loops[li].vertex_index]
    mesh.polygons.foreach_set("use_smooth", [smooth] * len(mesh.polygons))
    mesh.use_auto_smooth = True
    mesh.auto_smooth_angle = math.radians(35)
    mesh.update()
    obj = bpy.data.objects.new(name, mesh)
    obj.location = location
    return link(obj)


def loft(name, loops, materials, band_materials=None, cap=True, cap_material=0, location=(0, 0, 0),
         smooth=True, uvs_for_cap=None):
    """Quads between successive closed loops of equal length; the last loop capped by one face.
    band_materials[k] is the material index of the band between loops k and k + 1."""
    n = len(loops[0])
    verts = [v for loop in loops for v in loop]
    faces, mats = [], []
    for k in range(len(loops) - 1):
        a, b = k * n, (k + 1) * n
        for i in range(n):
            j = (i + 1) % n
            faces.append((a + i, a + j, b + j, b + i))
            mats.append(band_materials[k] if band_materials else 0)
    if cap:
        last = (len(loops) - 1) * n
        faces.append(tuple(last + i for i in range(n)))
        mats.append(cap_material)
    uvs = None
    if uvs_for_cap is not None:
        uvs = [uvs_for_cap(v) for v in verts]
    return mesh_object(name, verts, faces, materials, mats, uvs=uvs, smooth=smooth, location=location)


def circle(r, z, segments, phase=0.0):
    return [(r * math.cos(phase + 2 * math.pi * i / segments), r * math.sin(phase + 2 * math.pi * i / segments), z)
            for i in range(segments)]


def lathe(name, profile, materials, band_materials=None, segments=96, location=(0, 0, 0), phase=0.0,
          smooth=True):
    """A solid of revolution about the object's z axis: profile is (radius, height) from the
    outside bottom up to the top; a last radius of 0 closes it at a point."""
    loops = [circle(max(r, 1e-4), z, segments, phase) for r, z in profile]
    return loft(name, loops, materials, band_materials, cap=True,
                cap_material=(band_materials[-1] if band_materials else 0), location=location, smooth=smooth)


def superellipse(cx, cy, a, b, exponent, z, points=240):
    """Closed superellipse around panel point (cx, cy), half-sizes a, b; exponent 2 is an
    ellipse, larger exponents square it off. Returned in world coordinates."""
    e = 2.0 / exponent
    loop = []
    for i in range(points):
        t = 2 * math.pi * i / points
        c, s = math.cos(t), math.sin(t)
        x = math.copysign(abs(c) ** e, c) * a + cx
        y = cy - math.copysign(abs(s) ** e, s) * b  # counter-clockwise in the world
        loop.append(world(x, y, z))
    return loop


def rounded_rect(x, y, w, h, radius, z, corner_points=8):
    """Panel rectangle with rounded corners, counter-clockwise in world coordinates."""
    r = min(radius, w / 2, h / 2)
    left, right, bottom, top = x + r, x + w - r, -(y + h) + r, -y - r
    corners = [(right, bottom, -0.5), (right, top, 0.0), (left, top, 0.5), (left, bottom, 1.0)]
    loop = []
    for cx, cy, start in corners:
        for i in range(corner_points + 1):
            t = math.pi * (start + 0.5 * i / corner_points)
            loop.append((cx + r * math.cos(t), cy + r * math.sin(t), z))
    return loop


def plate(name, x, y, w, h, height, materials, corner=4.0, bevel=1.0, z0=0.0, band_materials=None):
    """A raised plate with rounded corners and a chamfered top edge."""
    loops = [rounded_rect(x, y, w, h, corner, z0),
             rounded_rect(x, y, w, h, corner, z0 + height - bevel),
             rounded_rect(x + bevel, y + bevel, w - 2 * bevel, h - 2 * bevel, max(corner - bevel, 0.5), z0 + height)]
    return loft(name, loops, materials, band_materials or [0, 0], cap=True, cap_material=0, smooth=True)


def box(name, x, y, w, h, z0, z1, material):
    """An axis-aligned box in panel coordinates."""
    vx = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    verts = [world(px, py, z) for z in (z0, z1) for px, py in vx]
    faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    return mesh_object(name, verts, faces, [material], smooth=False)
