"""Screenshots of the virtual display and the colours of their pixels."""

import subprocess

SHOT_TIMEOUT = 30


class Screenshot:
    def __init__(self, display, path):
        """Capture the whole screen into `path` (PNG) and keep its pixels for probing."""
        subprocess.run(["import", "-display", display, "-window", "root", str(path)], check=True,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=SHOT_TIMEOUT)
        self.path = path
        self.width, self.height, self.pixels = read_image(path)

    def pixel(self, x, y):
        """(r, g, b) at screen coordinates."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"({x}, {y}) lies outside the {self.width}x{self.height} screen")
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])


def read_image(path):
    """(width, height, RGB bytes row by row) of an image file."""
    ppm = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], check=True, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=SHOT_TIMEOUT).stdout
    return _parse_ppm(ppm)


class ClientView:
    """Pixels of one screenshot at client coordinates of the main window."""

    def __init__(self, shot, origin):
        self.shot = shot
        self.origin = origin

    def pixel(self, x, y):
        return self.shot.pixel(self.origin[0] + x, self.origin[1] + y)

    def row(self, y, left, right):
        """The pixels of a client row from left up to right."""
        shot, (x0, y0) = self.shot, self.origin
        at = 3 * ((y0 + y) * shot.width + x0)
        data = shot.pixels[at + 3 * left:at + 3 * right]
        return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]

    def region(self, left, top, right, bottom):
        """The pixels of a client rectangle, row by row (right and bottom excluded)."""
        return [self.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]


def _parse_ppm(data):
    # Binary PPM (P6): magic, width, height, maximum value, one whitespace byte, then RGB triples.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[at + 1:]
