"""Pixel work after rendering: colour encoding, the glow of lit lamps, and turning renders
into the RGBA pictures that the panel draws over its background."""

import numpy as np
from PIL import Image


LIGHT_CEILING = 16.0  # linear radiance a lamp's own light is clipped to before the glare
GLOW_INSET = 4.0      # image pixels along the edge of a lamp picture that stay unlit


def to_srgb8(linear):
    """Standard view transform: clip to 0 … 1, sRGB curve, 8 bits."""
    c = np.clip(linear, 0.0, 1.0)
    s = np.where(c <= 0.0031308, c * 12.92, 1.055 * np.power(c, 1 / 2.4) - 0.055)
    return (s * 255.0 + 0.5).astype(np.uint8)


def to_linear(srgb8):
    s = srgb8.astype(np.float32) / 255.0
    return np.where(s <= 0.04045, s / 12.92, np.power((s + 0.055) / 1.055, 2.4))


def save_jpeg(rgb8, path):
    Image.fromarray(rgb8, "RGB").save(path, "JPEG", quality=95, subsampling=0, optimize=False)


def save_png(rgba8, path):
    Image.fromarray(rgba8, "RGBA").save(path, "PNG", optimize=True)


def vignette(box, width, height, strength=0.13):
    """The lens falloff of the photograph for the pixels of box, as a factor on light: the
    same function of the frame position for every crop."""
    x0, y0, x1, y1 = box
    x = (np.arange(x0, x1) + 0.5) / width * 2.0 - 1.0
    y = (np.arange(y0, y1) + 0.5) / height * 2.0 - 1.0
    r2 = (x[None, :] ** 2) * 0.75 + (y[:, None] ** 2) * 0.6
    return (1.0 - strength * r2).astype(np.float32)


def gaussian_blur(img, sigma):
    """Separable Gaussian of an (h, w, c) array, zero outside."""
    radius = int(3 * sigma) + 1
    x = np.arange(-radius, radius + 1, dtype=np.float32)
    k = np.exp(-0.5 * (x / sigma) ** 2)
    k /= k.sum()
    out = img
    for axis in (0, 1):
        pad = [(0, 0)] * img.ndim
        pad[axis] = (radius, radius)
        p = np.pad(out, pad)
        acc = np.zeros_like(out)
        for i, kv in enumerate(k):
            sl = [slice(None)] * img.ndim
            sl[axis] = slice(i, i + out.shape[axis])
            acc += kv * p[tuple(sl)]
        out = acc
    return out


def border_window(h, w, margin, inset=0.0):
    """1 inside, falling smoothly over `margin` pixels to 0 at `inset` pixels from the edge."""
    def ramp(n):
        t = (np.minimum(np.arange(n) + 0.5, n - np.arange(n) - 0.5) - inset) / margin
        t = np.clip(t, 0.0, 1.0)
        return t * t * (3 - 2 * t)
    return ramp(h)[:, None] * ramp(w)[None, :]


def lamp_picture(base, light, lens_radius_px):
    """A lit lamp over its background crop: the lamp's own light, plus the glare a camera sees
    around a bright lens, faded out before the edge. Returned as RGBA whose composite over the
    background gives the lit photograph, with the least opacity that does so."""
    h, w, _ = light.shape
    light = np.minimum(light, LIGHT_CEILING)  # a glint on chrome is no reason for a halo
    glare_source = np.clip(light - 1.0, 0.0, 8.0)  # only the overexposed lens blooms
    glare = (0.22 * gaussian_blur(glare_source, lens_radius_px * 1.1)
             + 0.10 * gaussian_blur(glare_source, lens_radius_px * 3.5))
    window = border_window(h, w, min(h, w) * 0.16, inset=GLOW_INSET)[..., None]
    lit = base + (light + glare) * window
    return uncomposite(to_srgb8(lit), to_srgb8(base))


def uncomposite(lit8, base8):
    """RGBA with the smallest alpha for which RGBA over base = lit, per pixel (8-bit sRGB)."""
    lit = lit8.astype(np.float32) / 255.0
    base = base8.astype(np.float32) / 255.0
    up = np.where(lit > base, (lit - base) / np.maximum(1.0 - base, 1e-6), 0.0)
    down = np.where(lit < base, (base - lit) / np.maximum(base, 1e-6), 0.0)
    alpha = np.clip(np.max(np.maximum(up, down), axis=2), 0.0, 1.0)
    safe = np.maximum(alpha, 1e-6)[..., None]
    colour = np.where(alpha[..., None] > 1e-4, base + (lit - base) / safe, lit)
    rgba = np.concatenate([np.clip(colour, 0.0, 1.0), alpha[..., None]], axis=2)
    return (rgba * 255.0 + 0.5).astype(np.uint8)


def glass_picture(combined):
    """A glass plate rendered on a transparent film (premultiplied, linear) as straight RGBA;
    reflections brighter than the coverage allows raise the coverage instead."""
    rgb, a = combined[..., :3], combined[..., 3]
    alpha = np.clip(np.maximum(a, np.max(rgb, axis=2)), 0.0, 1.0)
    colour = rgb / np.maximum(alpha, 1e-6)[..., None]
    srgb = to_srgb8(colour).astype(np.float32) / 255.0
    rgba = np.concatenate([srgb, alpha[..., None]], axis=2)
    return (rgba * 255.0 + 0.5).astype(np.uint8)
