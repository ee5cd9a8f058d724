"""What the dashboard looks like, in client pixels: colours, the gauges and the fault lamps."""

import math
from dataclasses import dataclass

BLACK = (0, 0, 0)
RED = (255, 0, 0)
GREEN = (0, 255, 0)
YELLOW = (255, 255, 0)
PANEL = (255, 128, 255)

COLOUR_NAMES = {BLACK: "black", RED: "red", GREEN: "green", YELLOW: "yellow", PANEL: "panel"}


def colour_name(rgb):
    return COLOUR_NAMES.get(tuple(rgb), "rgb%s" % (tuple(rgb),))


@dataclass(frozen=True)
class Gauge:
    label: str
    left: int
    top: int
    height: int
    min_value: int
    max_value: int

    def pointer_y(self, value):
        """The y of the pointer's tip for a value: the scale runs from top+height-25 up to top+25."""
        value = min(max(value, self.min_value), self.max_value)
        span = (value - self.min_value) * (self.height - 50) / (self.max_value - self.min_value)
        return self.top + self.height - 25 - math.trunc(span)

    def pointer_probe(self, value):
        """A point well inside the pointer triangle (left+9, py-10), (left+19, py), (left+9, py+10)."""
        return self.left + 13, self.pointer_y(value)

    def with_scale(self, min_value, max_value):
        return Gauge(self.label, self.left, self.top, self.height, min_value, max_value)


# The ten gauges as the program builds them, scales as at start.
GAUGES = {g.label: g for g in (
    Gauge("Revs", 10, 30, 400, 0, 8000),
    Gauge("Air", 110, 30, 200, -55, 125),
    Gauge("Water", 510, 30, 400, -55, 125),
    Gauge("Injector", 110, 230, 200, 0, 75),
    Gauge("Inj. timing", 210, 230, 200, 0, 720),
    Gauge("Advance", 310, 230, 200, 0, 75),
    Gauge("Pressure", 210, 30, 200, 0, 1250),
    Gauge("Throttle", 310, 30, 200, 0, 90),
    Gauge("Volts", 410, 30, 200, 0, 15),
    Gauge("VAE", 410, 230, 200, 0, 100),
)}

PRESSURE_TURBO = GAUGES["Pressure"].with_scale(0, 2500)

# The fault lamps: three columns of four, numbered column by column from 1.
LAMP_COLUMNS = ((21, 201), (221, 401), (421, 601))
LAMP_ROWS = ((436, 456), (456, 476), (476, 496), (496, 516))


def lamp_probe(number):
    """A point of lamp `number` near its right end, clear of its text and its rounded corner."""
    column, row = divmod(number - 1, 4)
    (_, right), (top, bottom) = LAMP_COLUMNS[column], LAMP_ROWS[row]
    return right - 15, (top + bottom) // 2


# The lamp that each bit of the first two fault bytes lights (bit 0 the least significant).
FAULT1_LAMPS = {bit: bit + 1 for bit in range(8)}
FAULT2_LAMPS = {0: 9, 1: 10, 2: 11, 7: 12}


def lit_lamps(fault1, fault2):
    return ({lamp for bit, lamp in FAULT1_LAMPS.items() if fault1 >> bit & 1} |
            {lamp for bit, lamp in FAULT2_LAMPS.items() if fault2 >> bit & 1})
