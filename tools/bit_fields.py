"""Bit strings of fixed-width fields, as the rollup's data-availability records and public data lay them out.

Shared by the case generators; Python 3 standard library only.
"""


def pack(fields):
    """The (value, width) pairs, each value written in `width` bits most significant bit first, as bytes.
    Every value must fit its width and the widths must add up to whole bytes."""
    value, width = 0, 0
    for v, w in fields:
        assert 0 <= v < 2**w, (v, w)
        value = (value << w) | v
        width += w
    assert width % 8 == 0, width
    return value.to_bytes(width // 8, "big")
