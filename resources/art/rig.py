"""Camera, lights, render settings and materials of the panel photograph.

Scene units are panel pixels: panel point (x, y) with y downwards lies at world (x, -y, z),
the panel face at z = 0, everything on it at z > 0. The camera looks straight down, orthographic,
so every picture is an exact region of one frame at two image pixels per panel pixel.
"""

import math
import os

import bpy

from nodes import NodeBuilder, srgb

STUDIO = "studio"  # light group of everything that is not a lamp of the panel
LAMPS = "lamps"    # light group of the lamps that a picture does not show lit


def setup_render(panel, samples, threads):
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_adaptive_sampling = False  # fixed work per pixel: crops match the whole frame
    scene.cycles.seed = 7
    scene.cycles.use_denoising = False  # Debian's build has no OpenImageDenoise
    scene.cycles.max_bounces = 6
    scene.cycles.diffuse_bounces = 3
    scene.cycles.glossy_bounces = 4
    scene.cycles.transmission_bounces = 6
    scene.cycles.transparent_max_bounces = 8
    scene.cycles.sample_clamp_indirect = 4.0
    scene.cycles.blur_glossy = 0.6
    scene.cycles.pixel_filter_type = "BLACKMAN_HARRIS"
    scene.cycles.filter_width = 1.3
    scene.render.threads_mode = "FIXED"
    scene.render.threads = threads
    scene.render.resolution_x = int(panel["width"] * panel["imageScale"])
    scene.render.resolution_y = int(panel["height"] * panel["imageScale"])
    scene.render.resolution_percentage = 100
    scene.render.use_persistent_data = os.environ.get("TALMO_ART_PERSISTENT", "1") == "1"  # keep the scene built between crops
    scene.view_settings.view_transform = "Standard"  # Filmic would shift the printed colours
    scene.view_settings.look = "None"
    scene.view_settings.exposure = 0.0
    scene.view_settings.gamma = 1.0
    for stamp in ("date", "time", "render_time", "frame", "camera", "lens", "scene", "filename",
                  "memory", "hostname", "frame_range", "marker", "sequencer_strip"):
        setattr(scene.render, "use_stamp_" + stamp, False)
    scene.render.use_stamp = False


def add_camera(panel):
    w, h = panel["width"], panel["height"]
    data = bpy.data.cameras.new("camera")
    data.type = "ORTHO"
    data.ortho_scale = w  # the wider side spans the whole panel
    data.sensor_fit = "HORIZONTAL"
    data.clip_start = 1.0
    data.clip_end = 4000.0
    camera = bpy.data.objects.new("camera", data)
    camera.location = (w / 2, -h / 2, 1500.0)
    bpy.context.scene.collection.objects.link(camera)
    bpy.context.scene.camera = camera


def _area_light(name, location, size, energy, colour, target, spread=math.radians(160)):
    data = bpy.data.lights.new(name, "AREA")
    data.shape = "RECTANGLE"
    data.size, data.size_y = size
    data.energy = energy
    data.color = colour
    data.spread = spread
    light = bpy.data.objects.new(name, data)
    light.location = location
    bpy.context.scene.collection.objects.link(light)
    direction = [t - l for t, l in zip(target, location)]
    light.rotation_euler = _look_rotation(direction)
    light.lightgroup = STUDIO
    return light


def _look_rotation(direction):
    from mathutils import Vector
    return Vector(direction).to_track_quat("-Z", "Y").to_euler()


