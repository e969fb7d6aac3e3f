#!/usr/bin/env python3
"""Writes the seed files of the tree arguments fuzz target.

The target reads its input with FuzzedDataProvider, which takes every value from the end
of the input backwards, the first byte of a value the most significant. Each seed lists
the values in the order the target takes them and is written reversed.

Run from the repository root: python3 tests/fuzz/make_tree_params_corpus.py
"""
import os
import struct

OUT = os.path.join("tests", "fuzz", "corpus", "fuzz_tree_params")

# How a shape value is taken (ShapeSource in fuzz_tree_params.cpp).
IN_RANGE, EXTREME, RAW_BITS = 0, 1, 2
# Indices into kExtremes.
DENORM_MIN, FLT_MIN, EPSILON, ONE, MAX_SHAPE, ZERO, ABOVE_MAX = range(7)
# The presets' own shapes: height factor, length, radius.
PRESET_SHAPES = {1: (1.0, 5.76, 0.1536), 2: (1.0, 5.76, 0.1536), 3: (0.07, 4.32, 0.1536),
                 4: (1.0, 2.16, 0.1344)}


def raw(value):
    """A shape given as the bits of a single."""
    return bytes([RAW_BITS]) + struct.pack(">f", value)


def extreme(index):
    return bytes([EXTREME, index])


def seed(preset, levels, quality, shapes, base_leaf=False, leaves=True, flowers=True,
         fruit=True, stream=0):
    taken = bytes([preset - 1, levels, quality - 1]) + b"".join(shapes)
    taken += bytes([base_leaf, leaves, flowers, fruit]) + struct.pack(">I", stream)
    return taken[::-1]


def main():
    seeds = {}
    for preset, shape in PRESET_SHAPES.items():
        for levels in range(4):
            seeds[f"preset{preset}_levels{levels}"] = seed(
                preset, levels, 16, [raw(v) for v in shape], base_leaf=preset in (1, 4))
    seeds["quality255_levels2"] = seed(1, 2, 255, [raw(v) for v in PRESET_SHAPES[1]])
    seeds["quality1_levels5"] = seed(2, 5, 1, [raw(v) for v in PRESET_SHAPES[2]])
    seeds["largest_shapes"] = seed(1, 2, 8, [extreme(MAX_SHAPE)] * 3)
    seeds["smallest_shapes"] = seed(1, 2, 8, [extreme(DENORM_MIN)] * 3)
    seeds["smallest_normal_shapes"] = seed(3, 2, 8, [extreme(FLT_MIN)] * 3, base_leaf=True)
    seeds["mixed_extremes"] = seed(4, 3, 8, [extreme(MAX_SHAPE), extreme(DENORM_MIN),
                                             extreme(MAX_SHAPE)], stream=0xFFFFFFFF)
    seeds["no_organs"] = seed(1, 3, 16, [raw(v) for v in PRESET_SHAPES[1]], leaves=False,
                              flowers=False, fruit=False, stream=12345)
    seeds["levels20_refused"] = seed(1, 20, 255, [raw(v) for v in PRESET_SHAPES[1]])
    seeds["nan_refused"] = seed(1, 1, 16, [raw(float("nan")), raw(5.76), raw(0.1536)])
    seeds["infinite_refused"] = seed(1, 1, 16, [raw(1.0), raw(float("inf")), raw(0.1536)])
    seeds["above_max_refused"] = seed(1, 1, 16, [raw(1.0), raw(5.76), extreme(ABOVE_MAX)])
    seeds["zero_refused"] = seed(1, 1, 16, [extreme(ZERO), raw(5.76), raw(0.1536)])
    seeds["in_range_shapes"] = seed(2, 2, 32, [bytes([IN_RANGE]) + b"\x00\x10\x00\x00"] * 3)
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
