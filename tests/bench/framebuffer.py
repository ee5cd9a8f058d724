"""The screen of a private Xvfb started with -fbdir, read straight from the XWD file it keeps in memory:
looking for a colour anywhere on the screen takes a few milliseconds and no X request."""

import mmap
import struct

HEADER_FIELDS = 25  # 32-bit big-endian fields at the start of an XWD file


class Framebuffer:
    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">%dI" % HEADER_FIELDS, self.map[:HEADER_FIELDS * 4])
        header_size, bits_per_pixel, ncolors = fields[0], fields[11], fields[19]
        if bits_per_pixel != 32 or fields[7] != 0:  # 32 bits a pixel, least significant byte first
            raise ValueError(f"{path}: not a 32-bit little-endian screen")
        self.pixels_start = header_size + ncolors * 12

    def shows(self, rgb):
        """Whether any pixel of the screen has this colour."""
        red, green, blue = rgb
        pattern = bytes((blue, green, red))
        at = self.map.find(pattern, self.pixels_start)
        while at != -1 and (at - self.pixels_start) % 4:
            at = self.map.find(pattern, at + 1)
        return at != -1

    def close(self):
        self.map.close()
        self.file.close()