def add_lights(panel):
    """A large soft key from above the top edge (light falls off towards the bottom and
    knobs throw soft shadows downwards), a weaker fill from the lower left and a dim room."""
    w, h = panel["width"], panel["height"]
    centre = (w / 2, -h / 2, 0.0)
    _area_light("key", (w * 0.42, 420.0, 900.0), (1100.0, 420.0), 3.2e7, (1.0, 0.97, 0.92), centre)
    # The softbox overhead is what the brushed metal mirrors; it hangs over the upper half,
    # so the sheen fades towards the bottom edge.
    _area_light("softbox", (w * 0.45, -h * 0.2, 1300.0), (2600.0, 900.0), 5.0e6, (1.0, 0.98, 0.95),
                (w * 0.45, -h * 0.2, 0.0), spread=math.radians(90))
    _area_light("fill", (-500.0, -h - 300.0, 700.0), (700.0, 700.0), 1.0e7, (0.85, 0.9, 1.0), centre)
    _area_light("rim", (w + 600.0, -h * 0.3, 260.0), (300.0, 900.0), 6.0e6, (1.0, 0.95, 0.9), centre)

    world = bpy.data.worlds.new("room")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.012, 0.012, 0.013, 1.0)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 1.0
    world.lightgroup = STUDIO
    bpy.context.scene.world = world


def add_reflector(panel, material):
    """The card over the panel that the glass mirrors; hidden except in glass pictures."""
    from geometry import box
    card = box("reflector", 0.0, 0.0, 1.0, 1.0, 600.0, 601.0, material)  # scaled over each glass
    card.visible_camera = False
    card.visible_diffuse = False
    card.visible_shadow = False
    card.visible_transmission = False
    card.visible_volume_scatter = False
    card.lightgroup = STUDIO
    card.hide_render = True
    return card


def add_lightgroups(names):
    layer = bpy.context.view_layer
    for name in names:
        if layer.lightgroups.get(name) is None:
            layer.lightgroups.add(name=name)


#==============================================================================
# Materials


