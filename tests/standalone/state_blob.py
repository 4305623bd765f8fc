#!/usr/bin/env python3
"""The stand-alone settings' "filterState": the processor's state (XML in the framework's binary form:
"VC2!", 32-bit length, the text, a zero byte) in the framework's own base 64 ("count.chars", bits taken
from the lowest up, its alphabet).
  state_blob.py encode XML        prints the filterState value for that XML
  state_blob.py decode SETTINGS   prints the XML of the filterState a settings file holds"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def encode(xml_text):
    text = xml_text.encode("utf-8") + b"\0"
    data = b"VC2!" + struct.pack("<I", len(text)) + text
    bits = int.from_bytes(data, "little")
    chars = "".join(ALPHABET[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))
    return f"{len(data)}.{chars}"


def decode(value):
    count, chars = value.split(".", 1)
    bits = sum(ALPHABET.index(c) << (6 * i) for i, c in enumerate(chars))
    data = (bits & ((1 << (8 * int(count))) - 1)).to_bytes(int(count), "little")
    if data[:4] != b"VC2!":
        sys.exit("not an XML state")
    length = struct.unpack("<I", data[4:8])[0]
    return data[8:8 + length].rstrip(b"\0").decode("utf-8")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "encode":
        print(encode(sys.argv[2]))
    elif len(sys.argv) == 3 and sys.argv[1] == "decode":
        root = ElementTree.parse(sys.argv[2]).getroot()
        values = [v.get("val") for v in root.iter("VALUE") if v.get("name") == "filterState"]
        if not values:
            sys.exit("no filterState")
        print(decode(values[0]))
    else:
        sys.exit(__doc__)


main()
