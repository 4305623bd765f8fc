"""A small builder for shader node trees, so materials read as expressions."""

import bpy


def srgb(hex_rgb):
    """A linear colour from an sRGB hex triple such as 0xE4E1D6."""
    def channel(byte):
        c = byte / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return tuple(channel((hex_rgb >> s) & 0xFF) for s in (16, 8, 0))


class NodeBuilder:
    def __init__(self, tree):
        self.tree = tree

    def node(self, kind, inputs=None, **props):
        n = self.tree.nodes.new(kind)
        for key, value in props.items():
            setattr(n, key, value)
        for key, value in (inputs or {}).items():
            self.set(n.inputs[key], value)
        return n

    def link(self, source, target):
        self.tree.links.new(source, target)

    def set(self, socket, value):
        """Links a socket, or writes a constant (a colour triple gains its alpha)."""
        if isinstance(value, bpy.types.NodeSocket):
            self.link(value, socket)
        elif isinstance(value, (tuple, list)) and len(value) == 3 and len(socket.default_value) == 4:
            socket.default_value = (*value, 1.0)
        else:
            socket.default_value = value

    def value(self, v):
        n = self.node("ShaderNodeValue")
        n.outputs[0].default_value = v
        return n.outputs[0]

    def value_rgb(self, colour):
        n = self.node("ShaderNodeRGB")
        n.outputs[0].default_value = (*colour, 1.0)
        return n.outputs[0]

    def math(self, op, a, b=0.0):
        n = self.node("ShaderNodeMath", operation=op)
        self.set(n.inputs[0], a)
        self.set(n.inputs[1], b)
        return n.outputs[0]

    def math_vec(self, op, a, b=(0.0, 0.0, 0.0), c=(0.0, 0.0, 0.0)):
        n = self.node("ShaderNodeVectorMath", operation=op)
        self.set(n.inputs[0], a)
        self.set(n.inputs[1], b)
        self.set(n.inputs[2], c)
        return n.outputs["Value"] if op in ("LENGTH", "DOT_PRODUCT", "DISTANCE") else n.outputs["Vector"]

    def combine(self, x, y, z):
        n = self.node("ShaderNodeCombineXYZ")
        for socket, v in zip(n.inputs, (x, y, z)):
            self.set(socket, v)
        return n.outputs[0]

    def map_range(self, v, from_min, from_max, to_min, to_max):
        n = self.node("ShaderNodeMapRange", clamp=True)
        for key, x in (("Value", v), ("From Min", from_min), ("From Max", from_max),
                       ("To Min", to_min), ("To Max", to_max)):
            self.set(n.inputs[key], x)
        return n.outputs["Result"]

    def mix_rgb(self, blend, a, b, fac=1.0):
        """a (blend) b; a plain number for a multiplies every channel."""
        n = self.node("ShaderNodeMixRGB", blend_type=blend)
        self.set(n.inputs["Fac"], fac)
        if isinstance(a, (int, float)):
            a = (a, a, a)
        self.set(n.inputs["Color1"], a)
        self.set(n.inputs["Color2"], b)
        return n.outputs[0]

    def principled(self, base, metallic=0.0, roughness=0.5, specular=0.5, anisotropic=0.0, tangent=None,
                   clearcoat=0.0, clearcoat_roughness=0.03):
        n = self.node("ShaderNodeBsdfPrincipled")
        self.set(n.inputs["Base Color"], base)
        self.set(n.inputs["Metallic"], metallic)
        self.set(n.inputs["Roughness"], roughness)
        self.set(n.inputs["Specular"], specular)
        self.set(n.inputs["Anisotropic"], anisotropic)
        self.set(n.inputs["Clearcoat"], clearcoat)
        self.set(n.inputs["Clearcoat Roughness"], clearcoat_roughness)
        if tangent is not None:
            # Flat plates carry no useful tangent of their own: give the brushing direction.
            self.set(n.inputs["Tangent"], self.combine(*tangent) if isinstance(tangent, tuple) else tangent)
        return n

    def mix_shader(self, fac, a, b):
        n = self.node("ShaderNodeMixShader")
        self.set(n.inputs[0], fac)
        self.link(a, n.inputs[1])
        self.link(b, n.inputs[2])
        return n.outputs[0]

    def output(self, shader):
        out = self.node("ShaderNodeOutputMaterial")
        self.link(shader, out.inputs["Surface"])