class Materials:
    """Every surface of the unit. The print mask (light ink in red, blue ink in green,
    engraved lines in blue) is sampled at the world position, so any plate shows its captions."""

    def __init__(self, panel, print_mask_path):
        self.panel = panel
        self.print_mask = bpy.data.images.load(print_mask_path)
        self.print_mask.colorspace_settings.name = "Non-Color"
        self.cache = {}

    def _new(self, name):
        mat = bpy.data.materials.new(name)
        mat.use_nodes = True
        mat.node_tree.nodes.clear()
        return mat, NodeBuilder(mat.node_tree)

    def _printed(self, nb, surface, ink_roughness=0.5):
        """Silk-screen ink over a surface shader, from the print mask."""
        w, h = self.panel["width"], self.panel["height"]
        pos = nb.node("ShaderNodeNewGeometry").outputs["Position"]
        uv = nb.math_vec("MULTIPLY_ADD", pos, (1.0 / w, 1.0 / h, 0.0), (0.0, 1.0, 0.0))
        tex = nb.node("ShaderNodeTexImage", image=self.print_mask, interpolation="Cubic", extension="CLIP")
        nb.link(uv, tex.inputs["Vector"])
        rgb = nb.node("ShaderNodeSeparateColor")
        nb.link(tex.outputs["Color"], rgb.inputs["Color"])
        light_ink = nb.principled(base=srgb(0xE4E1D6), roughness=ink_roughness, specular=0.35).outputs[0]
        blue_ink = nb.principled(base=srgb(0x4F9BF0), roughness=ink_roughness, specular=0.35).outputs[0]
        engraved = nb.principled(base=(0.01, 0.01, 0.012), roughness=0.7, specular=0.2).outputs[0]
        shader = nb.mix_shader(rgb.outputs["Blue"], surface, engraved)
        shader = nb.mix_shader(rgb.outputs["Red"], shader, light_ink)
        shader = nb.mix_shader(rgb.outputs["Green"], shader, blue_ink)
        return shader

    def _brush(self, nb, stretch=(0.0015, 0.45, 1.0), scale=1.0):
        """Streaks along x: noise stretched across the brushing direction, plus slow wear."""
        pos = nb.node("ShaderNodeNewGeometry").outputs["Position"]
        p = nb.math_vec("MULTIPLY", pos, stretch)
        fine = nb.node("ShaderNodeTexNoise", inputs={"Scale": 3.0 * scale, "Detail": 12.0, "Roughness": 0.65})
        nb.link(p, fine.inputs["Vector"])
        wear = nb.node("ShaderNodeTexNoise", inputs={"Scale": 0.004, "Detail": 3.0, "Roughness": 0.5})
        nb.link(pos, wear.inputs["Vector"])
        return fine.outputs["Fac"], wear.outputs["Fac"]

    def _scratches(self, nb):
        """Slight wear: sparse hairline scratches in two directions across the brushing,
        0 on clean metal and up to 1 in a scratch."""
        pos = nb.node("ShaderNodeNewGeometry").outputs["Position"]
        total = None
        for angle, seed in ((0.55, 0.0), (-0.9, 17.0)):
            turned = nb.node("ShaderNodeVectorRotate", rotation_type="Z_AXIS", inputs={"Angle": angle})
            nb.link(pos, turned.inputs["Vector"])
            lines = nb.node("ShaderNodeTexNoise", inputs={"Scale": 1.0, "Detail": 2.0, "Roughness": 0.4, "W": seed},
                            noise_dimensions="4D")
            nb.link(nb.math_vec("MULTIPLY", turned.outputs["Vector"], (0.004, 0.9, 0.0)), lines.inputs["Vector"])
            # Where two slow noises agree: a few short hairlines rather than a texture.
            gate = nb.node("ShaderNodeTexNoise", inputs={"Scale": 0.02, "Detail": 1.0, "W": seed + 5.0},
                           noise_dimensions="4D")
            nb.link(pos, gate.inputs["Vector"])
            line = nb.map_range(nb.math("ABSOLUTE", nb.math("SUBTRACT", lines.outputs["Fac"], 0.5)), 0.0, 0.012, 1.0, 0.0)
            here = nb.math("MULTIPLY", line, nb.map_range(gate.outputs["Fac"], 0.6, 0.7, 0.0, 1.0))
            total = here if total is None else nb.math("MAXIMUM", total, here)
        return total

    def anodised(self, name, colour, roughness=0.34, printed=True, brushed=True):
        """Brushed and anodised aluminium: anisotropic along x, colour in the oxide layer."""
        key = ("anodised", name)
        if key in self.cache:
            return self.cache[key]
        mat, nb = self._new(name)
        fac, wear = self._brush(nb) if brushed else (None, None)
        base = nb.value_rgb(colour)
        rough = nb.value(roughness)
        if brushed:
            base = nb.mix_rgb("MULTIPLY", nb.map_range(fac, 0.3, 0.7, 0.82, 1.12), base)
            rough = nb.math("ADD", nb.map_range(fac, 0.2, 0.8, -0.07, 0.07), rough)
            rough = nb.math("ADD", nb.map_range(wear, 0.35, 0.65, -0.04, 0.06), rough)
            scratches = self._scratches(nb)
            base = nb.mix_rgb("MULTIPLY", nb.math("ADD", nb.math("MULTIPLY", scratches, 0.35), 1.0), base)
            rough = nb.math("ADD", nb.math("MULTIPLY", scratches, 0.12), rough)
        bsdf = nb.principled(base=base, metallic=1.0, roughness=rough, anisotropic=0.75 if brushed else 0.0,
                             tangent=(1.0, 0.0, 0.0), clearcoat=0.12, clearcoat_roughness=0.3)
        if brushed:
            bump = nb.node("ShaderNodeBump", inputs={"Strength": 0.03, "Distance": 0.02})
            nb.link(fac, bump.inputs["Height"])
            nb.link(bump.outputs["Normal"], bsdf.inputs["Normal"])
        shader = self._printed(nb, bsdf.outputs[0]) if printed else bsdf.outputs[0]
        nb.output(shader)
        self.cache[key] = mat
        return mat

    def concentric_metal(self, name, colour=(0.8, 0.8, 0.8), roughness=0.22):
        """Machined face of a large knob: rings turned around the knob's own axis."""
        key = ("concentric", name)
        if key in self.cache:
            return self.cache[key]
        mat, nb = self._new(name)
        obj = nb.node("ShaderNodeTexCoord").outputs["Object"]
        radius = nb.math_vec("LENGTH", nb.math_vec("MULTIPLY", obj, (1.0, 1.0, 0.0)))
        rings = nb.node("ShaderNodeTexNoise", inputs={"Scale": 2.0, "Detail": 10.0, "Roughness": 0.7})
        nb.link(nb.combine(nb.math("MULTIPLY", radius, 6.0), 0.0, 0.0), rings.inputs["Vector"])
        tangent = nb.node("ShaderNodeTangent", direction_type="RADIAL", axis="Z")
        base = nb.mix_rgb("MULTIPLY", nb.map_range(rings.outputs["Fac"], 0.3, 0.7, 0.85, 1.1), nb.value_rgb(colour))
        rough = nb.math("ADD", nb.map_range(rings.outputs["Fac"], 0.3, 0.7, -0.06, 0.06), nb.value(roughness))
        bsdf = nb.principled(base=base, metallic=1.0, roughness=rough, anisotropic=0.85)
        nb.link(tangent.outputs["Tangent"], bsdf.inputs["Tangent"])
        nb.output(bsdf.outputs[0])
        self.cache[key] = mat
        return mat

    def plastic(self, name, colour, roughness, specular=0.45, knurl=0, clearcoat=0.0):
        """Moulded knob plastic; knurl > 0 cuts that many flutes around the object's axis."""
        key = ("plastic", name)
        if key in self.cache:
            return self.cache[key]
        mat, nb = self._new(name)
        bsdf = nb.principled(base=nb.value_rgb(colour), roughness=roughness, specular=specular,
                             clearcoat=clearcoat, clearcoat_roughness=0.25)
        if knurl:
            obj = nb.node("ShaderNodeTexCoord").outputs["Object"]
            sep = nb.node("ShaderNodeSeparateXYZ")
            nb.link(obj, sep.inputs["Vector"])
            angle = nb.math("ARCTAN2", sep.outputs["Y"], sep.outputs["X"])
            wave = nb.math("SINE", nb.math("MULTIPLY", angle, float(knurl)))
            bump = nb.node("ShaderNodeBump", inputs={"Strength": 0.45, "Distance": 0.3})
            nb.link(wave, bump.inputs["Height"])
            nb.link(bump.outputs["Normal"], bsdf.inputs["Normal"])
        nb.output(bsdf.outputs[0])
        self.cache[key] = mat
        return mat

    def metal(self, name, colour, roughness):
        key = ("metal", name)
        if key in self.cache:
            return self.cache[key]
        mat, nb = self._new(name)
        bsdf = nb.principled(base=nb.value_rgb(colour), metallic=1.0, roughness=roughness)
        nb.output(bsdf.outputs[0])
        self.cache[key] = mat
        return mat

    def lamp_lens(self, name, off_colour, lit_colour, strength):
        """A coloured lens; its emission is always on and lands in the lamp's own light group,
        so one render gives the lamp dark (studio group) and lit (studio + lamp)."""
        mat, nb = self._new(name)
        bsdf = nb.principled(base=nb.value_rgb(off_colour), roughness=0.12, specular=0.6, clearcoat=0.6,
                             clearcoat_roughness=0.05)
        bsdf.inputs["Emission"].default_value = (*lit_colour, 1.0)
        bsdf.inputs["Emission Strength"].default_value = strength
        nb.output(bsdf.outputs[0])
        return mat

    def cap(self, name, colour, off_colour, strength):
        """A translucent push-button cap, dark (strength 0) or lit from inside, brightest in
        the middle where the lamp behind it sits."""
        mat, nb = self._new(name)
        bsdf = nb.principled(base=nb.value_rgb(off_colour), roughness=0.55, specular=0.2, clearcoat=0.15,
                             clearcoat_roughness=0.3)
        bsdf.inputs["Emission"].default_value = (*colour, 1.0)
        gen = nb.node("ShaderNodeTexCoord").outputs["Generated"]
        off_centre = nb.math_vec("LENGTH", nb.math_vec("MULTIPLY_ADD", gen, (1.0, 1.0, 0.0), (-0.5, -0.5, 0.0)))
        falloff = nb.map_range(off_centre, 0.0, 0.72, 1.0, 0.35)
        nb.link(nb.math("MULTIPLY", falloff, strength), bsdf.inputs["Emission Strength"])
        nb.output(bsdf.outputs[0])
        return mat

    def face(self, name, image_path, glow, diffuse=0.6, roughness=0.5, specular=0.3):
        """A printed face that is lit from behind (screens, meters): its picture both emits
        and reflects the room."""
        mat, nb = self._new(name)
        image = bpy.data.images.load(image_path)
        tex = nb.node("ShaderNodeTexImage", image=image, interpolation="Cubic", extension="EXTEND")
        uv = nb.node("ShaderNodeTexCoord").outputs["UV"]
        nb.link(uv, tex.inputs["Vector"])
        bsdf = nb.principled(base=nb.mix_rgb("MULTIPLY", diffuse, tex.outputs["Color"]), roughness=roughness,
                             specular=specular)
        nb.link(tex.outputs["Color"], bsdf.inputs["Emission"])
        bsdf.inputs["Emission Strength"].default_value = glow
        nb.output(bsdf.outputs[0])
        return mat

    def glass(self, name):
        """Front glass of the screens: clear with a faint smoky tint that deepens towards the
        rim, where the bezel shades it; reflections as from polished glass."""
        mat, nb = self._new(name)
        gen = nb.node("ShaderNodeTexCoord").outputs["Generated"]
        centred = nb.math_vec("ABSOLUTE", nb.math_vec("MULTIPLY_ADD", gen, (2.0, 2.0, 0.0), (-1.0, -1.0, 0.0)))
        sep = nb.node("ShaderNodeSeparateXYZ")
        nb.link(centred, sep.inputs["Vector"])
        # Superellipse norm of exponent 6, the screens' outline: 1 on the rim.
        norm = nb.math("POWER", nb.math("ADD", nb.math("POWER", sep.outputs["X"], 6.0),
                                        nb.math("POWER", sep.outputs["Y"], 6.0)), 1.0 / 6.0)
        rim = nb.map_range(norm, 0.80, 1.0, 0.0, 1.0)
        clear = nb.node("ShaderNodeBsdfTransparent")
        tint = nb.math("SUBTRACT", 0.955, nb.math("MULTIPLY", rim, 0.22))
        nb.link(nb.combine(tint, nb.math("ADD", tint, 0.005), nb.math("ADD", tint, 0.012)), clear.inputs["Color"])
        fresnel = nb.node("ShaderNodeFresnel", inputs={"IOR": 1.52})
        gloss = nb.node("ShaderNodeBsdfGlossy", inputs={"Roughness": 0.06})
        shader = nb.mix_shader(fresnel.outputs["Fac"], clear.outputs[0], gloss.outputs[0])
        nb.output(shader)
        return mat

    def reflector(self, name, strength):
        """A studio card above the glass that only reflections see: a soft diagonal band of
        light and a brighter top, mirrored by the screens as a sheen."""
        mat, nb = self._new(name)
        gen = nb.node("ShaderNodeTexCoord").outputs["Generated"]
        sep = nb.node("ShaderNodeSeparateXYZ")
        nb.link(gen, sep.inputs["Vector"])
        # Distance across a band rising from the left edge's upper part to the top edge.
        across = nb.math("ADD", nb.math("SUBTRACT", nb.math("MULTIPLY", sep.outputs["X"], 0.75), sep.outputs["Y"]), 0.62)
        band = nb.math("EXPONENT", nb.math("MULTIPLY", nb.math("POWER", nb.math("DIVIDE", across, 0.13), 2.0), -1.0))
        level = nb.math("ADD", band, nb.math("MULTIPLY", nb.math("POWER", sep.outputs["Y"], 2.0), 0.3))
        emit = nb.node("ShaderNodeEmission", inputs={"Color": (1.0, 0.99, 0.97)})
        nb.link(nb.math("MULTIPLY", level, strength), emit.inputs["Strength"])
        nb.output(emit.outputs[0])
        return mat
