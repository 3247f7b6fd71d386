"""Reads an animated GIF back with Pillow, a decoder of its own, and compares
each frame with the PNG frame of the same number: prints how many frames
the GIF has and how many equal their PNG pixel for pixel, and its loop."""
import sys

from PIL import Image

gif, folder = sys.argv[1], sys.argv[2]
animation = Image.open(gif)
equal = 0
for i in range(animation.n_frames):
    animation.seek(i)
    frame = Image.open(f"{folder}/frame-{i + 1:04d}.png").convert("RGB")
    if frame.size == animation.size and list(frame.getdata()) == list(animation.convert("RGB").getdata()):
        equal += 1
print(animation.n_frames, equal, animation.info.get("loop"), animation.info.get("duration"))
