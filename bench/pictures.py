"""The test picture that the comparison scripts in bench/ share."""
from PIL import Image, ImageChops, ImageFilter


def photo_like(width, height):
    """Smooth gradients, a few soft shapes and fine noise in each channel."""
    channels = []
    for salt in range(3):
        gradient = Image.linear_gradient("L").rotate(30 * salt + 15, expand=False).resize((width, height))
        shapes = Image.radial_gradient("L").resize((width // 3 + 1, height // 2 + 1)).resize((width, height))
        noise = Image.effect_noise((width, height), 24 + 8 * salt)
        mixed = ImageChops.blend(ImageChops.blend(gradient, shapes, 0.35), noise, 0.25)
        channels.append(mixed.filter(ImageFilter.SMOOTH) if salt == 1 else mixed)
    return Image.merge("RGB", channels)
